#pragma once

#include "core/archive/CardArchive.h"
#include "core/copies/AlbumCopies.h"
#include "support/CoreGuards.h"
#include "support/TestKit.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTest>

namespace copies_fixture {

inline QByteArray cards(int from, int to)
{
    QByteArray bytes;
    for (int n = from; n <= to; ++n)
        bytes += card::encodeRecord(fixtures::card(n));
    return bytes;
}

// A program folder with the album "Calciatori 2026" of `n` cards, its numbering and import
// columns, and both photos of each card (a few bytes each: copies move files, not pictures).
struct Album
{
    TestProgramFolder folder;
    QString name = QStringLiteral("Calciatori 2026");
    QString path;

    explicit Album(int n = 3, const QString& root = {})
    {
        path = QDir(root.isEmpty() ? folder.path() : root).filePath(name + ".alb");
        QVERIFY(fixtures::writeFile(path, cards(1, n)));
        QVERIFY(fixtures::writeFile(side(".numeri"), "1-640"));
        QVERIFY(fixtures::writeFile(side(".colonne"), "Player=Denominazione"));
        QDir(dir()).mkpath("Foto_Figurine");
        for (int i = 1; i <= n; ++i) {
            QVERIFY(fixtures::writeFile(photo('A', i), "fronte " + QByteArray::number(i)));
            QVERIFY(fixtures::writeFile(photo('B', i), "retro " + QByteArray::number(i)));
        }
    }
    QString dir() const { return QFileInfo(path).absolutePath(); }
    QString side(const QString& suffix) const { return QDir(dir()).filePath(name + suffix); }
    QString photo(QChar s, int n) const
    {
        return QDir(dir()).filePath(QStringLiteral("Foto_Figurine/%1_Foto_%2_%3.jpg").arg(name).arg(s).arg(n));
    }
    QString copies() const { return album_copies::folderOf(path); }
    QStringList copyNames() const { return QDir(copies()).entryList({"*.zip"}, QDir::Files, QDir::Name); }
};

// Every file of a program folder that belongs to albums, with its bytes: archives, side files,
// photos, attachments, and any journal. The copies folder and the staging folders a stopped
// replacement leaves (which no opening reads) are not part of it.
inline QMap<QString, QByteArray> state(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (relative.startsWith(album_copies::kFolderName + '/') || relative.contains(".ripristino-"))
            continue;
        files.insert(relative, fixtures::readFile(path));
    }
    return files;
}

// What the next opening of the album finds: it is opened as the editor opens it.
inline void openAgain(const QString& path)
{
    CardArchive archive(path);
    archive.count();
    archive.close();
}

} // namespace copies_fixture
