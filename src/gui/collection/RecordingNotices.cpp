/*
 * Maps a Recorded's failure to a notice: WriteFailed gives the access notice, AlbumUnreadable and
 * CopyNotWritten give the copy notice with the reason, and any other value returns false with no
 * notice.
 */
#include "gui/collection/RecordingNotices.h"

#include "gui/kit/Notices.h"

namespace recording_notices {

bool saidFailure(QWidget* window, const stickers::Recorded& recorded)
{
    using Failure = stickers::Recorded::Failure;
    if (recorded.failure == Failure::WriteFailed) {
        notices::accessFailure(window);
        return true;
    }
    if (recorded.failure == Failure::AlbumUnreadable || recorded.failure == Failure::CopyNotWritten) {
        notices::copyNotTaken(window, recorded.failure == Failure::AlbumUnreadable, recorded.reason);
        return true;
    }
    return false;
}

} // namespace recording_notices
