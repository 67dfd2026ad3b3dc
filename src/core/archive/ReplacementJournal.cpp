/*
 * Reads, writes and replays the journal that turns a set of staged files into a replacement of an
 * album's files. The journal text is a fixed first line, the staging folder, one
 * "staged<tab>target" line per step, then "FINE <count>" and a closing newline. readJournal
 * accepts only text of exactly that shape, with every path kept inside the album's folder, so
 * finish never acts on a cut or foreign file. The order is newStagingFolder, staging the files,
 * write (the commit), then finish; discardLeftovers clears staging folders that no valid journal
 * names. Every completed step goes through stepDone so tests can stop the work at any point.
 */
#include "core/archive/ReplacementJournal.h"

#include "core/system/FileSafety.h"
#include "core/system/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <atomic>
#include <filesystem>
#include <optional>
#include <system_error>

namespace replacement_journal {

namespace {

// Ends both the journal's name and the prefix of the staging folders ("<album
// file>.ripristino-<token>").
const QString kSuffix = QStringLiteral(".ripristino");
const QByteArray kFirstLine = "ALBUMERO RIPRISTINO 1";
// A larger file is not read at all, so it counts as no journal of ours.
constexpr qint64 kMostBytes = 64LL * 1024 * 1024;

// 0 means stepDone never throws; taken counts the steps since the last setStopAfterStepForTesting.
std::atomic<int> stopAt{0};
std::atomic<int> taken{0};

QString folderOf(const QString& archivePath)
{
    return QFileInfo(archivePath).absolutePath();
}

// A relative path that stays inside the album's folder: names separated by '/', none empty,
// "." or "..", no '\\' or drive, nothing before the first name. A journal planted by hand
// can move no file outside.
bool staysInside(const QString& path)
{
    // Backslash and colon are refused on every system, so Windows separators and drive letters
    // cannot slip through on another one.
    if (path.isEmpty() || path.contains(u'\\') || path.contains(u':') || path.startsWith(u'/'))
        return false;
    for (const QString& name : path.split(u'/')) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
        // Any control character in a name makes the whole path unacceptable.
        for (QChar c : name)
            if (c.unicode() < 0x20)
                return false;
    }
    return true;
}

struct Journal
{
    QString stagingFolder;
    QList<Step> steps;
};

std::optional<Journal> readJournal(const QString& archivePath)
{
    QFile file(journalPath(archivePath));
    if (!file_safety::openRegular(file, QIODevice::ReadOnly) || file.size() > kMostBytes)
        return std::nullopt;
    // Text ending in '\n' splits into a final empty piece: a journal of two steps gives six
    // pieces, the first line, the folder, two steps, "FINE 2" and "".
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The first line, the staging folder, the steps, the closing count and the final empty piece.
    if (lines.size() < 4 || lines.first() != kFirstLine || !lines.last().isEmpty())
        return std::nullopt;
    Journal journal;
    journal.stagingFolder = QString::fromUtf8(lines[1]);
    if (!staysInside(journal.stagingFolder))
        return std::nullopt;
    // The steps are the pieces from index 2 up to, but not including, the "FINE" line.
    for (qsizetype i = 2; i < lines.size() - 2; ++i) {
        const QList<QByteArray> parts = lines[i].split('\t');
        if (parts.size() != 2)
            return std::nullopt;
        Step step{QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1])};
        // An empty staged path marks a removal; a non-empty one must stay inside like the target.
        if ((!step.staged.isEmpty() && !staysInside(step.staged)) || !staysInside(step.target))
            return std::nullopt;
        journal.steps.append(step);
    }
    // The count must match the step lines read, so a journal missing step lines is rejected even
    // though its shape is otherwise right.
    if (lines[lines.size() - 2] != "FINE " + QByteArray::number(journal.steps.size()))
        return std::nullopt;
    return journal;
}

bool failed(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// True when something, a link included, is at `path`.
bool present(const QString& path)
{
    // QFileInfo::exists follows links, so a dangling link would read as absent without the isLink
    // check.
    return QFileInfo(path).exists() || file_safety::isLink(path);
}

} // namespace

QString journalPath(const QString& archivePath)
{
    return archivePath + kSuffix;
}

QString newStagingFolder(const QString& archivePath, QString* error)
{
    const QDir folder(folderOf(archivePath));
    // Up to 20 random tokens, each a 32-bit number as eight hex digits; a name already taken, or a
    // mkdir that fails, just tries another.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name = QStringLiteral("%1%2-%3")
                                 .arg(QFileInfo(archivePath).fileName(), kSuffix)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (present(folder.filePath(name)))
            continue;
        if (folder.mkdir(name))
            return folder.filePath(name);
    }
    // The error is set only once all 20 attempts have failed.
    failed(error, QStringLiteral("non \u00E8 possibile creare una cartella di lavoro accanto all'archivio"));
    return {};
}

