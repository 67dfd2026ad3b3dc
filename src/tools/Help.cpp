/*
 * Builds the tool's help texts: the general help, which lists every command from commands() with
 * its summary, and each command's help, made of its usage line, its wrapped details, the archive
 * paragraph and an options table. optionsHelp and generalHelp both lay out a two-column table,
 * padding the left column to its widest entry plus two blanks. wrapped breaks free text into lines
 * of at most 79 characters. Both generalHelp and commandHelp add commonOptions, so --json,
 * --folder and --help appear in every help.
 */
#include "tools/Help.h"

#include <algorithm>

namespace tool {

namespace {
// Builds every name entry first, because the column width depends on the widest one. For example,
// {"h","help"} becomes "-h, --help", and folder with value name CARTELLA becomes "--folder
// CARTELLA" (17 characters). If 17 is the widest, each name is padded to 19 before its
// description.
QString optionsHelp(const QList<QCommandLineOption>& options)
{
    QStringList names;
    for (const QCommandLineOption& o : options) {
        QStringList forms;
        for (const QString& n : o.names())
            forms.append((n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n);
        QString name = forms.join(QStringLiteral(", "));
        if (!o.valueName().isEmpty())
            name += QLatin1Char(' ') + o.valueName();
        names.append(name);
    }
    qsizetype width = 0;
    for (const QString& n : names)
        width = std::max(width, n.size());
    QString text;
    // names was filled in the same order as options, so index i matches in both lists.
    for (qsizetype i = 0; i < options.size(); ++i)
        text += QStringLiteral("  ") + names[i].leftJustified(width + 2) + options[i].description() + QLatin1Char('\n');
    return text;
}

const QString kArchiveHelp =
    QStringLiteral("ARCHIVIO \u00E8 il percorso di un file .alb oppure il nome di un archivio nella cartella del "
                   "programma (o nella cartella data con --folder). Ogni altro file \u00E8 rifiutato senza "
                   "scriverci nulla.");

// A paragraph broken into lines of at most 79 characters, at blanks.
QString wrapped(const QString& paragraph)
{
    QString text;
    qsizetype lineLength = 0;
    // SkipEmptyParts collapses runs of blanks. Only spaces are split points, so a newline inside
    // the paragraph stays within a word.
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        // With 75 characters on the line, a 4-character word needs 75+1+4=80, which is more than
        // 79, so it starts a new line. The first word of a line is never checked, so a word longer
        // than 79 stands on a line of its own.
        if (lineLength > 0 && lineLength + 1 + word.size() > 79) {
            text += QLatin1Char('\n');
            lineLength = 0;
        } else if (lineLength > 0) {
            text += QLatin1Char(' ');
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
    }
    return text;
}

} // namespace

QList<QCommandLineOption> commonOptions()
{
    return {
        QCommandLineOption(QStringLiteral("json"),
                           QStringLiteral("Scrive il risultato come un documento JSON (UTF-8).")),
        QCommandLineOption(QStringLiteral("folder"),
                           QStringLiteral("Cartella in cui cercare l'archivio dato per nome, al posto della cartella "
                                          "del programma."),
                           QStringLiteral("CARTELLA")),
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra questo aiuto.")),
    };
}

QString generalHelp()
{
    QString text = QStringLiteral("Uso: %1 COMANDO ARCHIVIO [FILE] [opzioni]\n\n").arg(kProgram) +
                   wrapped(QStringLiteral("Il compagno a riga di comando di Albumero: legge gli archivi di "
                                          "figurine, li esporta in CSV e vi aggiunge schede da un CSV.")) +
                   QStringLiteral("\n\n") + wrapped(kArchiveHelp) + QStringLiteral("\n\nComandi:\n");
    // The width of the command-name column, taken over all commands before any row is written.
    qsizetype width = 0;
    for (const Command& c : commands())
        width = std::max(width, c.name.size());
    for (const Command& c : commands())
        text += QStringLiteral("  ") + c.name.leftJustified(width + 2) + c.summary + QLatin1Char('\n');
    text += QStringLiteral("\nOpzioni di ogni comando:\n") + optionsHelp(commonOptions());
    text += QStringLiteral("\n\"%1 COMANDO --help\" mostra l'aiuto di un comando.\n"
                           "Stato di uscita: 0 riuscito, 1 archivio o file non valido, 2 riga di comando errata.\n")
                .arg(kProgram);
    return text;
}

QString usageLine(const Command& c)
{
    // A command with Album::None takes FILE.zip in place of ARCHIVIO, and its files text is placed
    // after it.
    if (c.album == Command::Album::None)
        return QStringLiteral("%1 %2 FILE.zip %3 [opzioni]").arg(kProgram, c.name, c.files);
    // The files text gets its leading blank only when it is non-empty, so a command without files
    // reads "… missing ARCHIVIO [opzioni]".
    return QStringLiteral("%1 %2 ARCHIVIO%3 [opzioni]")
        .arg(kProgram, c.name, c.files.isEmpty() ? QString() : QLatin1Char(' ') + c.files);
}

QString commandHelp(const Command& c)
{
    // The command's own options are listed before the common ones, all in one table with one
    // shared width.
    return QStringLiteral("Uso: %1\n\n%2\n\n%3\n\nOpzioni:\n%4")
        .arg(usageLine(c), wrapped(c.details), wrapped(kArchiveHelp), optionsHelp(c.options + commonOptions()));
}

} // namespace tool
