/*
 * Checks that kit::OneLayoutItems, set as a table view's item delegate, paints exactly what the
 * view paints with its own default delegate. One lambda builds a fresh QTableView over a shared
 * model, applies the row's settings and grabs it as an image, once without a delegate and once
 * with the one-layout delegate. The two images must be equal. The data rows vary alignment,
 * alternating row colours, enabled state, the selected row and layout direction.
 */
#include "gui/kit/OneLayoutItems.h"
#include "support/TestRegistry.h"

#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

// A view drawn with the one-layout items must be the view the style draws, pixel for pixel:
// texts that fit, texts cut short with "...", aligned otherwise, selected, current, in
// alternating rows and in a disabled view.
class OneLayoutItemsTest : public QObject
{
    Q_OBJECT

private slots:
    void drawnAsTheStyleDraws_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("alternating");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<bool>("rightToLeft");
        const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("left, plain") << left << false << true << -1 << false;
        QTest::newRow("left, alternating rows, a row selected") << left << true << true << 2 << false;
        QTest::newRow("right, top") << int(Qt::AlignRight | Qt::AlignTop) << false << true << 1 << false;
        // The centred row also disables the view with alternating colours on, so the disabled
        // palette is compared on both row shades, with row 0 selected.
        QTest::newRow("centred, disabled") << int(Qt::AlignCenter) << true << false << 0 << false;
        // Right to left mirrors the columns of the table, so the delegate must follow the view's
        // layout direction too.
        QTest::newRow("left, right to left") << left << false << true << 1 << true;
    }

    void drawnAsTheStyleDraws()
    {
        QFETCH(int, alignment);
        QFETCH(bool, alternating);
        QFETCH(bool, enabled);
        QFETCH(int, selectedRow);
        QFETCH(bool, rightToLeft);
        const QStringList texts = {
            QStringLiteral("Gianni Rivera"),
            QStringLiteral("Nazionalit\u00e0 & <ruolo> \u20ac 12,50"),
            QStringLiteral("Una descrizione della figurina molto pi\u00f9 lunga della sua colonna, da tagliare"),
            QString(),
            QStringLiteral("  spazi ai lati  "),
            QStringLiteral("WWWWWWWWWWWWWWWWWWWW"),
        };
        QStandardItemModel model(int(texts.size()), 3);
        for (int r = 0; r < texts.size(); ++r)
            for (int c = 0; c < 3; ++c) {
                // Columns 1 and 2 rotate through the same texts: with six texts, row 4 column 2
                // takes texts[(4 + 2) % 6] = texts[0], so every text, the empty one included, also
                // lands in the narrower columns.
                auto* item = new QStandardItem(c == 0 ? texts[r] : texts[(r + c) % texts.size()]);
                item->setTextAlignment(Qt::Alignment(alignment));
                model.setItem(r, c, item);
            }

        // Every setting is applied to a new view inside the lambda, so both grabs start from the
        // same state and only the delegate differs.
        const auto drawn = [&](QAbstractItemDelegate* delegate) {
            QTableView view;
            view.setModel(&model);
            if (delegate)
                view.setItemDelegate(delegate);
            view.setAlternatingRowColors(alternating);
            view.setEnabled(enabled);
            view.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            view.setWordWrap(false);
            // Fixed row height, column widths and view size give both grabs the same geometry; the
            // 90- and 60-pixel columns leave little room, so the longer texts are cut short.
            view.verticalHeader()->setDefaultSectionSize(21);
            view.setColumnWidth(0, 160);
            view.setColumnWidth(1, 90);
            view.setColumnWidth(2, 60);
            view.resize(360, 200);
            // The current index is set before the selection, so a focused cell shows in every row
            // of data, selected or not.
            view.setCurrentIndex(model.index(1, 1));
            if (selectedRow >= 0)
                view.selectRow(selectedRow);
            return view.grab().toImage();
        };
        const QImage byStyle = drawn(nullptr);
        kit::OneLayoutItems oneLayout;
        const QImage byOneLayout = drawn(&oneLayout);
        // Two null images would compare equal, so a failed grab is ruled out before the
        // comparison.
        QVERIFY(!byStyle.isNull());
        QCOMPARE(byOneLayout, byStyle);
    }
};

ALBUMERO_TEST(OneLayoutItemsTest)
#include "OneLayoutItemsTest.moc"
