/*
 * Holds the helpers the commands share: count texts that agree with their number, Failure builders
 * that carry the exit status, the yes/no prompt, and the static list of every command.
 */
#include "tools/Command.h"

#include "core/text/Text.h"

#include <cstdio>

namespace tool {

QString stemOf(card::Field field)
{
    return QString::fromLatin1(card::info(field).stem);
}

QString counted(qsizetype n, const char* one, const char* many)
{
    // Only exactly 1 takes the singular: counted(0, "scheda", "schede") gives "0 schede".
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
    // The file name comes first, with the platform's separators: "C:\Album\x.alb: message".
    return {BadArchiveOrFile, QDir::toNativeSeparators(file) + QStringLiteral(": ") + message};
}

QString archiveFailure(const ArchiveError& e)
{
    return QStringLiteral("il sistema non permette di accedere all'archivio (%1)").arg(e.reason());
}

bool confirmed(Context& c, const QString& question)
{
    // Blank lines in the question shrink to single line breaks, keeping the terminal prompt
    // compact. The prompt goes to the error stream, so the output stream holds only results.
    c.err << QString(question).replace(QStringLiteral("\n\n"), QStringLiteral("\n")) << " [s/N] ";
    c.err.flush();
    QTextStream standardInput(stdin);
    // A caller may supply answers through c.in; otherwise they are read from standard input.
    QTextStream& in = c.in ? *c.in : standardInput;
    const QString answer = text::trimmed(in.readLine());
    // Anything else is a no, including an empty line or the end of input, which make readLine
    // return an empty string.
    return text::equalFoldAZ(answer, QStringLiteral("s")) || text::equalFoldAZ(answer, QStringLiteral("si")) ||
           text::equalFoldAZ(answer, QStringLiteral("s\u00EC")) || text::equalFoldAZ(answer, QStringLiteral("s\u00CC"));
}

QString copyFailure(const album_copies::Taken& copy)
{
    if (copy.failure == album_copies::Taken::Failure::AlbumUnreadable)
        return QStringLiteral("il sistema non permette di accedere all'archivio (%1)").arg(copy.reason);
    return QStringLiteral("la copia di sicurezza non \u00E8 stata scritta (%1)").arg(copy.reason);
}

const QList<Command>& commands()
{
    // The list is built once, on the first call; its order is the order the help shows.
    static const QList<Command> list = {statsCommand(),     doublesCommand(),   missingCommand(), exportCommand(),
                                        exportCsvCommand(), importCsvCommand(), deleteCommand(),  packetsCommand(),
                                        swapCommand(),      searchCommand(),    packCommand(),    unpackCommand(),
                                        backupsCommand(),   restoreCommand()};
    return list;
}

} // namespace tool
