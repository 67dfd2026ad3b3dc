/*
 * Fills the statistics page of the collection window from the album's statistics: four tiles with
 * counts and values, three sortable tally tables on tabs, a ten-row table of the most valuable
 * cards and two charts. The constructor builds every widget once, and the tiles and tables stay
 * empty until showStatistics fills them from album().scan.stats; each later call overwrites what
 * the last one showed. Count and value cells are NumberItems, so a click on a column header sorts
 * by the count or the cents and not by the shown text. A double click in the most-valuable table
 * emits cardChosen with the archive position kept in that row's first cell.
 */
#include "gui/collection/StatisticsPage.h"

#include "core/collection/ChartSeries.h"
#include "gui/collection/AlbumContents.h"
#include "gui/collection/ChartBox.h"
#include "gui/collection/CollectionStyle.h"
#include "gui/collection/CollectionText.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

namespace {

using collection_style::caption;
using collection_style::textFont;
using collection_text::euro;

// The four tiles share the width; the tables at the left, the charts at the right.
const kit::SharesByName kShares = {
    {"shpFigurine", {0, 0, 0.25, 0}},          {"lblTitoloFigurine", {0, 0, 0.25, 0}},
    {"lblFigurine", {0, 0, 0.25, 0}},          {"shpValoreTotale", {0.25, 0, 0.5, 0}},
    {"lblTitoloValoreTotale", {0.25, 0, 0.5, 0}}, {"lblValoreTotale", {0.25, 0, 0.5, 0}},
    {"shpSenzaValore", {0.5, 0, 0.75, 0}},     {"lblTitoloSenzaValore", {0.5, 0, 0.75, 0}},
    {"lblSenzaValore", {0.5, 0, 0.75, 0}},     {"shpInVendita", {0.75, 0, 1, 0}},
    {"lblTitoloInVendita", {0.75, 0, 1, 0}},   {"lblInVendita", {0.75, 0, 1, 0}},
    {"tabTabelle", {0, 0, 0.5, 0.5}},          {"lblPiuPreziose", {0, 0.5, 0.5, 0.5}},
    {"tblPiuPreziose", {0, 0.5, 0.5, 1}},
    {"lblGraficoSquadre", {0.5, 0, 1, 0}},     {"btnSalvaGraficoSquadre", kit::kKeepsRight},
    {"btnStampaGraficoSquadre", kit::kKeepsRight}, {"chtSquadre", {0.5, 0, 1, 0.6}},
    {"lblGraficoAnni", {0.5, 0.6, 1, 0.6}},    {"btnSalvaGraficoAnni", {1, 0.6, 1, 0.6}},
    {"btnStampaGraficoAnni", {1, 0.6, 1, 0.6}}, {"chtAnni", {0.5, 0.6, 1, 1}},
};

// A table cell that sorts by a number of its own (a count, or cents) whatever it shows.
class NumberItem : public QTableWidgetItem
{
public:
    // The shown text and the sort key are kept apart, so a value cell can show a formatted amount
    // while sorting on its cents. As text, "9" sorts after "10"; as the numbers 9 and 10 it sorts
    // before.
    NumberItem(const QString& text, qint64 number) : QTableWidgetItem(text), m_number(number)
    {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        // Against another NumberItem the stored numbers decide; against any other item type the
        // base comparison is used.
        if (const auto* n = dynamic_cast<const NumberItem*>(&other))
            return m_number < n->m_number;
        return QTableWidgetItem::operator<(other);
    }

private:
    qint64 m_number;
};

// Builds a read-only table that selects one whole row at a time, with no row numbers and the first
// column stretched over the width the other columns leave. The tally tables pass a null parent and
// an empty rect, because the tab they are added to reparents and sizes them.
QTableWidget* table(QWidget* parent, const QString& name, const QRect& rect, const QStringList& headers)
{
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(name);
    t->setGeometry(rect);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setAlternatingRowColors(true);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(21);
    t->horizontalHeader()->setHighlightSections(false);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    t->setWordWrap(false);
    return t;
}

// Sorting is switched off while rows are set: with it on, each setItem could move the row being
// filled and later cells would land in another row. An empty group name is shown as "(non
// indicato)", and the count and value cells carry the count and the cents as their sort keys.
void fillTally(QTableWidget* t, const QList<facts::Tally>& tallies)
{
    t->setSortingEnabled(false);
    t->setRowCount(int(tallies.size()));
    for (int r = 0; r < tallies.size(); ++r) {
        const facts::Tally& tally = tallies.at(r);
        t->setItem(r, 0, new QTableWidgetItem(tally.text.isEmpty() ? QStringLiteral("(non indicato)") : tally.text));
        t->setItem(r, 1, new NumberItem(QString::number(tally.count), tally.count));
        t->setItem(r, 2, new NumberItem(tally.value, tally.cents));
    }
    // Sorted as they come, the largest count first (the sort keeps equal counts in order).
    t->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
    // Turning sorting back on sorts at once, using the indicator just set.
    t->setSortingEnabled(true);
}

} // namespace

