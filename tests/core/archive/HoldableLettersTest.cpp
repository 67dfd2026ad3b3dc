/*
 * Checks cp1252::holdable, which replaces each character Windows-1252 lacks with its nearest held
 * letter, or with '?' when there is none, and leaves held characters as they are. save_rules
 * applies the same turn to a card and lists the fields it changed. The search side,
 * card_search::Criteria over the archive and cp1252::Pattern over text, applies it to the
 * criterion, so a letter typed as written finds the card stored with its replacement.
 */
#include "core/archive/CardArchive.h"
#include "core/archive/Cp1252.h"
#include "core/archive/SaveRules.h"
#include "core/lists/CardSearch.h"
#include "core/lists/SummaryLine.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QTest>

// Letters the archive cannot hold turn into the letters a reader takes them for, and what
// is stored, looked for and reported all go through the same turn.
class HoldableLettersTest : public QObject
{
    Q_OBJECT

private slots:
    void nearestLetter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held");

        QTest::newRow("decomposing letters") << QStringLiteral("Luka Modri\u0107, \u00C7alhano\u011Flu, Szcz\u0119sny")
                                             << QStringLiteral("Luka Modric, \u00C7alhanoglu, Szczesny");
        // Ł, Đ, ı, ħ and ŧ are letters of their own, not a base letter plus an accent, yet each
        // still gets a plain letter.
        QTest::newRow("letters without a decomposition")
            << QStringLiteral("B\u0142aszczykowski \u0141 \u0110uri\u010Di\u0107 \u0111 \u0131 \u0127 \u0167 \u0126")
            << QStringLiteral("Blaszczykowski L Duricic d i h t H");
        // ǖ keeps its diaeresis as ü, which Windows-1252 has, while ệ becomes plain e rather than
        // ê.
        QTest::newRow("the nearest held letter keeps an accent the code page has")
            << QStringLiteral("\u01D6 \u1EC7") << QStringLiteral("\u00FC e");
        QTest::newRow("Romanian comma below")
            << QStringLiteral("\u0218tefan \u021Biriac") << QStringLiteral("Stefan tiriac");
        QTest::newRow("held characters stay, the euro sign included")
            << QStringLiteral("Citt\u00E0 \u20AC \u0153 \u00DF \u00F1")
            << QStringLiteral("Citt\u00E0 \u20AC \u0153 \u00DF \u00F1");
        QTest::newRow("hyphen and minus signs") << QStringLiteral("1\u20102 \u22123") << QStringLiteral("1-2 -3");
        // The ideograph, the emoji and the Greek omega each give one '?', the emoji although it is
        // two UTF-16 units.
        QTest::newRow("no letter near: one ? a character")
            << QStringLiteral("a\u4E2Db\U0001F600c\u03A9") << QStringLiteral("a?b?c?");
        // Windows-1252 leaves bytes 0x81 and 0x9D unassigned, yet U+0081 and U+009D are kept, and
        // the round trip below shows they are stored as they read.
        QTest::newRow("unassigned bytes' controls stay")
            << QStringLiteral("x\u0081\u009Dy") << QStringLiteral("x\u0081\u009Dy");
    }

    void nearestLetter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, held);
        QCOMPARE(cp1252::holdable(typed), held);
        // What comes out is stored exactly as it reads.
        QCOMPARE(card::fromWindows1252(card::toWindows1252(held)), held);
    }

    void substitutionsNameEachChangedField()
    {
        card::CardRecord r = fixtures::card(1);
        r[card::Denominazione] = QStringLiteral("Luka Modri\u0107");
        r[card::Desc02] = QStringLiteral("Ricevuta di \u0141\u00F3d\u017A");
        const std::vector<save_rules::Substitution> changed = save_rules::letterSubstitutions(r);
        // Only fields whose text changes are listed: here Denominazione (ć) and Desc02 (Ł and ź,
        // while ó is held), in that order.
        QCOMPARE(changed.size(), std::size_t(2));
        QCOMPARE(changed[0].field, card::Denominazione);
        QCOMPARE(changed[0].stored, QStringLiteral("Luka Modric"));
        QCOMPARE(changed[1].field, card::Desc02);
        QCOMPARE(changed[1].stored, QStringLiteral("Ricevuta di L\u00F3dz"));
        // After withHoldableLetters every field is already holdable, so a second pass changes
        // nothing.
        QVERIFY(save_rules::letterSubstitutions(save_rules::withHoldableLetters(r)).empty());
    }

    // A criterion with a letter the code page lacks finds the card stored with its nearest
    // letter, in the search and in the find in list alike.
    void lookingForALetterFindsItsNearest_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<bool>("found");
        QTest::newRow("as typed on a Croatian keyboard") << QStringLiteral("Modri\u0107") << true;
        QTest::newRow("as stored") << QStringLiteral("modric") << true;
        QTest::newRow("another name") << QStringLiteral("Mandzuki\u0107") << false;
    }

    void lookingForALetterFindsItsNearest()
    {
        QFETCH(QString, criterion);
        QFETCH(bool, found);
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Croazia.alb"));
        {
            card::CardRecord r = fixtures::card(1);
            // The name is stored as the save rules would store it: "Luka Modric".
            r[card::Denominazione] = cp1252::holdable(QStringLiteral("Luka Modri\u0107"));
            CardArchive(path).append(save_rules::withHoldableLetters(r));
        }
        std::array<QString, card_search::kCriteriaCount> typed;
        // Only the first criterion is filled; the others stay empty.
        typed[0] = criterion;
        summary::LineList lines;
        const card_search::Criteria criteria(typed);
        card_search::collectLines(
            path, [&](const char* record) { return criteria.matches(record); }, lines);
        QCOMPARE(lines.size() == 1, found);
        // The same criterion is checked directly against the stored text, and "modric" in lower
        // case matching shows the comparison ignores case.
        QCOMPARE(cp1252::Pattern(criterion).foundIn("Luka Modric"), found);
    }
};
ALBUMERO_TEST(HoldableLettersTest)

#include "HoldableLettersTest.moc"
