#pragma once

#include "core/stickers/Stickers.h"

class QWidget;

namespace recording_notices {

// Says over `window` why stickers from packets or a swap were not recorded when the album or
// its copy could not be written (the album is then as it was); true when it said so.
bool saidFailure(QWidget* window, const stickers::Recorded& recorded);

} // namespace recording_notices
