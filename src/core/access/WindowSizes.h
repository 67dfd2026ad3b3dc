#pragma once

#include <QSize>
#include <QString>
#include <optional>

// The size a collector gave a window that can grow, kept in the settings file under
// [Finestre] for the next opening: "1200x800", or "massimizzata".
namespace window_sizes {

struct Size
{
    QSize size;
    bool maximised = false;
};

// The size kept for the window `name` ("Collezione"); nothing when none is kept or the file
// cannot be read.
std::optional<Size> kept(const QString& name);

// Keeps the size; the rest of the settings file stays byte for byte. False when the file cannot
// be written (the size is then simply not kept).
bool keep(const QString& name, const Size& size);

} // namespace window_sizes
