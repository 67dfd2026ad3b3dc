/*
 * Exercises the stickers module against a real album archive: previewing typed packets, filling a
 * sticker's card, recording packets and recording swaps. Each test creates a TestProgramFolder and
 * builds the album with makeAlbum (cards, checklist and a fixed year). It then reads the album
 * back through readAlbum, which scans the archive and derives a stickers::Album from that scan,
 * and calls the function under test. storedCards and copiesTaken read the results back from the
 * archive and from the copies folder. The testing switches set in init or by a test are reset in
 * cleanup after every test.
 */
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include "core/archive/CardArchive.h"
#include "core/collection/AlbumScan.h"
#include "core/copies/AlbumCopies.h"
#include "core/copies/LastOperation.h"
#include "core/stickers/Stickers.h"
#include "core/system/FileSafety.h"
#include "core/system/ProgramFolder.h"

#include <QDir>
#include <QTest>

using collection::Counted;

namespace {

// Every helper works on this one album, resolved inside the program folder; each test creates its
// TestProgramFolder before calling any helper.
QString albumPath()
{
    return program_folder::file(QStringLiteral("Calciatori.alb"));
}

// Turns a numbering text into a Numbering; qFatal aborts the whole test run when the text does not
// parse.
collection::Numbering numbering(const QString& line)
{
    const std::optional<collection::Numbering> n = collection::Numbering::parse(line);
    if (!n)
        qFatal("not a numbering: %s", qPrintable(line));
    return *n;
}

// The album of the tests: positions 1-10 and X1-X3; its cards hold the positions given, in
// order (card n is fixture card n with that position); the checklist names 1-8 and X1-X3 (9
// and 10 are not in it), and the year is a fixed value.
void makeAlbum(const QStringList& held)
{
    CardArchive archive(albumPath());
    for (int i = 0; i < held.size(); ++i) {
        // Card n starts as fixture card n with only its position replaced, so card numbers in the
        // archive follow the order of held.
        card::CardRecord c = fixtures::card(i + 1);
        c[card::Periodo] = held[i];
        archive.append(c);
    }
    archive.close();
    std::vector<card::CardRecord> rows;
    for (const char* p : {"1", "2", "3", "4", "5", "6", "7", "8", "X1", "X2", "X3"}) {
        card::CardRecord r;
        r[card::Periodo] = p;
        r[card::Denominazione] = QStringLiteral("Giocatore %1").arg(p);
        r[card::Tipologia] = QStringLiteral("Inter");
        r[card::Paese] = QStringLiteral("Argentina");
        r[card::Sicurezza] = QStringLiteral("Attaccante");
        rows.push_back(r);
    }
    // The checklist is keyed by the Periodo field and carries the five listed fields for each of
    // the eleven rows.
    QVERIFY(collection::writeChecklistFile(
        albumPath(), collection::checklistOf(rows, card::Periodo,
                                             {card::Periodo, card::Denominazione, card::Tipologia, card::Paese,
                                              card::Sicurezza})
                         .checklist));
    // The fixed year is what fills Anno in stickerCard, which is why Anno is not among the lacking
    // fields while this value is saved.
    QVERIFY(column_match::saveFixedValues(albumPath(), {{card::Anno, "2026"}}));
}

// planSwap needs the scan as well as the album, so both are kept from one read.
struct Read
{
    collection::AlbumScan scan;
    stickers::Album album;
};

Read readAlbum()
{
    Read r;
    r.scan = collection::scanAlbum(albumPath());
    // "1-10, X1-X3" gives thirteen positions; a 45 typed in a preview lies outside them and is
    // reported as unknown.
    r.album = stickers::albumOf(albumPath(), numbering("1-10, X1-X3"), r.scan);
    return r;
}

// Parses a list as a collector would type it: "2 x2, 5" gives position 2 counted twice and 5 once.
QList<Counted> positions(const stickers::Album& album, const QString& text)
{
    return collection::readPastedList(text, album.numbering).positions;
}

// The inverse of positions: sorted, runs merged and counts written, so 3, 9 and 10 give "3, 9-10";
// an empty list gives an empty string.
QString compact(const stickers::Album& album, const QList<Counted>& list)
{
    return collection::compactText(album.numbering, list);
}

std::vector<card::CardRecord> storedCards()
{
    std::vector<card::CardRecord> cards;
    CardArchive archive(albumPath(), CardArchive::Mode::Read);
    // Cards are numbered from 1 to count inclusive.
    for (int n = 1; n <= archive.count(); ++n)
        cards.push_back(archive.read(n));
    archive.close();
    return cards;
}

QStringList copiesTaken()
{
    // Each recording is expected to leave exactly one zip copy here, named after the kind of
    // operation.
    return QDir(album_copies::folderOf(albumPath())).entryList({"*.zip"}, QDir::Files);
}

} // namespace

