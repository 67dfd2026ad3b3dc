/*
 * Manages the flat attachment folder whose copies cards name by file name alone. fileNameOf
 * reduces any stored name to a bare file name, and copyPath and attach look names up with A-Z
 * letter case ignored. attach picks the copy's name, reusing an identical file or taking the first
 * free numbered name, claims it with an exclusive create and then fills it through copyFile, which
 * writes to a temporary file committed at the end. removeUnnamedCopies reads every album of a
 * folder before deleting any copy that no card still names.
 */
#include "core/attachments/AttachmentFolder.h"

#include "core/archive/ArchiveFolder.h"
#include "core/archive/CardArchive.h"
#include "core/archive/CardRecord.h"
#include "core/archive/Cp1252.h"
#include "core/system/FileSafety.h"
#include "core/system/ProgramFolder.h"
#include "core/text/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>

namespace attachment_folder {

namespace {
// Read size used both for comparing and for copying files.
constexpr qint64 kChunk = 256 * 1024;
// How many numbered names are tried before the folder is taken for unusable.
constexpr int kMaxNumber = 100000;

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool isDriveLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
} // namespace

QString folder()
{
    return program_folder::file(QStringLiteral("Documenti_Allegati"));
}

bool ensureFolder()
{
    return QDir().mkpath(folder());
}

QString fileNameOf(const QString& name)
{
    // Trimmed before the cut and again after, since blanks may sit right after a separator.
    QString s = text::trimmed(name);
    // Both separators count on every system: the records come from Windows, where a
    // backslash separates folders.
    const qsizetype cut = std::max(s.lastIndexOf(u'/'), s.lastIndexOf(u'\\'));
    if (cut >= 0)
        s = s.mid(cut + 1);
    // A drive prefix left once the separators are cut, as in "C:foto.jpg", is dropped too, giving
    // "foto.jpg".
    if (s.size() >= 2 && s.at(1) == u':' && isDriveLetter(s.at(0)))
        s = s.mid(2);
    s = text::trimmed(s);
    if (s == QLatin1String(".") || s == QLatin1String(".."))
        return {};
    return s;
}

QString copyPath(const QString& name)
{
    const QString file = fileNameOf(name);
    if (file.isEmpty())
        return {};
    // An exact name wins; otherwise the first entry equal with A-Z case ignored; with neither, the
    // exact path is still returned, where a copy would go.
    const QString exact = folder() + u'/' + file;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries =
        QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (text::equalFoldAZ(entry, file))
            return folder() + u'/' + entry;
    }
    return exact;
}

bool isSameFile(const QString& a, const QString& b)
{
    return file_safety::sameFile(a, b);
}

QString numberedName(const QString& name, int n)
{
    // The extension is what follows the last dot, unless that dot begins the name (".profile").
    const qsizetype dot = name.lastIndexOf(u'.');
    // For "ricevuta.txt" and n = 2: cut = 8, extension ".txt", giving "ricevuta (2).txt" when the
    // field has room; ".profile" has no extension and becomes ".profile (2)".
    const qsizetype cut = dot > 0 ? dot : name.size();
    const QString number = QStringLiteral(" (%1)").arg(n);
    const QString extension = name.mid(cut);
    const qsizetype room = card::info(card::File01).capacity - number.size() - extension.size();
    // The stem keeps at least one character even when the number and extension alone fill the
    // field.
    return name.left(std::min(cut, std::max<qsizetype>(room, 1))) + number + extension;
}

