#include "gui/kit/OpenURL.h"

#include "core/text/Text.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<bool(const QString&)>& recorder()
{
    static std::function<bool(const QString&)> r;
    return r;
}
} // namespace

bool TMisc::Open(const QString& sCommand)
{
    if (recorder())
        return recorder()(sCommand);
    QString target = text::trimmed(sCommand);
    if (target.size() >= 2 && target.startsWith(u'"') && target.endsWith(u'"'))
        target = target.mid(1, target.size() - 2);
    // Web and mail addresses go out as URLs; anything else is a local document. No shell
    // and no command line are involved, so the text cannot run anything.
    const bool isUrl = target.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
                       target.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
                       target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
    return QDesktopServices::openUrl(isUrl ? QUrl(target) : QUrl::fromLocalFile(target));
}

void TMisc::setForTesting(std::function<bool(const QString&)> r)
{
    recorder() = std::move(r);
}
