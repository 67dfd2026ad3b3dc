#pragma once

#include "core/collection/ChartSeries.h"

#include <QObject>
#include <QRect>
#include <QString>

class CollectionPage;
class QChartView;
class QPainter;

// One chart of the statistics page with its title and its commands, "Salva PNG" and "Stampa".
// It draws what the core worked out (collection::teamValueChart, collection::yearChart) and
// nothing more: the bars, their order and the scale come from there. Its controls are the
// page's own ("lblGrafico<name>", "btnSalvaGrafico<name>", "btnStampaGrafico<name>",
// "cht<name>"), so that each follows the window's growth by its own share.
class ChartBox : public QObject
{
    Q_OBJECT
public:
    // `rect` holds the title row and the chart below it; `suffix` ends the name suggested for
    // the saved picture ("valore per squadra").
    ChartBox(CollectionPage* page, const QString& name, const QRect& rect, const QString& title,
             const QString& suffix);

    QChartView* view() const { return m_view; }

    // Value by team, horizontal bars with their values, the largest at the top.
    void drawTeamValues(const collection::TeamValueChart& teams);
    // Cards by year of issue, a year named under every labelStep-th bar.
    void drawYears(const collection::YearChart& years);

    void save();
    void print();

private:
    void clear();
    // Draws the chart into `target` with its title, which the page shows above it instead.
    void render(QPainter& painter, const QRectF& target);

    CollectionPage* m_page;
    QString m_title;
    QString m_suffix;
    QChartView* m_view = nullptr;
};
