/*
 * Checks the bar series built from per-team value tallies and the year series built from per-year
 * card counts, comparing them as plain lists instead of drawing anything. The helpers turn
 * name/cents pairs into tallies and a chart's bars into "label=value" strings. The data-driven
 * test sends each row through teamValueChart and checks the bars, the axis maximum and the cut
 * flag. The year test builds its own tallies in descending year order.
 */
#include "support/TestRegistry.h"

#include "core/collection/ChartSeries.h"

#include <QTest>

using namespace collection;

namespace {

// Only text and cents are set, so each tally's count keeps its default.
QList<facts::Tally> tallies(const QList<std::pair<const char*, qint64>>& teams)
{
    QList<facts::Tally> out;
    for (const auto& [name, cents] : teams) {
        facts::Tally t;
        t.text = QString::fromUtf8(name);
        t.cents = cents;
        out.append(t);
    }
    return out;
}

QStringList labels(const TeamValueChart& chart)
{
    QStringList out;
    for (const Bar& b : chart.bars)
        out.append(QStringLiteral("%1=%2").arg(b.label).arg(b.value));
    return out;
}

} // namespace

// Registers the list type so that QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(QList<facts::Tally>)

// The charts' series and scale, without a chart library.
class ChartSeriesTest : public QObject
{
    Q_OBJECT

private slots:
    void valueByTeam_data()
    {
        QTest::addColumn<QList<facts::Tally>>("teams");
        QTest::addColumn<QStringList>("bars");
        QTest::addColumn<double>("axisMax");
        QTest::addColumn<bool>("cut");

        QTest::newRow("none") << QList<facts::Tally>{} << QStringList{} << 0.0 << false;
        // Bars are in euros, so 1200 cents becomes 12, and the team with no name gets a label of
        // its own.
        QTest::newRow("largest first, no team named")
            << tallies({{"Milan", 500}, {"", 1200}, {"Inter", 900}})
            << QStringList{"(non indicata)=12", "Inter=9", "Milan=5"} << 12.0 << false;
        // Teams K and L (200 + 100 cents) fold into one Altre bar of 3.
        QTest::newRow("ten named, the rest as Altre")
            << tallies({{"A", 1200}, {"B", 1100}, {"C", 1000}, {"D", 900}, {"E", 800}, {"F", 700}, {"G", 600},
                        {"H", 500}, {"I", 400}, {"J", 300}, {"K", 200}, {"L", 100}})
            << QStringList{"A=12", "B=11", "C=10", "D=9", "E=8", "F=7", "G=6", "H=5", "I=4", "J=3", "Altre=3"}
            << 12.0 << false;
        // Juventus's 1500 dwarfs the rest, so the axis stops at 22.5, one and a half times Inter's
        // 15. The chart is marked cut, and the clipped bar's label carries its full value.
        QTest::newRow("one card worth a hundred times the rest")
            << tallies({{"Juventus", 150000}, {"Inter", 1500}, {"Milan", 1000}})
            << QStringList{"Juventus (1.500 \u20AC)=1500", "Inter=15", "Milan=10"} << 22.5 << true;
        // A ratio of four keeps the axis at the largest bar.
        QTest::newRow("four times is still on the scale")
            << tallies({{"Juventus", 4000}, {"Inter", 1000}}) << QStringList{"Juventus=40", "Inter=10"} << 40.0
            << false;
    }

    void valueByTeam()
    {
        QFETCH(QList<facts::Tally>, teams);
        QFETCH(QStringList, bars);
        QFETCH(double, axisMax);
        QFETCH(bool, cut);
        const TeamValueChart chart = teamValueChart(teams);
        QCOMPARE(labels(chart), bars);
        QCOMPARE(chart.axisMax, axisMax);
        QCOMPARE(chart.cut, cut);
    }

    void yearsInOrderAndLabelsThatFit()
    {
        QList<facts::Tally> years;
        // The 22 years from 1990 to 2011 are given newest first, each with a count of the year
        // minus 1980, so 1990 holds 10 and 2011 holds 31.
        for (int y = 2011; y >= 1990; --y) {
            facts::Tally t;
            t.text = QString::number(y);
            t.count = y - 1980;
            years.append(t);
        }
        // With the yearless entry there are 23 columns, and 23 over 8 fitting labels rounds up to
        // a step of 3.
        years.append({QString(), 3});
        const YearChart chart = yearChart(years);
        QCOMPARE(chart.years.first(), u"?"); // cards without a year come first
        QCOMPARE(chart.years.at(1), u"1990");
        QCOMPARE(chart.years.last(), u"2011");
        QCOMPARE(chart.counts.at(1), 10);
        QCOMPARE(chart.most, 31);
        QCOMPARE(chart.labelStep, 3); // 23 years, 8 labels fit
    }
};

ALBUMERO_TEST(ChartSeriesTest)

#include "ChartSeriesTest.moc"
