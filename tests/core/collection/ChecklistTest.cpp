#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include "core/archive/ArchiveFolder.h"
#include "core/collection/Checklist.h"
#include "core/collection/FriendLists.h"
#include "core/system/ProgramFolder.h"

#include <QTest>

using namespace collection;

namespace {

card::CardRecord row(const QString& position, const QString& player, const QString& team)
{
    card::CardRecord r;
    r[card::Periodo] = position;
    r[card::Denominazione] = player;
    r[card::Tipologia] = team;
    return r;
}

Checklist checklist(const std::vector<card::CardRecord>& rows)
{
    return checklistOf(rows, card::Periodo, {card::Periodo, card::Denominazione, card::Tipologia}).checklist;
}

Numbering numbering(const QString& line)
{
    const std::optional<Numbering> n = Numbering::parse(line);
    if (!n)
        qFatal("not a numbering: %s", qPrintable(line));
    return *n;
}

} // namespace

class ChecklistTest : public QObject
{
    Q_OBJECT

private slots:
    // One entry per position, in the list's order, keyed as the grid keys positions; a position
    // named twice keeps its first row and is reported, a row without a position is passed over.
    void readFromImportedRows()
    {
        const ChecklistReading r = checklistOf(
            {row("1", "Lautaro", "Inter"), row("x 01", "Scudetto", ""), row("01", "Altro", "Milan"),
             row("  ", "Nessuno", "Roma"), row("104", " Barella ", "Inter")},
            card::Periodo, {card::Denominazione, card::Periodo, card::Tipologia});
        QCOMPARE(r.checklist.size(), 3);
        QCOMPARE(r.checklist.fields, (QList<card::Field>{card::Denominazione, card::Tipologia}));
        QCOMPARE(r.repeated, QStringList{"1"});
        QCOMPARE(r.withoutPosition, 1);
        QVERIFY(r.checklist.find("X1"));
        QCOMPARE(r.checklist.find("1")->values[card::Denominazione], u"Lautaro");
        QCOMPARE(r.checklist.find("104")->values[card::Denominazione], u"Barella");
        QVERIFY(r.checklist.find("104")->values[card::Periodo].isEmpty());
        QCOMPARE(r.checklist.teams(), (QStringList{"Inter"}));
        QCOMPARE(r.checklist.named("1"), u"1 Lautaro");
        QCOMPARE(r.checklist.named("7"), u"7");
    }

    // The side file gives back what was written; a cell's tab or line break cannot split it;
    // a column of no known field and a short line are read as far as they go.
    void sideFileKeepsIt()
    {
        TestProgramFolder folder;
        const QString album = program_folder::file("Calciatori.alb");
        Checklist written = checklist({row("1", "Lautaro\tMartinez", "Inter"), row("X1", "Scudetto\nInterMilan", "")});
        QVERIFY(writeChecklistFile(album, written));
        QCOMPARE(checklistFilePath(album), program_folder::file("Calciatori.elenco"));
        QCOMPARE(fixtures::readFile(checklistFilePath(album)),
                 QByteArray("Posizione in album\tNome giocatore\tSquadra\n1\tLautaro Martinez\tInter\n"
                            "X1\tScudetto InterMilan\t\n"));

        Checklist read;
        QCOMPARE(readChecklistFile(album, read), NumberingRead::Read);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.fields, (QList<card::Field>{card::Denominazione, card::Tipologia}));
        QCOMPARE(read.find("X1")->values[card::Denominazione], u"Scudetto InterMilan");

        QVERIFY(fixtures::writeFile(checklistFilePath(album),
                                    "\xEF\xBB\xBFNumero\tColore\tSquadra\n7\trosso\tMilan\n8\n"));
        QCOMPARE(readChecklistFile(album, read), NumberingRead::Read);
        QCOMPARE(read.fields, QList<card::Field>{card::Tipologia});
        QCOMPARE(read.find("7")->values[card::Tipologia], u"Milan");
        QVERIFY(read.find("8"));

