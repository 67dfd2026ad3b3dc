#include "gui/editor/CardNavigation.h"
#include "support/TestRegistry.h"

#include <QTest>

using card_navigation::Move;

Q_DECLARE_METATYPE(Move)

// Which card each navigation button shows, and which card the sheet shows after a deletion,
// worked out apart from the window.
class CardNavigationTest : public QObject
{
    Q_OBJECT

private slots:
    // `current` is the number on the sheet (0: a new card); `position` where the move goes (0:
    // nowhere), and `emptyAlbum` whether the collector is told the album holds no card.
    void destination_data()
    {
        QTest::addColumn<Move>("move");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("emptyAlbum");

        // An empty album: every move from a new card says so; so does Next from a card an
        // empty album no longer holds. Previous from the first card does not look.
        QTest::newRow("empty, first") << Move::First << 0 << 0 << 0 << true;
        QTest::newRow("empty, previous") << Move::Previous << 0 << 0 << 0 << true;
        QTest::newRow("empty, next") << Move::Next << 0 << 0 << 0 << true;
        QTest::newRow("empty, last") << Move::Last << 0 << 0 << 0 << true;
        QTest::newRow("empty, next from card 3") << Move::Next << 3 << 0 << 0 << true;
        QTest::newRow("empty, previous from card 1") << Move::Previous << 1 << 0 << 0 << false;

        // Three cards, from a new card: Previous and Next both start at the first.
        QTest::newRow("new, first") << Move::First << 0 << 3 << 1 << false;
        QTest::newRow("new, previous") << Move::Previous << 0 << 3 << 1 << false;
        QTest::newRow("new, next") << Move::Next << 0 << 3 << 1 << false;
        QTest::newRow("new, last") << Move::Last << 0 << 3 << 3 << false;

        // Three cards, at the ends and between them.
        QTest::newRow("card 1, previous") << Move::Previous << 1 << 3 << 0 << false;
        QTest::newRow("card 1, first") << Move::First << 1 << 3 << 1 << false;
        QTest::newRow("card 1, next") << Move::Next << 1 << 3 << 2 << false;
        QTest::newRow("card 2, previous") << Move::Previous << 2 << 3 << 1 << false;
        QTest::newRow("card 2, next") << Move::Next << 2 << 3 << 3 << false;
        QTest::newRow("card 2, first") << Move::First << 2 << 3 << 1 << false;
        QTest::newRow("card 2, last") << Move::Last << 2 << 3 << 3 << false;
        QTest::newRow("card 3, previous") << Move::Previous << 3 << 3 << 2 << false;
        QTest::newRow("card 3, next") << Move::Next << 3 << 3 << 0 << false;
        QTest::newRow("card 3, last") << Move::Last << 3 << 3 << 3 << false;

        // One card: the first is the last.
        QTest::newRow("one card, next") << Move::Next << 1 << 1 << 0 << false;
        QTest::newRow("one card, last") << Move::Last << 1 << 1 << 1 << false;

        // The album shrank under the sheet (another workstation deleted cards): Next goes
        // nowhere, First and Last go to the album's ends, and so does Previous, to the last card
        // (one past the end as well as further).
        QTest::newRow("past the end, next") << Move::Next << 7 << 3 << 0 << false;
        QTest::newRow("past the end, first") << Move::First << 7 << 3 << 1 << false;
        QTest::newRow("past the end, last") << Move::Last << 7 << 3 << 3 << false;
        QTest::newRow("past the end, previous") << Move::Previous << 7 << 3 << 3 << false;
        QTest::newRow("one past the end, previous") << Move::Previous << 4 << 3 << 3 << false;
        QTest::newRow("past the end of one card, previous") << Move::Previous << 5 << 1 << 1 << false;
        QTest::newRow("past the end, previous, empty") << Move::Previous << 7 << 0 << 0 << true;
    }
    void destination()
    {
        QFETCH(Move, move);
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(int, position);
        QFETCH(bool, emptyAlbum);
        const card_navigation::Destination to = card_navigation::destination(move, current, count);
        QCOMPARE(to.position, position);
        QCOMPARE(to.emptyAlbum, emptyAlbum);
    }

    // The card that took the deleted one's number, or the new last card, or none.
    void afterDeletion_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("shown");
        QTest::newRow("first of three") << 1 << 2 << 1;
        QTest::newRow("middle of three") << 2 << 2 << 2;
        QTest::newRow("last of three") << 3 << 2 << 2;
        QTest::newRow("the only card") << 1 << 0 << 0;
        QTest::newRow("others deleted meanwhile") << 5 << 2 << 2;
    }
    void afterDeletion()
    {
        QFETCH(int, deleted);
        QFETCH(int, remaining);
        QFETCH(int, shown);
        QCOMPARE(card_navigation::afterDeletion(deleted, remaining), shown);
    }
};

ALBUMERO_TEST(CardNavigationTest)
#include "CardNavigationTest.moc"
