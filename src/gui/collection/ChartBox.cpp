/*
 * Builds one chart on a statistics page and draws into it the series the core prepared: team
 * values as horizontal bars, or cards by year as vertical bars. Each draw first empties the chart
 * of its previous series and axes, so the page can redraw the same box whenever its data changes.
 * Saving and printing both go through render(), which puts the title on the chart only while it
 * draws and then takes it off again, so on screen the page's own caption stays the only title.
 */
#include "gui/collection/ChartBox.h"

#include "core/system/ProgramFolder.h"
#include "gui/collection/AlbumContents.h"
#include "gui/collection/ChosenFile.h"
#include "gui/collection/CollectionPage.h"
#include "gui/collection/CollectionStyle.h"
#include "gui/kit/FileDialogs.h"
#include "gui/kit/Notices.h"
#include "gui/kit/PrintSeam.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHorizontalBarSeries>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>

#include <algorithm>

using collection_style::textFont;

ChartBox::ChartBox(CollectionPage* page, const QString& name, const QRect& rect, const QString& title,
                   const QString& suffix)
    : QObject(page), m_page(page), m_title(title), m_suffix(suffix)
{
    // The title stands over the chart, with the chart's commands at its right; the chart
    // itself carries it only when it is saved or printed.
    collection_style::caption(page, QStringLiteral("lblGrafico") + name,
                              {rect.x(), rect.y() + 2, rect.width() - 210, 20}, title);
    // Both buttons are 100 wide with a 4-pixel gap, inside the 210 pixels the caption leaves free:
    // for a rect at x 0 and width 900 (right() 899), "Salva PNG" spans 696 to 795 and "Stampa"
    // spans 800 to 899.
    QPushButton* save =
        page->button(QStringLiteral("btnSalvaGrafico") + name, {rect.right() - 203, rect.y(), 100, 24},
                     QStringLiteral("Salva PNG"), QStringLiteral("Salva il grafico come immagine PNG."));
    QPushButton* print =
        page->button(QStringLiteral("btnStampaGrafico") + name, {rect.right() - 99, rect.y(), 100, 24},
                     QStringLiteral("Stampa"), QStringLiteral("Stampa il grafico su un foglio A4."));
    m_view = new QChartView(page);
    m_view->setObjectName(QStringLiteral("cht") + name);
    // The view starts 28 pixels down, under the 24-pixel row of buttons, and takes the rest of the
    // rect.
    m_view->setGeometry(rect.adjusted(0, 28, 0, 0));
    m_view->setRenderHint(QPainter::Antialiasing);
    // Each chart holds a single bar set, so a legend would only repeat the title.
    m_view->chart()->legend()->hide();
    m_view->chart()->setMargins(QMargins(2, 2, 2, 2));
    m_view->chart()->setBackgroundRoundness(0);
    connect(save, &QPushButton::clicked, this, &ChartBox::save);
    connect(print, &QPushButton::clicked, this, &ChartBox::print);
}

void ChartBox::clear()
{
    // Each draw calls this before adding its own series and axes, so no axis of the previous chart
    // stays on beside the new ones.
    QChart* chart = m_view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
}

void ChartBox::drawTeamValues(const collection::TeamValueChart& teams)
{
    // Labels and values are taken in the core's order, largest first, and reversed below.
    QStringList names;
    QList<qreal> euros;
    for (const collection::Bar& bar : teams.bars) {
        names.append(bar.label);
        euros.append(bar.value);
    }
    // Horizontal bars are drawn from the bottom up: the largest goes last, to the top.
    std::reverse(names.begin(), names.end());
    std::reverse(euros.begin(), euros.end());
    auto* values = new QBarSet(QStringLiteral("Valore (\u20ac)"));
    values->append(euros);
    values->setColor(QColor::fromRgb(0x2B72C2));
    auto* series = new QHorizontalBarSeries;
    series->setObjectName(QStringLiteral("serValorePerSquadra"));
    series->append(values);
    // Each bar says its value.
    series->setLabelsVisible(true);
    // "@value" is replaced by the bar's own value in each label.
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    values->setLabelColor(Qt::white);
    clear();
    QChart* chart = m_view->chart();
    chart->addSeries(series);
    auto* teamAxis = new QBarCategoryAxis;
    teamAxis->append(names);
    teamAxis->setLabelsFont(textFont(10));
    teamAxis->setTruncateLabels(false); // a team's name is what the bar is about
    chart->addAxis(teamAxis, Qt::AlignLeft);
    series->attachAxis(teamAxis);
    auto* valueAxis = new QValueAxis;
    valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(valueAxis, Qt::AlignBottom);
    series->attachAxis(valueAxis);
    // A scale cut short for an outlier ends where the core says; any other is rounded.
    valueAxis->setRange(0, std::max(1.0, teams.axisMax));
    // Nice numbers could stretch the range past axisMax, so a cut scale keeps exactly the end the
    // core chose.
    if (!teams.cut)
        valueAxis->applyNiceNumbers();
}

