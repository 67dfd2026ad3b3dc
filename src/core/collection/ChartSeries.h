#pragma once

#include "core/collection/ArchiveFacts.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the two charts of the collection's statistics show, worked out without a chart library:
// the value by team and the cards by year of issue.
namespace collection {

struct Bar
{
    QString label; // the team, "(non indicata)" for cards without one, "Altre" for the rest together
    double value = 0;
};

// Value by team: the ten teams of the highest value, largest first, then the others together as
// "Altre". The scale ends at `axisMax`: the largest bar, or, when it is more than kOutlierRatio
// times the next, one and a half times the next, so that one card worth a hundred times the
// rest does not flatten every other bar; that bar then runs past the scale (`cut`) and its
// label says its value ("Juventus (1.500 €)").
struct TeamValueChart
{
    QList<Bar> bars;
    double axisMax = 0;
    bool cut = false; // the first bar runs past the scale
};
constexpr double kOutlierRatio = 4.0;
TeamValueChart teamValueChart(const QList<facts::Tally>& byTeam);

// Cards by year of issue, years in order ("?" for cards without one), and which of them are
// named under the axis: every year when `labelsThatFit` or fewer, else every second, third...
struct YearChart
{
    QStringList years;
    QList<int> counts;
    int labelStep = 1;
    int most = 0;
};
YearChart yearChart(const QList<facts::Tally>& byYear, int labelsThatFit = 8);

} // namespace collection