bool sameBytes(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!file_safety::openRegular(first, QIODevice::ReadOnly) ||
        !file_safety::openRegular(second, QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    // The sizes are already equal, so both reads come back empty together at the end; any
    // difference or read error gives false.
    for (;;) {
        const QByteArray x = first.read(kChunk);
        const QByteArray y = second.read(kChunk);
        if (x != y || first.error() != QFileDevice::NoError || second.error() != QFileDevice::NoError)
            return false;
        if (x.isEmpty())
            return true;
    }
}

std::optional<Attached> attach(const QString& source, QString* error)
{
    // The card stores the name as the archive holds it, and the copy must bear that name. A
    // character with no letter near becomes "_" rather than "?", which some file systems
    // refuse in a name.
    const QString given = fileNameOf(QFileInfo(source).fileName());
    // When holdable changes the name, every '?' becomes '_', including one the file's own name
    // had.
    QString own = cp1252::holdable(given);
    if (own != given)
        own.replace(u'?', u'_');
    if (own.isEmpty()) {
        fail(error, QStringLiteral("no file name"));
        return std::nullopt;
    }
    if (!ensureFolder()) {
        fail(error, QStringLiteral("the folder cannot be made"));
        return std::nullopt;
    }
    const QDir dir(folder());
    // When two entries differ only in case, the one listed later is the one found.
    QHash<QString, QString> entries; // by name with A-Z folded
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        entries.insert(text::upperAZ(entry), entry);

    // Candidate 1 is the own name, then "own (2)", "own (3)" and so on.
    for (int n = 1; n <= kMaxNumber; ++n) {
        const QString candidate = n == 1 ? own : numberedName(own, n);
        const bool renamed = n > 1;
        if (const auto taken = entries.constFind(text::upperAZ(candidate)); taken != entries.constEnd()) {
            const QString existing = dir.filePath(*taken);
            // A taken name is reused only for the same file or identical bytes; a different file
            // moves on to the next number.
            if (isSameFile(source, existing) || sameBytes(source, existing))
                return Attached{own, *taken, false, renamed};
            continue;
        }
        // Claimed first: a name that another workstation took meanwhile is left to it.
        const QString destination = dir.filePath(candidate);
        QFile claim(destination);
        QString reason;
        // NewOnly fails when the name exists, for instance when another workstation created it
        // after the listing; that name is left and the next is tried, while any other failure ends
        // the attach.
        if (!file_safety::openRegular(claim, QIODevice::WriteOnly | QIODevice::NewOnly, &reason)) {
            if (QFileInfo::exists(destination) || file_safety::isLink(destination))
                continue;
            fail(error, reason);
            return std::nullopt;
        }
        // The claim stays as an empty file that copyFile then replaces with the full copy.
        claim.close();
        if (!copyFile(source, destination, error)) {
            // The empty claim is removed so a failed attach leaves no file behind.
            QFile::remove(destination);
            return std::nullopt;
        }
        return Attached{own, candidate, true, renamed};
    }
    fail(error, QStringLiteral("no free name"));
    return std::nullopt;
}

bool copyFile(const QString& source, const QString& destination, QString* error)
{
    // Copying a file onto itself would only put its own bytes back.
    if (isSameFile(source, destination))
        return true;
    QFile in(source);
    QString reason;
    if (!file_safety::openRegular(in, QIODevice::ReadOnly, &reason)) // never waits on a FIFO
        return fail(error, reason);
    // QSaveFile writes a temporary file and renames it over the destination only on commit.
    QSaveFile out(destination);
    if (!file_safety::openForReplacing(out, &reason)) // never through a link
        return fail(error, reason);
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(chunk.data(), kChunk);
        if (read < 0) {
            out.cancelWriting();
            return fail(error, in.errorString());
        }
        if (read == 0)
            break;
        // A short write counts as a failure; cancelWriting drops the temporary file and leaves the
        // destination as it was.
        if (out.write(chunk.constData(), read) != read) {
            const QString reason = out.errorString();
            out.cancelWriting();
            return fail(error, reason);
        }
    }
    if (!out.commit())
        return fail(error, out.errorString());
    return true;
}

Removal removeUnnamedCopies(const QString& albumsFolder, const QStringList& names)
{
    Removal done;
    QStringList candidates;
    for (const QString& name : names) {
        const QString file = fileNameOf(name);
        // Names are reduced and kept once each with A-Z case ignored, so "A.pdf" and "a.pdf" are
        // one candidate.
        if (!file.isEmpty() && std::none_of(candidates.cbegin(), candidates.cend(),
                                            [&](const QString& c) { return text::equalFoldAZ(c, file); }))
            candidates.append(file);
    }
    if (candidates.isEmpty())
        return done;
    // Every card of every album of the folder may name a copy: the folder is shared.
    try {
        // Each album is opened read-only, and a candidate named in any attachment field of any
        // card is struck off; the search stops once none is left.
        for (const QString& album : archive_folder::archiveFileNames(albumsFolder)) {
            CardArchive archive(QDir(albumsFolder).filePath(album), CardArchive::Mode::ReadOnly);
            archive.scan([&](int, const char* record) {
                for (card::Field f : {card::File01, card::File02, card::File03}) {
                    const QString named = fileNameOf(card::decodeRecordField(record, f));
                    if (!named.isEmpty())
                        candidates.removeIf([&](const QString& c) { return text::equalFoldAZ(c, named); });
                }
            });
            archive.close();
            if (candidates.isEmpty())
                return done;
        }
    } catch (const ArchiveError&) {
        return done; // a card that cannot be read may name any copy
    }
    // The copies looked at are those under `albumsFolder`, not under folder().
    const QDir copies(QDir(albumsFolder).filePath(QStringLiteral("Documenti_Allegati")));
    const QStringList entries = copies.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Only plain files matching a remaining candidate are removed; a removal the system refuses is
    // listed in `left`.
    for (const QString& entry : entries) {
        if (std::none_of(candidates.cbegin(), candidates.cend(),
                         [&](const QString& c) { return text::equalFoldAZ(c, entry); }))
            continue;
        if (QFile::remove(copies.filePath(entry)))
            done.removed.append(entry);
        else
            done.left.append(entry);
    }
    return done;
}

} // namespace attachment_folder