void ChartBox::drawYears(const collection::YearChart& years)
{
    auto* counts = new QBarSet(QStringLiteral("Figurine"));
    // One bar for each count, in the core's order, which matches years.years index by index.
    for (int count : years.counts)
        *counts << count;
    counts->setColor(QColor::fromRgb(0x3C9A46));
    auto* series = new QBarSeries;
    series->setObjectName(QStringLiteral("serFigurinePerAnno"));
    series->append(counts);
    clear();
    QChart* chart = m_view->chart();
    chart->addSeries(series);
    // The bars stand at 0, 1, 2, ... on a numeric axis that names a year under some of them:
    // every year when they fit side by side, else every second, third, ... year, so the
    // labels never shrink to "...".
    auto* yearAxis = new QCategoryAxis;
    yearAxis->setObjectName(QStringLiteral("axsAnni"));
    yearAxis->setLabelsFont(textFont(10));
    yearAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Running from -0.5 to n-0.5 centres bar i on value i: 3 years give -0.5 to 2.5, with bars at
    // 0, 1 and 2. With no years, max(1, 0) still leaves a range of -0.5 to 0.5.
    yearAxis->setStartValue(-0.5);
    yearAxis->setRange(-0.5, std::max<qsizetype>(1, years.years.size()) - 0.5);
    yearAxis->setGridLineVisible(false);
    // With 10 years and a labelStep of 3, the years at bars 0, 3, 6 and 9 are named.
    for (int i = 0; i < years.years.size(); i += years.labelStep)
        yearAxis->append(years.years.at(i), i);
    chart->addAxis(yearAxis, Qt::AlignBottom);
    series->attachAxis(yearAxis);
    auto* countAxis = new QValueAxis;
    countAxis->setLabelFormat(QStringLiteral("%d"));
    // At least 1, so an album with no counted cards still has a range to draw.
    countAxis->setRange(0, std::max(1, years.most));
    chart->addAxis(countAxis, Qt::AlignLeft);
    series->attachAxis(countAxis);
    countAxis->applyNiceNumbers();
}

void ChartBox::render(QPainter& painter, const QRectF& target)
{
    QChart* chart = m_view->chart();
    // The layout is activated after the title is set so the plot shrinks to make room for it, and
    // again after it is removed so the screen gets its full area back.
    chart->setTitleFont(kit::pixelFont(QStringLiteral("Verdana"), 13, true));
    chart->setTitle(m_title);
    if (chart->layout())
        chart->layout()->activate(); // room for the title before drawing
    // The whole viewport is scaled into `target`, whatever that target's size.
    m_view->render(&painter, target, m_view->viewport()->rect());
    chart->setTitle(QString());
    if (chart->layout())
        chart->layout()->activate();
}

void ChartBox::save()
{
    const AlbumContents& album = m_page->album();
    // The name joins the archive's name and the chart's suffix, as "Nome - valore per
    // squadra.png".
    const QString suggested = program_folder::file(QStringLiteral("%1 - %2.png").arg(album.archiveName, m_suffix));
    const QString path =
        file_dialogs::saveFile(m_page->window(), QStringLiteral("Salva il grafico"),
                               QStringLiteral("Immagini PNG (*.png)"), QStringLiteral("png"), suggested);
    // An empty path means no file was chosen, and nothing is written.
    if (path.isEmpty())
        return;
    // Drawn at twice the size on screen, so the picture stays sharp when printed or enlarged.
    QImage image(m_view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are not initialised, so the image is filled white before the chart is
    // drawn onto it.
    image.fill(Qt::white);
    {
        // The painter closes at the end of this block, so the drawing is finished before the image
        // is encoded.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        render(p, QRectF(image.rect()));
    }
    QByteArray bytes;
    {
        // The PNG is encoded in memory so that chosen_file::write can write it whole or not at
        // all, and can refuse the archive's own path.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    chosen_file::write(m_page->window(), path, bytes, album.archivePath,
                       QStringLiteral("Il grafico non \u00e8 stato salvato: il file non pu\u00f2 essere scritto."));
}

void ChartBox::print()
{
    // An A4 landscape page with 15 mm margins is offered as the starting layout.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                             QPageLayout::Millimeter);
    const std::unique_ptr<QPrinter> printer = print_seam::askPrinter(m_page->window(), layout);
    if (!printer)
        return;
    QPainter p;
    if (!p.begin(printer.get())) {
        notices::errorReport(m_page->window(), chosen_file::printFailed());
        return;
    }
    // The paint rectangle is in device pixels. The painter's origin is already the corner of the
    // printable area, so only its size is kept.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect area(0, 0, page.width(), page.height());
    p.setPen(QColor::fromRgba(kit::kCaptionNavy));
    QFont title(QStringLiteral("Verdana"));
    title.setPointSize(14);
    title.setBold(true);
    p.setFont(title);
    // At 600 dpi the band is 300 device pixels high.
    const int band = printer->resolution() / 2; // half an inch for the album's name
    p.drawText(QRect(0, 0, area.width(), band), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Album \"%1\"").arg(m_page->album().archiveName));
    // Fitted to the page, keeping the chart's proportions.
    QSize size = m_view->size();
    // For example, a view of 900x500 fitted into 4000x2500 becomes 4000x2222, limited by the
    // width.
    size.scale(area.width(), area.height() - band, Qt::KeepAspectRatio);
    render(p, QRectF(QPointF(0, band), QSizeF(size)));
    // Ending the painter finishes the page and sends the job.
    p.end();
}
