/*
 * Checks that the statistics page draws exactly what the core chart functions compute. It builds
 * the page from an AlbumContents whose scan statistics hold only the given team and year tallies.
 * Each data row is also passed through collection::teamValueChart and collection::yearChart. The
 * test then reads the page's "chtSquadre" and "chtAnni" charts and compares their bar values, axis
 * categories and value-axis range with those results. Team bars are compared in reverse order
 * because the horizontal chart stacks the first bar at the bottom.
 */
#include "core/collection/ChartSeries.h"
#include "gui/collection/AlbumContents.h"
#include "gui/collection/StatisticsPage.h"
#include "support/TestRegistry.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QTest>
#include <QValueAxis>

#include <algorithm>

namespace {

// Gives every tally the same number as both count and cents, so the comparison holds whichever of
// the two fields a chart reads; {"Milan", 500} yields count 500 and cents 500.
QList<facts::Tally> tallies(const QList<std::pair<const char*, qint64>>& rows)
{
    QList<facts::Tally> out;
    for (const auto& [text, number] : rows) {
        facts::Tally t;
        t.text = QString::fromUtf8(text);
        t.count = int(number);
        t.cents = number;
        out.append(t);
    }
    return out;
}

// Only the series' first bar set is read, value by value in index order; any further sets are
// ignored by the comparison.
QList<qreal> barValues(QAbstractBarSeries* series)
{
    QList<qreal> out;
    QBarSet* set = series->barSets().value(0);
    for (int i = 0; i < set->count(); ++i)
        out.append(set->at(i));
    return out;
}

} // namespace

// Registration lets the QTest data columns below carry tally lists.
Q_DECLARE_METATYPE(QList<facts::Tally>)

// The statistics page built and shown without the window, from an album's statistics alone:
// the charts draw the core's series as they are, the team bars from the bottom up.
class StatisticsPageTest : public QObject
{
    Q_OBJECT

private slots:
    // The three rows cover a short list that includes an empty team name, one team a hundred times
    // above the next with twenty years, and twelve teams with no years at all.
    void chartsDrawTheCoreSeries_data()
    {
        QTest::addColumn<QList<facts::Tally>>("teams");
        QTest::addColumn<QList<facts::Tally>>("years");

        QList<facts::Tally> manyYears;
        // Years 1990 to 2009 give twenty rows, each with a count of y % 7 + 1, so every count lies
        // between 1 and 7.
        for (int y = 1990; y < 2010; ++y)
            manyYears.append(tallies({{QByteArray::number(y).constData(), y % 7 + 1}}));
        QTest::newRow("a few teams and years")
            << tallies({{"Milan", 500}, {"Inter", 900}, {"", 1200}}) << tallies({{"1994", 3}, {"1990", 1}});
        QTest::newRow("one outlier, twenty years")
            << tallies({{"Juventus", 150000}, {"Inter", 1500}, {"Milan", 1000}}) << manyYears;
        QTest::newRow("twelve teams, the rest as Altre")
            << tallies({{"A", 1200}, {"B", 1100}, {"C", 1000}, {"D", 900}, {"E", 800}, {"F", 700}, {"G", 600},
                        {"H", 500}, {"I", 400}, {"J", 300}, {"K", 200}, {"L", 100}})
            << QList<facts::Tally>{};
    }

    void chartsDrawTheCoreSeries()
    {
        QFETCH(QList<facts::Tally>, teams);
        QFETCH(QList<facts::Tally>, years);
        AlbumContents album;
        album.scan.stats.byTeam = teams;
        album.scan.stats.byYear = years;
        StatisticsPage page(album);
        page.showStatistics();

        const collection::TeamValueChart core = collection::teamValueChart(teams);
        QStringList labels;
        QList<qreal> values;
        // Prepending reverses the core's order, so the core's first bar ends last, where a
        // bottom-up horizontal chart lists it.
        for (const collection::Bar& bar : core.bars) {
            labels.prepend(bar.label);
            values.prepend(bar.value);
        }
        QChart* teamChart = page.findChild<QChartView*>(QStringLiteral("chtSquadre"))->chart();
        auto* teamSeries = qobject_cast<QHorizontalBarSeries*>(teamChart->series().value(0));
        QVERIFY(teamSeries);
        QCOMPARE(barValues(teamSeries), values);
        auto* teamAxis = qobject_cast<QBarCategoryAxis*>(teamChart->axes(Qt::Vertical).value(0));
        QVERIFY(teamAxis);
        QCOMPARE(teamAxis->categories(), labels);
        auto* valueAxis = qobject_cast<QValueAxis*>(teamChart->axes(Qt::Horizontal).value(0));
        QVERIFY(valueAxis);
        QCOMPARE(valueAxis->min(), 0.0);
        // A scale cut for an outlier ends where the core says; any other is rounded up from there.
        if (core.cut)
            QCOMPARE(valueAxis->max(), core.axisMax);
        else
            QVERIFY2(valueAxis->max() >= core.axisMax, qPrintable(QString::number(valueAxis->max())));

        // The year chart is checked against the same core function the page is expected to use,
        // with no scale cut involved.
        const collection::YearChart coreYears = collection::yearChart(years);
        QChart* yearChart = page.findChild<QChartView*>(QStringLiteral("chtAnni"))->chart();
        auto* yearSeries = qobject_cast<QBarSeries*>(yearChart->series().value(0));
        QVERIFY(yearSeries);
        QList<qreal> counts(coreYears.counts.begin(), coreYears.counts.end());
        QCOMPARE(barValues(yearSeries), counts);
        auto* yearAxis = qobject_cast<QCategoryAxis*>(yearChart->axes(Qt::Horizontal).value(0));
        QVERIFY(yearAxis);
        QStringList named;
        // Only every labelStep-th year is expected as a named label, starting from the first; with
        // twenty years and a step of 5, the labels would be the years at indices 0, 5, 10 and 15.
        for (int i = 0; i < coreYears.years.size(); i += coreYears.labelStep)
            named.append(coreYears.years.at(i));
        QCOMPARE(yearAxis->categoriesLabels(), named);
    }
};

ALBUMERO_TEST(StatisticsPageTest)

#include "StatisticsPageTest.moc"