        // An empty checklist removes the file; it goes with the album, like its other side files.
        QVERIFY(writeChecklistFile(album, Checklist()));
        QCOMPARE(readChecklistFile(album, read), NumberingRead::Missing);
        QVERIFY(writeChecklistFile(album, written));
        QVERIFY(fixtures::writeFile(album, {}));
        QVERIFY(archive_folder::removeAlbum(folder.path(), "Calciatori.alb").archiveGone);
        QVERIFY(!QFile::exists(checklistFilePath(album)));
    }

    void numberingProposedFromIt_data()
    {
        QTest::addColumn<QStringList>("positions");
        QTest::addColumn<QString>("numbering");

        QTest::newRow("in order") << QStringList{"1", "2", "3"} << "1-3";
        QTest::newRow("in any order, with letters")
            << QStringList{"X2", "3", "1", "X1", "2", "1A"} << "1-3, 1A, X1-X2";
        QTest::newRow("holes") << QStringList{"1", "2", "5"} << "1-2, 5";
        QTest::newRow("none") << QStringList{} << "";
    }

    void numberingProposedFromIt()
    {
        QFETCH(QStringList, positions);
        QFETCH(QString, numbering);
        std::vector<card::CardRecord> rows;
        for (const QString& p : positions)
            rows.push_back(row(p, "Giocatore", "Squadra"));
        QCOMPARE(numberingOf(checklist(rows)), numbering);
    }

    // Lists grouped by team in the checklist's order of teams, players named, counts kept;
    // positions with no team close the text.
    void listsGroupedByTeam()
    {
        const Numbering n = numbering("1-10");
        const Checklist c = checklist({row("4", "Leao", "Milan"), row("1", "Lautaro", "Inter"),
                                       row("2", "Barella", "Inter"), row("3", "", "Milan"), row("5", "Solo", "")});
        const QList<Counted> positions = {{0, 1}, {1, 2}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {7, 1}};
        QCOMPARE(groupedText(n, c, positions),
                 u"Milan: 3, 4 Leao\nInter: 1 Lautaro, 2 Barella x2\nAltre: 5, 7-8");
    }

    // The grid by team: the teams in the checklist's order, each position where its entry says,
    // the numbering's positions without a team (or outside the checklist) last.
    void gridByTeam()
    {
        const Numbering n = numbering("1-6, X1");
        const Checklist c = checklist({row("4", "Leao", "Milan"), row("1", "Lautaro", "Inter"),
                                       row("2", "Barella", "Inter"), row("3", "", "Milan"), row("5", "Solo", ""),
                                       row("99", "Fuori", "Roma")});
        const QList<TeamSection> sections = teamSections(n, c);
        QCOMPARE(sections.size(), 3);
        QCOMPARE(sections[0].team, u"Milan");
        QCOMPARE(sections[0].positions, (QList<int>{3, 2}));
        QCOMPARE(sections[1].team, u"Inter");
        QCOMPARE(sections[1].positions, (QList<int>{0, 1}));
        QCOMPARE(sections[2].team, u"Altre");
        QCOMPARE(sections[2].positions, (QList<int>{4, 5, 6}));
    }

    // A friend's lists come back at the next opening, the friend used last first; a friend
    // whose lists are both emptied is forgotten.
    void friendListsAreKept()
    {
        TestProgramFolder folder;
        const QString album = program_folder::file("Calciatori.alb");
        QVERIFY(readFriendLists(album).isEmpty());
        QVERIFY(keepFriendLists(album, {"Marco", "1-3", "7 x2"}));
        QVERIFY(keepFriendLists(album, {"Giulia", "", "12"}));
        QVERIFY(keepFriendLists(album, {" marco ", "1-4", "7"}));
        QList<FriendLists> kept = readFriendLists(album);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept[0].name, u"marco");
        QCOMPARE(kept[0].missing, u"1-4");
        QCOMPARE(kept[1].name, u"Giulia");
        QVERIFY(keepFriendLists(album, {"GIULIA", "", ""}));
        QCOMPARE(readFriendLists(album).size(), 1);

        QVERIFY(fixtures::writeFile(friendListsPath(album), "not json"));
        QVERIFY(readFriendLists(album).isEmpty());
    }
};

ALBUMERO_TEST(ChecklistTest)

#include "ChecklistTest.moc"
