#include "gui/collection/ChosenFile.h"

#include "core/system/FileSafety.h"
#include "core/system/WholeFile.h"
#include "gui/kit/Notices.h"

namespace chosen_file {

namespace {

// Writes the file; false with the reason in Italian.
bool writeWhole(const QString& path, const QByteArray& bytes, const QString& archivePath, QString* reason)
{
    if (file_safety::sameFile(path, archivePath)) {
        *reason = QStringLiteral("\u00e8 l'archivio stesso");
        return false;
    }
    return whole_file::write(path, bytes, reason);
}

} // namespace

void write(QWidget* window, const QString& path, const QByteArray& bytes, const QString& archivePath,
           const QString& notice)
{
    QString reason;
    if (writeWhole(path, bytes, archivePath, &reason))
        return;
    // What was not saved, then why.
    QString text = notice;
    text.chop(1); // the closing full stop
    notices::warning(window, QStringLiteral("%1 (%2).").arg(text, reason));
}

QString printFailed()
{
    return QStringLiteral("La stampa non pu\u00f2 essere avviata.");
}

} // namespace chosen_file
