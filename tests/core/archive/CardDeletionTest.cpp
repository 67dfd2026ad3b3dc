#include "core/archive/CardDeletion.h"
#include "core/archive/CardArchive.h"
#include "core/archive/DeletionJournal.h"
#include "core/attachments/AttachmentFolder.h"
#include "core/system/FileSafety.h"
#include "core/system/ProgramFolder.h"
#include "support/FileSizeLimit.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/Undeletable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <map>
#include <optional>

using namespace card;

namespace {

const QString kAlbum = QStringLiteral("Calciatori");

QString albumPath()
{
    return program_folder::path() + kAlbum + QStringLiteral(".alb");
}

QString photoFolder()
{
    return deletion_journal::photoFolder(albumPath());
}

QString photoPath(char side, int n)
{
    return QDir(photoFolder()).filePath(QStringLiteral("%1_Foto_%2_%3.jpg").arg(kAlbum).arg(side).arg(n));
}

// What an album is on disk: its bytes and every file of its photo folder with its bytes,
// and whatever a deletion may leave beside it.
struct AlbumState
{
    QByteArray records;
    std::map<QString, QByteArray> photos;
    QStringList leftovers;
    bool operator==(const AlbumState&) const = default;
};

AlbumState stateOnDisk()
{
    AlbumState s;
    s.records = fixtures::readFile(albumPath());
    const QDir photos(photoFolder());
    for (const QString& f : photos.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        s.photos[f] = fixtures::readFile(photos.filePath(f));
    for (const QString& f : {deletion_journal::journalPath(albumPath()), deletion_journal::recordsPath(albumPath()),
                             deletion_journal::trashFolder(albumPath())}) {
        if (QFileInfo::exists(f))
            s.leftovers.append(QFileInfo(f).fileName());
    }
    return s;
}

QString describe(const AlbumState& s)
{
    QStringList photos;
    for (const auto& [name, bytes] : s.photos)
        photos.append(name + QLatin1Char('=') + QString::fromLatin1(bytes));
    return QStringLiteral("%1 records; photos %2; leftovers %3")
        .arg(s.records.size() / kRecordSize)
        .arg(photos.join(u' '), s.leftovers.join(u' '));
}

// The photos a card with the fixture's number n carries: front and back, except every third
// card, which has a front only, and every fifth, which has none.
QByteArray frontOf(int card)
{
    return card % 5 == 0 ? QByteArray() : QByteArray("fronte della figurina ") + QByteArray::number(card);
}
QByteArray backOf(int card)
{
    return card % 5 == 0 || card % 3 == 0 ? QByteArray()
                                          : QByteArray("retro della figurina ") + QByteArray::number(card);
}

// The album of the fixture cards `cards` in this order, with their photos at their numbers.
AlbumState albumOf(const QList<int>& cards)
{
    AlbumState s;
    for (int i = 0; i < cards.size(); ++i) {
        s.records += encodeRecord(fixtures::card(cards[i]));
        const QString n = QString::number(i + 1);
        if (!frontOf(cards[i]).isEmpty())
            s.photos[QStringLiteral("%1_Foto_A_%2.jpg").arg(kAlbum, n)] = frontOf(cards[i]);
        if (!backOf(cards[i]).isEmpty())
            s.photos[QStringLiteral("%1_Foto_B_%2.jpg").arg(kAlbum, n)] = backOf(cards[i]);
    }
    return s;
}

void makeAlbum(const AlbumState& s)
{
    QVERIFY(fixtures::writeFile(albumPath(), s.records));
    QVERIFY(QDir().mkpath(photoFolder()));
    for (const auto& [name, bytes] : s.photos)
        QVERIFY(fixtures::writeFile(QDir(photoFolder()).filePath(name), bytes));
}

QList<int> cardsWithout(int count, const QList<int>& deleted)
{
    QList<int> kept;
    for (int n = 1; n <= count; ++n) {
        if (!deleted.contains(n))
            kept.append(n);
    }
    return kept;
}

QList<int> firstCards(int count)
{
    return cardsWithout(count, {});
}

// Stops a deletion for as long as it lives.
class StopAfter
{
public:
    explicit StopAfter(int step) { deletion_journal::setStopAfterStepForTesting(step); }
    ~StopAfter() { deletion_journal::setStopAfterStepForTesting(0); }
    StopAfter(const StopAfter&) = delete;
    StopAfter& operator=(const StopAfter&) = delete;
};

// The next opening of the album, as a writer or as a reader.
void openAgain(bool writer)
{
    CardArchive archive(albumPath(), writer ? CardArchive::Mode::ForWriting : CardArchive::Mode::Read);
    archive.close();
}

struct Scenario
{
    int cards;
    QList<int> deleted;
    QList<int> appended = {}; // fixture cards written after the kept ones in the same piece (a swap)

    std::vector<card::CardRecord> appendedCards() const
    {
        std::vector<card::CardRecord> records;
        for (int n : appended)
            records.push_back(fixtures::card(n));
        return records;
    }
    // The album after: the kept cards with their photos, then the appended ones, which have none.
    AlbumState after() const
    {
        AlbumState s = albumOf(cardsWithout(cards, deleted));
        for (int n : appended)
            s.records += encodeRecord(fixtures::card(n));
        return s;
    }
};

const std::map<QString, Scenario>& scenarios()
{
    static const std::map<QString, Scenario> s = {
        {"first of 7 (new album renamed over)", {7, {1}}},
        {"second to last of 7 (in place)", {7, {6}}},
        {"last of 7 (cut)", {7, {7}}},
        {"three of 8, one with no photos", {8, {2, 5, 7}}},
        {"every card of 4", {4, {1, 2, 3, 4}}},
        {"a swap: the first of 5 goes, one comes in (as long as before)", {5, {1}, {60}}},
        {"a swap: two of 7 go, three come in", {7, {4, 6}, {61, 62, 63}}},
    };
    return s;
}

} // namespace

class CardDeletionTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { file_safety::setSyncForTesting(false); }
    void cleanup() { file_safety::setSyncForTesting(true); }

