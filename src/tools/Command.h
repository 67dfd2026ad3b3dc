#pragma once

#include "core/archive/CardArchive.h"
#include "core/archive/CardRecord.h"
#include "core/copies/AlbumCopies.h"
#include "tools/Tool.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTextStream>
#include <functional>

// What every command of albumero-tool is made of: the context it runs in (the parsed command
// line, the streams, the archive), the failure that ends it, and the few texts the commands
// share. A command is a Command (its name, help and options, and what it runs), made in a
// file of its own and listed in commands().
namespace tool {

inline const QString kProgram = QStringLiteral("albumero-tool");

// The fields the command line names: the option is the label the collector reads on the
// sheet, written in lower case with hyphens, and the field's stem stays as another name.
struct FieldOption
{
    card::Field field;
    const char* name;  // the option, from the sheet's label
    const char* label; // the label itself, UTF-8
};

QString stemOf(card::Field field);

// "1 scheda", "2 schede": the count with the noun (or participle) that agrees with it.
QString counted(qsizetype n, const char* one, const char* many);
QString cardsText(qsizetype n);

// A failure that ends the command: its exit status and the message for the error stream.
struct Failure
{
    int status;
    QString message;
};

Failure usage(const QString& message);
Failure badFile(const QString& file, const QString& message);

struct Context
{
    QCommandLineParser& parser;
    QTextStream& out;
    QTextStream& err;
    QTextStream* in;     // the answers to questions; standard input when null
    QString archive;     // the archive's path
    QString file;        // the file of export, export-csv and import-csv
    QStringList numbers; // the card numbers of delete, as given
    QString name;        // unpack: the new album's name, when given

    bool json() const { return parser.isSet(QStringLiteral("json")); }

    void printJson(const QJsonValue& value) const
    {
        const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
        out << QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
    }

    void warn(const QString& file, const QString& message) const
    {
        err << kProgram << ": " << QDir::toNativeSeparators(file) << ": " << message << '\n';
    }
};

struct Command
{
    QString name;
    QString files;   // the positional arguments after ARCHIVE, for the usage line ("", "FILE" or "N [N ...]")
    QString summary; // one line for the general help
    QString details; // the command's own help
    QList<QCommandLineOption> options;
    std::function<void(Context&)> run; // throws Failure
    // What the first argument is: an album that exists, an album that may have been deleted
    // (its copies stay: backups, restore), or no album at all (unpack: the file comes first).
    enum class Album
    {
        Existing,
        MayBeGone,
        None,
    } album = Album::Existing;
    int optional = 0; // positional arguments that may be left out at the end
};

// Asks `question` on the error stream and reads the answer from the input: true for "s", "si"
// or "s\u00EC" in any letter case.
bool confirmed(Context& c, const QString& question);

// Why the copy before a change was not taken, for the error stream.
QString copyFailure(const album_copies::Taken& copy);

// The message of an archive that cannot be read or written.
QString archiveFailure(const ArchiveError& e);

// Runs `read`; an ArchiveError ends the command naming the archive.
template <typename F> auto readingArchive(const Context& c, F&& read)
{
    try {
        return read();
    } catch (const ArchiveError& e) {
        throw badFile(c.archive, archiveFailure(e));
    }
}

// Writes every card of the album into the CSV file c.file (export-csv, and export of a .csv).
void exportCsv(Context& c);

// Every command, in the order the help lists them.
const QList<Command>& commands();

// Each command, from its own file.
Command statsCommand();
Command doublesCommand();
Command missingCommand();
Command exportCsvCommand();
Command exportCommand();
Command importCsvCommand();
Command deleteCommand();
Command searchCommand();
Command packCommand();
Command unpackCommand();
Command backupsCommand();
Command restoreCommand();
Command packetsCommand();
Command swapCommand();

} // namespace tool