StatisticsPage::StatisticsPage(const AlbumContents& album, QWidget* parent)
    : CollectionPage(QStringLiteral("pagStatistiche"), album, parent)
{
    // Four tiles with the album's figures.
    auto tile = [this](const QString& name, int x, const QString& title) {
        // Each tile's box, caption and value label take names from the same stem ("shp",
        // "lblTitolo", "lbl" plus the name), which are the names kShares looks up. The x positions
        // 8, 242, 476 and 710 step by 234, so each 226-wide tile leaves 8 pixels before the next.
        new kit::Shape(this, QStringLiteral("shp") + name, {x, 6, 226, 50}, Qt::white, {},
                       QColor::fromRgba(kit::kTopBarOutline));
        caption(this, QStringLiteral("lblTitolo") + name, {x + 8, 9, 210, 18}, title, false);
        QLabel* value =
            kit::label(this, QStringLiteral("lbl") + name, {x + 8, 27, 210, 26}, QString(), textFont(17, true));
        kit::navy(value);
        return value;
    };
    m_lblFigurine = tile(QStringLiteral("Figurine"), 8, QStringLiteral("Figurine in archivio"));
    m_lblValoreTotale = tile(QStringLiteral("ValoreTotale"), 242, QStringLiteral("Valore totale"));
    m_lblSenzaValore = tile(QStringLiteral("SenzaValore"), 476, QStringLiteral("Figurine senza valore"));
    m_lblInVendita = tile(QStringLiteral("InVendita"), 710, QStringLiteral("In vendita e loro valore"));
    buildTables();
    m_chtSquadre = new ChartBox(this, QStringLiteral("Squadre"), {476, 64, 456, 256},
                                QStringLiteral("Valore per squadra (\u20ac)"), QStringLiteral("valore per squadra"));
    m_chtAnni = new ChartBox(this, QStringLiteral("Anni"), {476, 326, 456, 176},
                             QStringLiteral("Figurine per anno di uscita"), QStringLiteral("figurine per anno"));
}

// The names here must match the objectName given to each widget in this file.
kit::SharesByName StatisticsPage::shares() const
{
    return kShares;
}