class StickersTest : public QObject
{
    Q_OBJECT

private slots:
    // Sync is off for each test and turned back on in cleanup, which QtTest runs even after a
    // failed check. Cleanup also clears any copy failure a test injected and forgets the album's
    // last operation, so neither reaches the next test.
    void init() { file_safety::setSyncForTesting(false); }
    void cleanup()
    {
        file_safety::setSyncForTesting(true);
        album_copies::setFailureForTesting({});
        last_operation::forget(albumPath());
    }

    // Before anything is written the collector sees which stickers are new, which are doubles
    // and which are no positions of the album, and what a card would lack.
    void packetsPreview_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("doubles");
        QTest::addColumn<QStringList>("unknown");
        QTest::addColumn<int>("stickers");
        QTest::addColumn<int>("lackingCards");

        // The album holds 1, 2 twice and 5.
        QTest::newRow("new ones, one twice") << "3 4 4 X1"
                                             << "3-4, X1"
                                             << "4" << QStringList{} << 4 << 0;
        // Every position typed is already held, so all three stickers are doubles and nothing is
        // fresh.
        QTest::newRow("all held already, with counts") << "1, 2 x2"
                                                       << ""
                                                       << "1, 2 x2" << QStringList{} << 3 << 0;
        // 45 is outside the numbering, so it goes to unknown and is not counted, leaving two
        // stickers.
        QTest::newRow("one per line, a stranger") << "45\n3\n5"
                                                  << "3"
                                                  << "5" << QStringList{"45"} << 2 << 0;
        // The range in words covers 3, 4 and 5; 5 is held, so it is a double.
        QTest::newRow("a range in words") << "dal 3 al 5"
                                          << "3-4"
                                          << "5" << QStringList{} << 3 << 0;
        // 9 and 10 are positions of the numbering but absent from the checklist, so their two
        // cards lack fields; fresh is compacted in position order.
        QTest::newRow("not in the checklist: no name, team or country") << "9 10 3"
                                                                       << "3, 9-10"
                                                                       << "" << QStringList{} << 3 << 2;
        // Nothing typed gives an empty preview that is not recordable.
        QTest::newRow("nothing typed") << ""
                                       << ""
                                       << "" << QStringList{} << 0 << 0;
    }

    void packetsPreview()
    {
        QFETCH(QString, typed);
        QFETCH(QString, fresh);
        QFETCH(QString, doubles);
        QFETCH(QStringList, unknown);
        QFETCH(int, stickers);
        QFETCH(int, lackingCards);
        TestProgramFolder folder;
        makeAlbum({"1", "2", "2", "5"});
        const stickers::Album album = readAlbum().album;

        const stickers::PacketPreview p = stickers::previewPackets(album, typed);
        QCOMPARE(compact(album, p.fresh), fresh);
        QCOMPARE(compact(album, p.doubles), doubles);
        QCOMPARE(p.unknown, unknown);
        QCOMPARE(p.stickers, stickers);
        // One card is prepared per sticker, with unknown entries excluded.
        QCOMPARE(int(p.cards.size()), stickers);
        QCOMPARE(p.lackingCards, lackingCards);
        // Recording is allowed only when there is at least one sticker and no card lacks a
        // required field.
        QCOMPARE(p.recordable(), stickers > 0 && lackingCards == 0);
        if (lackingCards > 0) {
            // Only the fields the checklist would have supplied are missing, since Anno comes from
            // the fixed values; the preview text names those fields and the count of cards
            // affected.
            QCOMPARE(p.lackingFields, (QList<card::Field>{card::Denominazione, card::Tipologia, card::Paese}));
            QVERIFY(stickers::previewText(album, p).contains(
                u"Per 2 figurine mancano campi che l'archivio richiede: Nome giocatore, Squadra, Nazionalit\u00E0."));
        }
    }

    // A sticker's card takes the checklist's fields, the fixed values where the checklist gives
    // none, and its number as position and code.
    void stickerCardIsFilled()
    {
        TestProgramFolder folder;
        makeAlbum({});
        stickers::Album album = readAlbum().album;
        album.fixed.insert(card::Paese, "Italia"); // the checklist's own value wins
        // Stato is absent from the checklist, so the fixed value fills it.
        album.fixed.insert(card::Stato, "Ottimo");

        const card::CardRecord c = stickers::stickerCard(album, "X1");
        QCOMPARE(c[card::Denominazione], u"Giocatore X1");
        QCOMPARE(c[card::Tipologia], u"Inter");
        QCOMPARE(c[card::Paese], u"Argentina");
        QCOMPARE(c[card::Sicurezza], u"Attaccante");
        QCOMPARE(c[card::Anno], u"2026");
        QCOMPARE(c[card::Stato], u"Ottimo");
        QCOMPARE(c[card::Periodo], u"X1");
        // The position fills both Periodo and Catalogo.
        QCOMPARE(c[card::Catalogo], u"X1");
        // Fields given neither by the checklist nor by fixed values take defaults: not for sale
        // and a zero value.
        QCOMPARE(c[card::InVendita], u"No");
        QCOMPARE(c[card::Valore], u"0,00"); // as the editor stores a blank value
        QVERIFY(stickers::lacking(c).isEmpty());

        album.checklist = {};
        // Without a checklist the fixed Catalogo would apply, but Catalogo is now the counting
        // field and takes the position instead.
        album.fixed = {{card::Catalogo, "PAN-2026"}};
        album.countingField = card::Catalogo;
        const card::CardRecord bare = stickers::stickerCard(album, "7");
        QCOMPARE(bare[card::Catalogo], u"7"); // the counting field holds the position
        QCOMPARE(bare[card::Periodo], u"7");
        // Anno is lacking now because the fixed values no longer hold it; Sicurezza, though blank,
        // is not listed.
        QCOMPARE(stickers::lacking(bare),
                 (QList<card::Field>{card::Denominazione, card::Tipologia, card::Paese, card::Anno}));
    }

    // "Registra" appends every sticker in one piece after a copy, which the window can take back;
    // the grid's counts follow.
    void packetsAreRecorded()
    {
        TestProgramFolder folder;
        makeAlbum({"1", "2", "2", "5"});
        const stickers::Album album = readAlbum().album;
        const stickers::PacketPreview p = stickers::previewPackets(album, "3 4 4 X1");

        const stickers::Recorded r = stickers::recordPackets(albumPath(), p);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        // Four cards existed, so the first appended is card 5, and both copies of 4 are appended.
        QCOMPARE(r.firstAppended, 5);
        QCOMPARE(r.appended, 4);
        const std::vector<card::CardRecord> cards = storedCards();
        QCOMPARE(cards.size(), size_t(8));
        QCOMPARE(cards[4], stickers::stickerCard(album, "3"));
        QCOMPARE(cards[5], stickers::stickerCard(album, "4"));
        QCOMPARE(cards[6], stickers::stickerCard(album, "4"));
        QCOMPARE(cards[7], stickers::stickerCard(album, "X1"));

        // One copy is taken for the whole recording, not one per card.
        QCOMPARE(copiesTaken().size(), 1);
        QVERIFY(copiesTaken().first().endsWith(u" pacchetti.zip"));
        const std::optional<last_operation::Entry> last = last_operation::of(albumPath());
        QVERIFY(last);
        // The last operation records the four appended cards, which is what the window uses to
        // take them back.
        QCOMPARE(last->cards, 4);

        const collection::Completion after = readAlbum().album.completion;
        // The held positions after recording are 1, 2, 3, 4, 5 and X1, six in all; copies is
        // indexed from 0, so index 3 is position 4.
        QCOMPARE(after.overall.held, 6);
        QCOMPARE(after.copies.value(3), 2); // position 4
    }

    // A copy that cannot be written stops the recording before any card is written.
    void noCopyNoPackets()
    {
        TestProgramFolder folder;
        makeAlbum({"1"});
        const QByteArray before = fixtures::readFile(albumPath());
        // The injected reason is passed through unchanged, and the archive's bytes are compared
        // whole to show that no card was written.
        album_copies::setFailureForTesting(QStringLiteral("il disco \u00E8 pieno"));
        const stickers::Recorded r =
            stickers::recordPackets(albumPath(), stickers::previewPackets(readAlbum().album, "3"));
        QCOMPARE(r.failure, stickers::Recorded::Failure::CopyNotWritten);
        QCOMPARE(r.reason, u"il disco \u00E8 pieno");
        QCOMPARE(fixtures::readFile(albumPath()), before);
    }

    // For each sticker given, one spare copy goes: the one added last, never a position's only one.
    void swapPlan_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<QString>("counted"); // what the plan gives

        // Cards 1-6 hold 1, 2, 2, 2, 5, 5.
        QTest::newRow("one of three copies") << "2" << QList<int>{4} << "2";
        // Position 2 has three copies on cards 2-4, so giving two removes cards 3 and 4 and keeps
        // card 2; giving 5 removes card 6, the later of 5's two copies.
        QTest::newRow("two and one") << "2 x2, 5" << QList<int>{3, 4, 6} << "2 x2, 5";
        // Only two copies of 2 are spare, so the plan gives two and drops the rest of the request
        // from what it counts.
        QTest::newRow("more than the spare copies") << "2 x5" << QList<int>{3, 4} << "2 x2";
        // A position's only copy is never given.
        QTest::newRow("the only copy") << "1" << QList<int>{} << "";
        // A position that is not held gives nothing.
        QTest::newRow("one not held") << "7" << QList<int>{} << "";
    }

    void swapPlan()
    {
        QFETCH(QString, given);
        QFETCH(QList<int>, deleted);
        QFETCH(QString, counted);
        TestProgramFolder folder;
        makeAlbum({"1", "2", "2", "2", "5", "5"});
        const Read read = readAlbum();
        const stickers::SwapPlan plan =
            stickers::planSwap(read.album, read.scan, positions(read.album, given), positions(read.album, "3"));
        QCOMPARE(plan.deleted, deleted);
        QCOMPARE(compact(read.album, plan.given), counted);
        QCOMPARE(plan.cards.size(), size_t(1));
        QVERIFY(plan.recordable());
    }

    // The copies given go and the stickers received come in, in one piece, after a copy that
    // holds the photos the deletion moves; the photos of the cards after a deleted one follow them.
    void swapIsRecorded()
    {
        TestProgramFolder folder;
        makeAlbum({"1", "2", "2", "2", "5", "5"});
        const QString photos = program_folder::file("Foto_Figurine");
        QVERIFY(QDir().mkpath(photos));
        // A front photo for card 5, the card that becomes number 4 once card 4 is deleted.
        QVERIFY(fixtures::writeFile(photos + "/Calciatori_Foto_A_5.jpg", "fronte 5"));
        const Read read = readAlbum();
        const stickers::SwapPlan plan = stickers::planSwap(read.album, read.scan, positions(read.album, "2"),
                                                           positions(read.album, "3, X1"));
        // The confirmation question lists the given and received stickers with their counts.
        QVERIFY(stickers::swapQuestion(read.album, plan).contains(u"Date (1): 2."));
        QVERIFY(stickers::swapQuestion(read.album, plan).contains(u"Ricevute (2): 3, X1."));
        const std::vector<card::CardRecord> before = storedCards();

        const stickers::Recorded r = stickers::recordSwap(albumPath(), read.album, plan);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        // Card 4 is the last added copy of 2; with five cards left, the two received ones are
        // appended from card 6.
        QCOMPARE(r.deleted, QList<int>{4});
        QCOMPARE(r.firstAppended, 6);
        // Cards 1, 2, 3, 5 and 6 keep their order, now numbered 1 to 5, followed by the new cards.
        const std::vector<card::CardRecord> expected = {before[0], before[1], before[2], before[4], before[5],
                                                        stickers::stickerCard(read.album, "3"),
                                                        stickers::stickerCard(read.album, "X1")};
        QCOMPARE(storedCards(), expected);
        // The photo moved with its card: the file numbered 5 is now under number 4, and the old
        // name is gone.
        QCOMPARE(fixtures::readFile(photos + "/Calciatori_Foto_A_4.jpg"), QByteArray("fronte 5"));
        QVERIFY(!QFile::exists(photos + "/Calciatori_Foto_A_5.jpg"));
        QCOMPARE(copiesTaken().size(), 1);
        QVERIFY(copiesTaken().first().endsWith(u" scambio.zip"));
        // The last operation counts one deleted and two appended cards.
        QCOMPARE(last_operation::of(albumPath())->cards, 3);
    }

    // A swap with nothing given only appends; one with nothing received only deletes.
    void swapOneWay_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("cards");

        // The three held cards plus the two received make five.
        QTest::newRow("received only") << "" << "3, 4" << 5;
        // Giving one of the two copies of 2 deletes card 3, leaving two cards.
        QTest::newRow("given only") << "2" << "" << 2;
    }

    void swapOneWay()
    {
        QFETCH(QString, given);
        QFETCH(QString, received);
        QFETCH(int, cards);
        TestProgramFolder folder;
        makeAlbum({"1", "2", "2"});
        const Read read = readAlbum();
        const stickers::SwapPlan plan = stickers::planSwap(read.album, read.scan, positions(read.album, given),
                                                           positions(read.album, received));
        const stickers::Recorded r = stickers::recordSwap(albumPath(), read.album, plan);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QCOMPARE(int(storedCards().size()), cards);
    }

    // A card planned to go that another workstation changed since the album was read stops the
    // swap: nothing is written.
    void changedCardStopsTheSwap()
    {
        TestProgramFolder folder;
        makeAlbum({"1", "2", "2"});
        const Read read = readAlbum();
        // The plan deletes card 3, the last copy of 2.
        const stickers::SwapPlan plan =
            stickers::planSwap(read.album, read.scan, positions(read.album, "2"), positions(read.album, "3"));
        {
            // A separate writer changes card 3's position after the plan was made, and closes the
            // archive before the swap runs.
            CardArchive archive(albumPath(), CardArchive::Mode::ForWriting);
            card::CardRecord c = archive.read(3);
            c[card::Periodo] = "7";
            archive.rewrite(3, c);
            archive.close();
        }
        // The bytes after that change are the baseline that the refused swap must leave untouched.
        const QByteArray before = fixtures::readFile(albumPath());
        const stickers::Recorded r = stickers::recordSwap(albumPath(), read.album, plan);
        QCOMPARE(r.failure, stickers::Recorded::Failure::Changed);
        QCOMPARE(fixtures::readFile(albumPath()), before);
    }
};

ALBUMERO_TEST(StickersTest)

#include "StickersTest.moc"