    // The later cards move up, their photos follow them byte for byte, the deleted cards'
    // photos go, and nothing of the deletion is left beside the album.
    void deletesCards_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<QList<int>>("numbers"); // as given
        QTest::addColumn<QList<int>>("deleted"); // the fixture cards that go

        QTest::newRow("first") << 6 << QList<int>{1} << QList<int>{1};
        QTest::newRow("a middle one") << 6 << QList<int>{3} << QList<int>{3};
        QTest::newRow("last") << 6 << QList<int>{6} << QList<int>{6};
        QTest::newRow("the only card") << 1 << QList<int>{1} << QList<int>{1};
        QTest::newRow("every card") << 6 << QList<int>{1, 2, 3, 4, 5, 6} << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("a set, out of order and repeated") << 10 << QList<int>{9, 2, 5, 2} << QList<int>{2, 5, 9};
        QTest::newRow("first and last") << 10 << QList<int>{10, 1} << QList<int>{1, 10};
        QTest::newRow("a run near the end") << 12 << QList<int>{9, 10, 11} << QList<int>{9, 10, 11};
    }

    void deletesCards()
    {
        QFETCH(int, cards);
        QFETCH(QList<int>, numbers);
        QFETCH(QList<int>, deleted);
        TestProgramFolder folder;
        makeAlbum(albumOf(firstCards(cards)));

        const card_deletion::Result r = card_deletion::deleteCards(albumPath(), numbers);

        QVERIFY(r.deleted);
        QCOMPARE(r.before, cards);
        QCOMPARE(r.after, cards - int(deleted.size()));
        const AlbumState expected = albumOf(cardsWithout(cards, deleted));
        const AlbumState found = stateOnDisk();
        QVERIFY2(found == expected, qPrintable(describe(found)));
    }

    // A kill, a power cut or a stop at any step leaves, at the next opening, the album as it
    // was or as it is after the deletion; so does a second stop while that opening recovers.
    void everyStopLeavesAWholeAlbum_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("stop");
        QTest::addColumn<bool>("writer"); // the next opening is a writer's (or a reader's)

        for (const auto& [name, s] : scenarios()) {
            // The steps the whole deletion takes, counted on a run of its own.
            int steps = 0;
            {
                TestProgramFolder folder;
                file_safety::setSyncForTesting(false);
                makeAlbum(albumOf(firstCards(s.cards)));
                StopAfter counting(0);
                card_deletion::deleteCards(albumPath(), s.deleted, {}, s.appendedCards());
                steps = deletion_journal::stepsTakenForTesting();
                file_safety::setSyncForTesting(true);
            }
            QVERIFY(steps > 2);
            for (int stop = 1; stop < steps; ++stop) {
                QTest::addRow("%s, stop %d, writer", qPrintable(name), stop) << name << stop << true;
                QTest::addRow("%s, stop %d, reader", qPrintable(name), stop) << name << stop << false;
            }
        }
    }

    void everyStopLeavesAWholeAlbum()
    {
        QFETCH(QString, scenario);
        QFETCH(int, stop);
        QFETCH(bool, writer);
        const Scenario s = scenarios().at(scenario);
        const AlbumState before = albumOf(firstCards(s.cards));
        const AlbumState after = s.after();

        // A second stop in the recovery, at each of its steps in turn, then a whole opening.
        for (int recoveryStop = 1;; ++recoveryStop) {
            TestProgramFolder folder;
            makeAlbum(before);
            {
                StopAfter stopping(stop);
                QVERIFY_THROWS_EXCEPTION(deletion_journal::Stopped,
                                         card_deletion::deleteCards(albumPath(), s.deleted, {}, s.appendedCards()));
            }
            bool recoveryStopped = false;
            {
                StopAfter stopping(recoveryStop);
                try {
                    openAgain(writer);
                } catch (const deletion_journal::Stopped&) {
                    recoveryStopped = true;
                }
            }
            openAgain(writer);
            const AlbumState found = stateOnDisk();
            QVERIFY2(found == before || found == after,
                     qPrintable(QStringLiteral("recovery stop %1: %2").arg(recoveryStop).arg(describe(found))));
            // Once whole, the album takes the deletion again or the next card as any other.
            {
                CardArchive archive(albumPath(), CardArchive::Mode::ForWriting);
                QCOMPARE(archive.append(fixtures::card(99)), int(found.records.size() / kRecordSize) + 1);
                archive.close();
            }
            if (!recoveryStopped)
                break;
        }
    }

    // A photo that is no regular file, or that the system will not move, is named in the
    // error and the album stays as it was, records and photos.
    void photoThatCannotMoveLeavesTheAlbum_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<char>("side");
        QTest::addColumn<int>("photo");        // the photo in the way
        QTest::addColumn<bool>("undeletable"); // the file refused by the system; else a folder in its place

        QTest::newRow("a folder in place of a later card's photo") << QList<int>{2} << 'B' << 4 << false;
        QTest::newRow("a folder in place of the deleted card's photo") << QList<int>{2} << 'A' << 2 << false;
        QTest::newRow("a later photo refused, after others moved") << QList<int>{1} << 'A' << 6 << true;
        QTest::newRow("the deleted card's photo refused") << QList<int>{6} << 'A' << 6 << true;
    }

    void photoThatCannotMoveLeavesTheAlbum()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(char, side);
        QFETCH(int, photo);
        QFETCH(bool, undeletable);
        TestProgramFolder folder;
        makeAlbum(albumOf(firstCards(7)));
        const QString path = photoPath(side, photo);
        if (!undeletable) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path + QStringLiteral("/dentro")));
        }
        const AlbumState before = stateOnDisk();
        std::optional<Undeletable> refused;
        if (undeletable)
            refused.emplace(path);
        if (undeletable && !refused->holds())
            QSKIP("this system lets every file be moved");

        try {
            card_deletion::deleteCards(albumPath(), numbers);
            QFAIL("the deletion went through");
        } catch (const deletion_journal::PhotoError& e) {
            QCOMPARE(e.path(), QDir::toNativeSeparators(path));
        }
        QCOMPARE(stateOnDisk(), before);
    }

    // A full disk while the new records are written leaves the album and its photos as they
    // were, whichever way the records were to be replaced.
    void fullDiskLeavesTheAlbum_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("new album renamed over") << 1;
        QTest::newRow("in place") << 38;
    }

    void fullDiskLeavesTheAlbum()
    {
        QFETCH(int, number);
        TestProgramFolder folder;
        makeAlbum(albumOf(firstCards(40)));
        const AlbumState before = stateOnDisk();
        {
            // Room for the journal, not for the new records.
            FileSizeLimit limit(rlim_t(2 * kRecordSize - 1));
            QVERIFY_THROWS_EXCEPTION(ArchiveError, card_deletion::deleteCards(albumPath(), {number}));
        }
        QCOMPARE(stateOnDisk(), before);
    }

    // No card is deleted when it is not what the window showed: changed, moved by another
    // deletion, or gone past the end; an unchanged one is.
    void deletesOnlyTheCardShown_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("shownCard"); // the fixture card the window showed at that number
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("storedCard"); // the fixture card stored there now; 0 for none

        QTest::newRow("unchanged") << 3 << 3 << true << 3;
        QTest::newRow("changed elsewhere") << 3 << 30 << false << 3;
        QTest::newRow("moved up by another deletion") << 3 << 2 << false << 3;
        QTest::newRow("past the end now") << 6 << 6 << false << 0;
    }

    void deletesOnlyTheCardShown()
    {
        QFETCH(int, number);
        QFETCH(int, shownCard);
        QFETCH(bool, deleted);
        QFETCH(int, storedCard);
        TestProgramFolder folder;
        makeAlbum(albumOf(firstCards(5)));
        const AlbumState before = stateOnDisk();

        const card_deletion::Result r =
            card_deletion::deleteCards(albumPath(), {number}, {{number, fixtures::card(shownCard)}});

        QCOMPARE(r.deleted, deleted);
        if (deleted) {
            QCOMPARE(stateOnDisk(), albumOf(cardsWithout(5, {number})));
            return;
        }
        QCOMPARE(r.changed, number);
        QCOMPARE(r.storedNow.has_value(), storedCard != 0);
        if (storedCard != 0)
            QCOMPARE(*r.storedNow, fixtures::card(storedCard));
        QCOMPARE(stateOnDisk(), before);
    }

    // A number the album does not hold deletes nothing.
    void numberOutsideTheAlbum()
    {
        TestProgramFolder folder;
        makeAlbum(albumOf(firstCards(3)));
        const AlbumState before = stateOnDisk();
        QVERIFY_THROWS_EXCEPTION(ArchiveError, card_deletion::deleteCards(albumPath(), {2, 4}));
        QVERIFY_THROWS_EXCEPTION(ArchiveError, card_deletion::deleteCards(albumPath(), {0}));
        QCOMPARE(stateOnDisk(), before);
    }

    // An attachment copy goes with the last card that names it, in any album of the folder.
    void attachmentCopyGoesWithTheLastCardNamingIt_data()
    {
        QTest::addColumn<QString>("namedByAnotherCard"); // "" none, "same" album, "other" album
        QTest::addColumn<bool>("removed");

        QTest::newRow("named by no other card") << "" << true;
        QTest::newRow("named by another card of the album") << "same" << false;
        QTest::newRow("named by a card of another album") << "other" << false;
    }

    void attachmentCopyGoesWithTheLastCardNamingIt()
    {
        QFETCH(QString, namedByAnotherCard);
        QFETCH(bool, removed);
        TestProgramFolder folder;
        QList<CardRecord> cards = {fixtures::card(1), fixtures::card(2), fixtures::card(3)};
        cards[1][File02] = QStringLiteral("Ricevuta.pdf");
        if (namedByAnotherCard == QLatin1String("same"))
            cards[2][File01] = QStringLiteral("ricevuta.PDF");
        QByteArray records;
        for (const CardRecord& c : cards)
            records += encodeRecord(c);
        QVERIFY(fixtures::writeFile(albumPath(), records));
        CardRecord other = fixtures::card(9);
        if (namedByAnotherCard == QLatin1String("other"))
            other[File03] = QStringLiteral("C:\\Documenti\\Ricevuta.pdf");
        QVERIFY(fixtures::writeFile(folder.file(QStringLiteral("Ciclisti.alb")), encodeRecord(other)));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("Documenti_Allegati"))));
        const QString copy = folder.file(QStringLiteral("Documenti_Allegati/Ricevuta.pdf"));
        const QString unrelated = folder.file(QStringLiteral("Documenti_Allegati/Altro.pdf"));
        QVERIFY(fixtures::writeFile(copy, "ricevuta"));
        QVERIFY(fixtures::writeFile(unrelated, "altro"));

        const card_deletion::Result r = card_deletion::deleteCards(albumPath(), {2});
        QCOMPARE(r.attachmentNames, QStringList{QStringLiteral("Ricevuta.pdf")});
        const attachment_folder::Removal done =
            attachment_folder::removeUnnamedCopies(folder.path(), r.attachmentNames);

        QCOMPARE(QFileInfo::exists(copy), !removed);
        QCOMPARE(done.removed, removed ? QStringList{QStringLiteral("Ricevuta.pdf")} : QStringList());
        QVERIFY(QFileInfo::exists(unrelated));
    }
};
ALBUMERO_TEST(CardDeletionTest)

#include "CardDeletionTest.moc"