// The tables by team, year and nationality on tabs of their own, and the most valuable cards.
void StatisticsPage::buildTables()
{
    auto* tables = new QTabWidget(this);
    tables->setObjectName(QStringLiteral("tabTabelle"));
    tables->setGeometry(8, 64, 456, 228);
    const QString count = QStringLiteral("Figurine");
    const QString value = QStringLiteral("Valore (\u20ac)");
    // No parent or geometry here: addTab below gives the table both.
    m_tblSquadre = table(nullptr, QStringLiteral("tblSquadre"), {}, {QStringLiteral("Squadra"), count, value});
    m_tblAnni = table(nullptr, QStringLiteral("tblAnni"), {}, {QStringLiteral("Anno di uscita"), count, value});
    m_tblNazioni = table(nullptr, QStringLiteral("tblNazioni"), {}, {QStringLiteral("Nazionalit\u00e0"), count, value});
    tables->addTab(m_tblSquadre, QStringLiteral("Per squadra"));
    tables->addTab(m_tblAnni, QStringLiteral("Per anno"));
    tables->addTab(m_tblNazioni, QStringLiteral("Per nazionalit\u00e0"));
    // Column 0 stretches, so fixing columns 1 and 2 leaves the name column whatever width of the
    // tab remains.
    for (QTableWidget* t : {m_tblSquadre, m_tblAnni, m_tblNazioni}) {
        t->setColumnWidth(1, 80);
        t->setColumnWidth(2, 110);
        setHint(t, QStringLiteral("Un clic sull'intestazione di una colonna ordina la tabella."));
    }

    caption(this, QStringLiteral("lblPiuPreziose"), {8, 296, 456, 18},
            QStringLiteral("Le dieci figurine di maggior valore"));
    // This table never enables sorting, so its rows stay in the order of stats.mostValuable.
    m_tblPiuPreziose =
        table(this, QStringLiteral("tblPiuPreziose"), {8, 314, 456, 188},
              {QStringLiteral("Giocatore"), QStringLiteral("Squadra"), QStringLiteral("Posizione"), value});
    m_tblPiuPreziose->setColumnWidth(1, 120);
    m_tblPiuPreziose->setColumnWidth(2, 72);
    m_tblPiuPreziose->setColumnWidth(3, 84);
    // The minimum is lowered first because a section cannot be made smaller than the header's
    // minimum. With 16-pixel rows under a 22-pixel header, 22 + 10 × 16 = 182 fits the table's 188
    // pixels, so all ten rows show without the scroll bar, which is turned off.
    m_tblPiuPreziose->verticalHeader()->setMinimumSectionSize(14);
    m_tblPiuPreziose->verticalHeader()->setDefaultSectionSize(16);
    m_tblPiuPreziose->horizontalHeader()->setFixedHeight(22); // the ten rows in view
    m_tblPiuPreziose->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHint(m_tblPiuPreziose, QStringLiteral("Un doppio clic su una figurina ne mostra la scheda."));
    connect(m_tblPiuPreziose, &QTableWidget::cellDoubleClicked, this, &StatisticsPage::tblPiuPreziosiDblClick);
}

// Every tile, table and chart is overwritten, so calling this again replaces what is shown rather
// than adding to it.
void StatisticsPage::showStatistics()
{
    const facts::Stats& stats = album().scan.stats;
    m_lblFigurine->setText(QString::number(stats.cards));
    m_lblValoreTotale->setText(euro(stats.totalValue));
    m_lblSenzaValore->setText(QString::number(stats.withoutValue));
    // Count first, then value: for example "3 per " followed by the euro text of forSaleValue.
    m_lblInVendita->setText(QStringLiteral("%1 per %2").arg(stats.forSale).arg(euro(stats.forSaleValue)));
    fillTally(m_tblSquadre, stats.byTeam);
    fillTally(m_tblAnni, stats.byYear);
    fillTally(m_tblNazioni, stats.byCountry);

    // setRowCount follows the list, so an album with fewer than ten valued cards shows fewer rows
    // and no empty ones.
    m_tblPiuPreziose->setRowCount(int(stats.mostValuable.size()));
    for (int r = 0; r < stats.mostValuable.size(); ++r) {
        const facts::Valuable& v = stats.mostValuable.at(r);
        auto* name = new QTableWidgetItem(v.name);
        // The archive position is hidden in the name cell so the double-click handler can find the
        // card without looking it up again.
        name->setData(Qt::UserRole, v.record);
        m_tblPiuPreziose->setItem(r, 0, name);
        m_tblPiuPreziose->setItem(r, 1, new QTableWidgetItem(v.team));
        m_tblPiuPreziose->setItem(r, 2, new QTableWidgetItem(v.position));
        m_tblPiuPreziose->setItem(r, 3, new NumberItem(v.value, v.cents));
    }

    // Value by team: the ten teams of the highest value, the others together, on a scale that
    // one outlier does not flatten; cards by year of issue, years in order.
    m_chtSquadre->drawTeamValues(collection::teamValueChart(stats.byTeam));
    m_chtAnni->drawYears(collection::yearChart(stats.byYear));
}

// The double-clicked row is the current one; -1 means no row. The record is read from column 0,
// where showStatistics stored it.
void StatisticsPage::tblPiuPreziosiDblClick()
{
    const int row = m_tblPiuPreziose->currentRow();
    if (row >= 0)
        emit cardChosen(m_tblPiuPreziose->item(row, 0)->data(Qt::UserRole).toInt());
}
