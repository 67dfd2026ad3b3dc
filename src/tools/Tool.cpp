#include "tools/Tool.h"

#include "tools/ArchiveResolution.h"
#include "tools/Arguments.h"
#include "tools/Command.h"
#include "tools/Help.h"

namespace tool {

namespace {

int fail(QTextStream& err, const Failure& f, const QString& hint = QString())
{
    err << kProgram << ": " << f.message << '\n';
    if (f.status == UsageError)
        err << (hint.isEmpty() ? QStringLiteral("\"%1 --help\" mostra i comandi.").arg(kProgram) : hint) << '\n';
    return f.status;
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, QTextStream* in)
{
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
    const bool manyNumbers = command->files.endsWith(QStringLiteral("...]"));
    const int wanted = command->files.isEmpty() ? 1 : 2;
    if (manyNumbers ? positional.size() < wanted : positional.size() != wanted) {
        const QString what = positional.isEmpty()                        ? QStringLiteral("manca l'archivio")
                             : positional.size() < wanted && manyNumbers ? QStringLiteral("manca il numero di scheda")
                             : positional.size() < wanted
                                 ? QStringLiteral("manca il file")
                                 : QStringLiteral("argomento di troppo: %1").arg(positional.at(wanted));
        return fail(err, usage(what + QStringLiteral("\nUso: ") + usageLine(*command)), hint);
    }

    Context context{parser, out, err, in, {}, {}, {}};
    try {
        context.archive = resolveArchive(positional.first(), parser);
        if (manyNumbers)
            context.numbers = positional.mid(1);
        else if (wanted == 2)
            context.file = positional.at(1);
        command->run(context);
    } catch (const Failure& f) {
        out.flush();
        return fail(err, f, hint);
    }
    return Done;
}

} // namespace tool
