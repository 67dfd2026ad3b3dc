#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace album_copies {
struct Taken;
}

// Every message box of the program goes through here, so a test can answer it.
namespace notices {

enum class Kind
{
    Warning,
    Information,
    Confirmation,
    Error,
    Plain
};
enum class Buttons
{
    OkCancel,
    YesNo,
    YesNoCancel,
    Ok
};
enum class Answer
{
    Ok,
    Cancel,
    Yes,
    No
};

struct Notice
{
    Kind kind;
    Buttons buttons;
    QString text;
    // The button that Enter presses, when the notice chooses it; otherwise the toolkit's own
    // choice (the affirmative button).
    std::optional<Answer> defaultAnswer = std::nullopt;
    bool operator==(const Notice&) const = default;
};

Answer show(QWidget* parent, Kind kind, Buttons buttons, const QString& text,
            std::optional<Answer> defaultAnswer = std::nullopt);

// The usual forms: reports carry OK and Cancel, questions Yes and No, plain notices OK.
inline void warning(QWidget* parent, const QString& text)
{
    show(parent, Kind::Warning, Buttons::OkCancel, text);
}
inline void information(QWidget* parent, const QString& text)
{
    show(parent, Kind::Information, Buttons::OkCancel, text);
}
inline void error(QWidget* parent, const QString& text)
{
    show(parent, Kind::Error, Buttons::OkCancel, text);
}
inline void plain(QWidget* parent, const QString& text)
{
    show(parent, Kind::Plain, Buttons::Ok, text);
}
inline Answer ask(QWidget* parent, const QString& text)
{
    return show(parent, Kind::Confirmation, Buttons::YesNo, text);
}
// A question whose safe answer is No, for what cannot be undone: Enter answers No.
inline Answer askDefaultNo(QWidget* parent, const QString& text)
{
    return show(parent, Kind::Confirmation, Buttons::YesNo, text, Answer::No);
}

// A question that can also be called off: Yes, No and Cancel.
inline Answer askOrCancel(QWidget* parent, const QString& text)
{
    return show(parent, Kind::Confirmation, Buttons::YesNoCancel, text);
}

// The error report: the text of a failure that ends the collector's action, in an error box
// with an OK button; the window stays as it was.
inline void errorReport(QWidget* parent, const QString& text)
{
    show(parent, Kind::Error, Buttons::Ok, text);
}

// The text every window shows when an archive file cannot be opened, read or written.
QString accessFailureText();
inline void accessFailure(QWidget* parent)
{
    error(parent, accessFailureText());
}

// The text every window shows when a change of many cards did not start because the copy of
// the album before it could not be written (`reason` says why).
QString copyNotWrittenText(const QString& reason);

// Says why such a change did not start when the copy before it was not taken: the
// access-failure notice when the album could not be read (`albumUnreadable`), otherwise the
// copy-not-written warning with `reason`.
void copyNotTaken(QWidget* parent, bool albumUnreadable, const QString& reason);
// The same for a copy the windows took themselves: nothing when it was taken (or the album had
// nothing to keep); true when the collector was told it was not.
bool saidCopyNotTaken(QWidget* parent, const album_copies::Taken& copy);

// The text the card windows show when the archive holds no card.
QString emptyArchiveText();
inline void emptyArchive(QWidget* parent)
{
    information(parent, emptyArchiveText());
}

// Tests install a responder that sees every notice instead of the person; pass an empty
// function to go back to real message boxes.
using Responder = std::function<Answer(const Notice&)>;
void setForTesting(Responder responder);

} // namespace notices