void discardLeftovers(const QString& archivePath)
{
    const QDir folder(folderOf(archivePath));
    QString named;
    // The folder a valid journal names is kept, since finish still needs its staged files.
    if (const auto journal = readJournal(archivePath))
        named = journal->stagingFolder;
    const QString prefix = QFileInfo(archivePath).fileName() + kSuffix + u'-';
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // A link with the prefix is skipped, so removeRecursively never runs through it.
        if (name.startsWith(prefix) && name != named && !file_safety::isLink(folder.filePath(name)))
            QDir(folder.filePath(name)).removeRecursively();
    }
}

bool exists(const QString& archivePath)
{
    return present(journalPath(archivePath));
}

bool write(const QString& archivePath, const QString& stagingFolder, const QList<Step>& steps, QString* error)
{
    // Builds exactly the text readJournal expects; the staging folder and every step path must
    // pass staysInside or the journal is later read as not ours.
    QByteArray text = kFirstLine + '\n' + stagingFolder.toUtf8() + '\n';
    for (const Step& step : steps)
        text += step.staged.toUtf8() + '\t' + step.target.toUtf8() + '\n';
    text += "FINE " + QByteArray::number(steps.size()) + '\n';
    if (!whole_file::write(journalPath(archivePath), text, error))
        return false;
    // The journal reaching the disk is itself counted as a step.
    stepDone();
    return true;
}

bool finish(const QString& archivePath, QString* error)
{
    if (!exists(archivePath))
        return true;
    const std::optional<Journal> journal = readJournal(archivePath);
    if (!journal)
        return true; // not a journal of ours: nothing is moved on its word
    const QDir folder(folderOf(archivePath));
    QSet<QString> touched;
    // Steps are replayed in order and each checks the current state, so a repeated finish is
    // harmless: an absent target is not removed again, and a rename whose staged file is gone is
    // skipped.
    for (const Step& step : journal->steps) {
        const QString target = folder.filePath(step.target);
        // The target's folder is recorded so that all renames and removals are synced before the
        // journal goes.
        touched.insert(QFileInfo(target).absolutePath());
        if (step.staged.isEmpty()) {
            if (present(target) && !QFile::remove(target))
                return failed(error, QStringLiteral("il file \"%1\" non pu\u00F2 essere eliminato").arg(step.target));
        } else {
            const QString staged = folder.filePath(step.staged);
            if (!present(staged))
                continue; // moved by an earlier finish
            // A rename replaces whatever has the target's name, a link included, and never
            // writes through it.
            std::error_code code;
            std::filesystem::rename(QFile::encodeName(staged).toStdString(), QFile::encodeName(target).toStdString(),
                                    code);
            if (code)
                return failed(error, QStringLiteral("il file \"%1\" non pu\u00F2 essere sostituito (%2)")
                                         .arg(step.target, QString::fromLocal8Bit(code.message().c_str())));
        }
        stepDone();
    }
    // Synced before the journal is removed: if the journal went first and the power failed,
    // renames not yet on the disk would be lost with nothing left to redo them.
    for (const QString& f : touched)
        file_safety::syncFolder(f);
    // On failure the journal stays; the next finish finds every step already done and only retries
    // this removal.
    if (!QFile::remove(journalPath(archivePath)))
        return failed(error, QStringLiteral("il file \"%1\" non pu\u00F2 essere eliminato")
                                 .arg(QFileInfo(journalPath(archivePath)).fileName()));
    // Makes the journal's removal durable before the staging folder is touched.
    file_safety::syncFolder(folder.absolutePath());
    stepDone();
    // Removing the staging folder is the last step and its failure is not reported; with no
    // journal naming it, discardLeftovers removes it later.
    const QString staging = folder.filePath(journal->stagingFolder);
    if (!file_safety::isLink(staging))
        QDir(staging).removeRecursively();
    stepDone();
    return true;
}

void setStopAfterStepForTesting(int step)
{
    stopAt = step;
    taken = 0;
}

int stepsTakenForTesting()
{
    return taken;
}

void stepDone()
{
    const int now = ++taken;
    // Throws only when the count equals stopAt exactly, so later steps go on once it is passed.
    if (stopAt > 0 && now == stopAt)
        throw Stopped();
}

} // namespace replacement_journal
