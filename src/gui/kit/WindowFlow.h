#pragma once

class QString;

namespace kit {

class FormWindow;

// The moves between the long-lived working windows that a window makes on its own (back to
// the start screen, an archive opened in the card editor), so that no window needs to know
// the others: the owner of the windows carries them out.
class WindowFlow
{
public:
    virtual ~WindowFlow() = default;

    // Shows the start screen in place of `from`.
    virtual void showStartScreen(FormWindow& from) = 0;
    // Opens the archive file `path`, called `name`, in the card editor in place of `from`.
    virtual void openArchive(FormWindow& from, const QString& path, const QString& name) = 0;
};

} // namespace kit
