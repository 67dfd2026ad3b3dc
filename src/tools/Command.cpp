#include "tools/Command.h"

namespace tool {

QString stemOf(card::Field field)
{
    return QString::fromLatin1(card::info(field).stem);
}

QString counted(qsizetype n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

QString cardsText(qsizetype n)
{
    return counted(n, "scheda", "schede");
}

Failure usage(const QString& message)
{
    return {UsageError, message};
}

Failure badFile(const QString& file, const QString& message)
{
    return {BadArchiveOrFile, QDir::toNativeSeparators(file) + QStringLiteral(": ") + message};
}

QString archiveFailure(const ArchiveError& e)
{
    return QStringLiteral("il sistema non permette di accedere all'archivio (%1)")
        .arg(QString::fromStdString(e.what()));
}

const QList<Command>& commands()
{
    static const QList<Command> list = {statsCommand(),     doublesCommand(), missingCommand(), exportCsvCommand(),
                                        importCsvCommand(), deleteCommand(),  searchCommand()};
    return list;
}

} // namespace tool
