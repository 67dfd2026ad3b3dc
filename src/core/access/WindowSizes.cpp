/*
 * Reads and writes a window's kept size under [Finestre] in the settings file, as "WxH" or
 * "massimizzata". The file is read whole with a size cap, and settings_text changes only that
 * window's entry.
 */
#include "core/access/WindowSizes.h"

#include "core/access/PasswordStore.h"
#include "core/access/SettingsText.h"
#include "core/system/WholeFile.h"

#include <QRegularExpression>

namespace window_sizes {

namespace {

const QByteArray kSection = "Finestre";
const QByteArray kMaximised = "massimizzata";
constexpr qint64 kLargestSettingsFile = 64 * 1024;

} // namespace

std::optional<Size> kept(const QString& name)
{
    QByteArray content;
    if (whole_file::read(password_store::settingsPath(), kLargestSettingsFile, content, nullptr, QString()) !=
        whole_file::Read::Read)
        return std::nullopt;
    const QString value = settings_text::value(content, kSection, name.toLatin1());
    if (value == QLatin1String(kMaximised))
        return Size{{}, true};
    // Each side needs three to five digits: "1200x800" matches, while "80x600" and "1200X800" give
    // nothing.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{3,5})x(\\d{3,5})$"));
    const QRegularExpressionMatch m = pattern.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    return Size{{m.captured(1).toInt(), m.captured(2).toInt()}, false};
}

bool keep(const QString& name, const Size& size)
{
    QByteArray content;
    // Any outcome but Failed goes on to write, using the content as read.
    if (whole_file::read(password_store::settingsPath(), kLargestSettingsFile, content, nullptr, QString()) ==
        whole_file::Read::Failed)
        return false;
    const QByteArray value = size.maximised ? kMaximised
                                            : QByteArray::number(size.size.width()) + 'x' +
                                                  QByteArray::number(size.size.height());
    // An unchanged value skips the write and leaves the file untouched.
    if (settings_text::value(content, kSection, name.toLatin1()) == QLatin1String(value))
        return true;
    return whole_file::write(password_store::settingsPath(),
                             settings_text::withValue(content, value, kSection, name.toLatin1()));
}

} // namespace window_sizes
