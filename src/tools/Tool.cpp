/*
 * Runs the command-line tool. run wraps the caller's streams in PrintableSink devices, so every
 * character a command prints passes through printable. runCommand then picks the command by name,
 * parses its options plus the common ones, checks the count of positionals, fills a Context and
 * calls the command. Failures thrown while resolving the archive or running the command are caught
 * in one place and turned into a message and an exit status by fail.
 */
#include "tools/Tool.h"

#include "tools/ArchiveResolution.h"
#include "tools/Arguments.h"
#include "tools/Command.h"
#include "tools/Help.h"

#include <QIODevice>
#include <QStringDecoder>

namespace tool {

namespace {

// Usage errors get a second line pointing at the help: the command's own hint when one is given,
// otherwise the general one. Other statuses print only the message. The status is returned so
// callers can write `return fail(...)`.
int fail(QTextStream& err, const Failure& f, const QString& hint = QString())
{
    err << kProgram << ": " << f.message << '\n';
    if (f.status == UsageError)
        err << (hint.isEmpty() ? QStringLiteral("\"%1 --help\" mostra i comandi.").arg(kProgram) : hint) << '\n';
    return f.status;
}

// Hands what a command prints on to `target` with the control characters of the texts it
// prints shown escaped ("\\x1b"), so that a card's name, a numbering file or a file name planted
// in the folder cannot move the terminal's cursor, colour it or rewrite a line. Line breaks
// and tabs stay; a lone carriage return is shown. JSON is escaped already by its writer.
class PrintableSink : public QIODevice
{
public:
    // The device is opened write-only at construction, so a QTextStream can write to it at once.
    // Reading always fails.
    explicit PrintableSink(QTextStream& target) : m_target(target) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // QStringDecoder keeps state between calls, so a multi-byte UTF-8 character split across
        // two writes is still decoded whole. Flushing after each chunk passes it straight on to
        // the target.
        m_target << printable(m_decode(QByteArrayView(data, size)));
        m_target.flush();
        return size;
    }

private:
    QTextStream& m_target;
    QStringDecoder m_decode{QStringDecoder::Utf8};
};

int runCommand(const QStringList& arguments, QTextStream& out, QTextStream& err, QTextStream* in)
{
    // Drops the program's own name, so args.first() is the command name.
    const QStringList args = arguments.mid(1);
    if (args.isEmpty())
        return fail(err, usage(QStringLiteral("manca il comando")));
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h") ||
        args.first() == QLatin1String("help")) {
        out << generalHelp();
        return Done;
    }
    const Command* command = nullptr;
    for (const Command& c : commands()) {
        if (c.name == args.first())
            command = &c;
    }
    if (!command)
        return fail(err, usage(QStringLiteral("comando sconosciuto: %1").arg(args.first())));
    const QString hint = QStringLiteral("\"%1 %2 --help\" mostra l'aiuto del comando.").arg(kProgram, command->name);

    QCommandLineParser parser;
    // Single-dash words such as "-yes" are read as long options, not as bundles of one-letter
    // options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QList<QCommandLineOption> options = command->options + commonOptions();
    parser.addOptions(options);
    // The parser takes the first argument as the program's name: here, the command's.
    if (!parser.parse(args))
        return fail(err, usage(parseFailure(parser, args, options)), hint);
    if (parser.isSet(QStringLiteral("help"))) {
        out << commandHelp(*command);
        return Done;
    }

    const QStringList positional = parser.positionalArguments();
    // A files text ending in "...]" marks commands that take any number of trailing numbers. For
    // those, the count of positionals has only a lower bound.
    const bool manyNumbers = command->files.endsWith(QStringLiteral("...]"));
    const bool noAlbum = command->album == Command::Album::None;
    // wanted counts the archive, or the file for album-less commands, plus one file when the
    // command names one. For example, restore has files "COPIA", so wanted is 2. unpack has
    // Album::None and optional 1, so it accepts 1 or 2 positionals.
    const int wanted = noAlbum || command->files.isEmpty() ? 1 : 2;
    const int most = wanted + command->optional;
    if (manyNumbers ? positional.size() < wanted : positional.size() < wanted || positional.size() > most) {
        // The first matching case chooses the message: nothing given, too few numbers, too few
        // files, or the first extra argument at index `most`. For too few numbers, a files text
        // starting with 'N' asks for a card number and any other asks for stickers.
        const QString what = positional.isEmpty() && noAlbum             ? QStringLiteral("manca il file")
                             : positional.isEmpty()                      ? QStringLiteral("manca l'archivio")
                             : positional.size() < wanted && manyNumbers
                                 ? (command->files.startsWith(u'N') ? QStringLiteral("manca il numero di scheda")
                                                                    : QStringLiteral("mancano le figurine"))
                             : positional.size() < wanted
                                 ? QStringLiteral("manca il file")
                                 : QStringLiteral("argomento di troppo: %1").arg(positional.at(most));
        return fail(err, usage(what + QStringLiteral("\nUso: ") + usageLine(*command)), hint);
    }

    // The trailing fields of Context start empty and are filled below from the positionals.
    Context context{parser, out, err, in, {}, {}, {}, {}};
    try {
        if (noAlbum) {
            context.file = positional.first();
            context.name = positional.value(1);
        } else {
            // MayBeGone archives are resolved with resolveAlbumPath and all others with
            // resolveArchive. A Failure from either one is caught below like one from the command.
            context.archive = command->album == Command::Album::MayBeGone ? resolveAlbumPath(positional.first(), parser)
                                                                          : resolveArchive(positional.first(), parser);
            if (manyNumbers)
                context.numbers = positional.mid(1);
            else if (wanted == 2)
                context.file = positional.at(1);
        }
        command->run(context);
    } catch (const Failure& f) {
        // Flushing out first puts whatever the command already printed before the error message.
        out.flush();
        return fail(err, f, hint);
    }
    return Done;
}

} // namespace

QString printable(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A carriage return counts as a line end only when a line feed follows it. So "\r\n"
        // passes through while a lone "\r" is escaped.
        const bool lineEnd = c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n');
        // C0 controls other than tab and line ends, DEL, and the C1 range 0x80-0x9F are escaped
        // with two hex digits. For example, ESC (0x1b) becomes "\x1b".
        const bool control = (c < 0x20 && c != u'\t' && !lineEnd) || (c >= 0x7F && c <= 0x9F);
        // The characters that turn the direction of the text around, so that a name reads
        // other than it is.
        const bool turning = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        if (control)
            shown += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else if (turning)
            shown += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        else
            shown += text[i];
    }
    return shown;
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, QTextStream* in)
{
    // The sinks are declared before the streams that write into them, so they are destroyed after
    // those streams.
    PrintableSink shownOut(out);
    PrintableSink shownErr(err);
    QTextStream safeOut(&shownOut);
    QTextStream safeErr(&shownErr);
    // Both streams encode as UTF-8, so the sinks' UTF-8 decoders read back exactly the text that
    // was written.
    safeOut.setEncoding(QStringConverter::Utf8);
    safeErr.setEncoding(QStringConverter::Utf8);
    const int status = runCommand(arguments, safeOut, safeErr, in);
    // The final flushes push any text still buffered in the streams through the sinks before they
    // go out of scope.
    safeOut.flush();
    safeErr.flush();
    return status;
}

} // namespace tool
