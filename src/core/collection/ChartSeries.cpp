/*
 * Turns the statistics' tallies by team and by year into the data the two charts draw.
 * teamValueChart orders teams by value, keeps ten by name and sums the rest into "Altre", then
 * picks the scale, shortening it when one bar dwarfs the next. yearChart orders years by their
 * text, counts the cards of each and picks how often the axis is labelled.
 */
#include "core/collection/ChartSeries.h"

#include <QLocale>
#include <algorithm>

namespace collection {

TeamValueChart teamValueChart(const QList<facts::Tally>& byTeam)
{
    constexpr int kNamed = 10;
    QList<facts::Tally> teams = byTeam;
    // Stable, so teams of equal value keep the order byTeam gives them.
    std::stable_sort(teams.begin(), teams.end(),
                     [](const facts::Tally& a, const facts::Tally& b) { return a.cents > b.cents; });
    TeamValueChart chart;
    qint64 others = 0;
    for (int i = 0; i < teams.size(); ++i) {
        if (i < kNamed)
            chart.bars.append({teams.at(i).text.isEmpty() ? QStringLiteral("(non indicata)") : teams.at(i).text,
                               teams.at(i).cents / 100.0});
        else
            others += teams.at(i).cents;
    }
    // "Altre" appears only when there are more than ten teams, even when their sum is zero.
    if (teams.size() > kNamed)
        chart.bars.append({QStringLiteral("Altre"), others / 100.0});
    if (chart.bars.isEmpty())
        return chart;
    // One pass keeps the largest and second largest; a tie for largest makes next equal to
    // largest, so no cut.
    double largest = 0;
    double next = 0;
    for (const Bar& b : std::as_const(chart.bars)) {
        if (b.value > largest) {
            next = largest;
            largest = b.value;
        } else {
            next = std::max(next, b.value);
        }
    }
    chart.axisMax = largest;
    // Bars 100, 20 and 10: 100 is more than 4 times 20, so the scale ends at 30 and the first bar
    // is cut.
    if (next > 0 && largest > kOutlierRatio * next) {
        chart.axisMax = 1.5 * next;
        chart.cut = true;
        // The largest is a named team, never "Altre" (the others are each below the tenth).
        for (Bar& b : chart.bars) {
            if (b.value == largest) {
                // The value is rounded to whole euros with Italian grouping: 1500 shows as
                // "1.500".
                b.label += QStringLiteral(" (%1 \u20AC)").arg(QLocale(QLocale::Italian).toString(qRound64(largest)));
                break;
            }
        }
    }
    return chart;
}

YearChart yearChart(const QList<facts::Tally>& byYear, int labelsThatFit)
{
    QList<facts::Tally> years = byYear;
    std::stable_sort(years.begin(), years.end(),
                     [](const facts::Tally& a, const facts::Tally& b) { return a.text < b.text; });
    YearChart chart;
    for (const facts::Tally& y : std::as_const(years)) {
        chart.years.append(y.text.isEmpty() ? QStringLiteral("?") : y.text);
        chart.counts.append(y.count);
        chart.most = std::max(chart.most, y.count);
    }
    // Ceiling division: 20 years with 8 labels that fit gives (20+7)/8 = 3, so every third year is
    // named.
    chart.labelStep = std::max(1, int((chart.years.size() + labelsThatFit - 1) / labelsThatFit));
    return chart;
}

} // namespace collection
