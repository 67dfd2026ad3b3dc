#pragma once

#include <QByteArray>
#include <QString>

// The text of the settings file: INI lines (a section name in square brackets, then key=value
// lines). The program reads and writes a few entries: [Accesso] Valore, the windows' sizes. Section and key names
// are matched without regard to case, as INI readers do; the first matching section and the
// first matching key in it count. Writing changes that entry alone and leaves every other
// byte as it was.
namespace settings_text {

// The entry's value, trimmed and without enclosing double quotes; empty when the entry or
// the file is missing.
QString value(const QByteArray& content, const QByteArray& section = "Accesso", const QByteArray& key = "Valore");

// The content with the entry's value replaced by `value`; a missing key is added at the end
// of its section, a missing section at the end of the file, with the file's own line ends.
QByteArray withValue(const QByteArray& content, const QByteArray& value, const QByteArray& section = "Accesso",
                     const QByteArray& key = "Valore");

} // namespace settings_text
