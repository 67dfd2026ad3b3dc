/*
 * Turns QCommandLineParser's refusal into an Italian message. It checks, in order, the first
 * unknown option, then a last argument that is a value-taking option with nothing after it, then
 * falls back to the parser's own error text.
 */
#include "tools/Arguments.h"

namespace tool {

QString parseFailure(const QCommandLineParser& parser, const QStringList& arguments,
                     const QList<QCommandLineOption>& options)
{
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().first();
        // One-letter names get a single hyphen: "x" is shown as "-x", "verbose" as "--verbose".
        return QStringLiteral("opzione sconosciuta: %1%2").arg(name.size() == 1 ? "-" : "--", name);
    }
    if (!arguments.isEmpty()) {
        const QString last = arguments.last();
        for (const QCommandLineOption& o : options) {
            if (o.valueName().isEmpty())
                continue;
            for (const QString& n : o.names()) {
                // Only the last argument is checked, because an option in any other place takes
                // the argument after it as its value.
                if (last == QStringLiteral("--") + n || last == QStringLiteral("-") + n)
                    return QStringLiteral("manca il valore dopo %1").arg(last);
            }
        }
    }
    return QStringLiteral("riga di comando non valida (%1)").arg(parser.errorText());
}

} // namespace tool
