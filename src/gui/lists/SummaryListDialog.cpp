#include "gui/lists/SummaryListDialog.h"

#include "core/archive/CardArchive.h"
#include "core/lists/SummaryLine.h"
#include "core/print/SummaryReport.h"
#include "core/system/Threads.h"
#include "gui/kit/CardSheet.h"
#include "gui/kit/Notices.h"
#include "gui/kit/OneLayoutItems.h"
#include "gui/kit/PrintSeam.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <future>
#include <utility>

namespace {

constexpr QRgb kOutline = 0xFFACC9E1;
constexpr QRgb kBandTop = 0xFF8DB2D1;
constexpr int kItemWidth = 1600; // wider than the list: long lines are reached sideways
// From this many lines on, the sort runs on a second thread beside the view's layout of the
// rows; below it the thread would cost more than it saves.
constexpr int kSortBesideLayout = 1024;

// Every item is as wide as kItemWidth, so the list scrolls sideways to the end of a line; a
// line never needs cutting short within it, so each is drawn from one text layout.
class WideItems : public kit::OneLayoutItems
{
public:
    using kit::OneLayoutItems::OneLayoutItems;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(kItemWidth, QStyledItemDelegate::sizeHint(option, index).height());
    }
};

} // namespace

// The lines as the list shows them: one row per line, its text decoded when the row is
// drawn, so a list of any length costs its bytes and nothing per row.
class SummaryLineModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void reset(const summary::LineList* lines)
    {
        beginResetModel();
        m_lines = lines;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_lines ? 0 : m_lines->size();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !m_lines || index.row() < 0 || index.row() >= m_lines->size())
            return {};
        return m_lines->at(index.row());
    }

private:
    const summary::LineList* m_lines = nullptr;
};

namespace {

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    return kit::isEnter(static_cast<const QKeyEvent*>(event)->key());
}

} // namespace

SummaryListDialog::SummaryListDialog(const kit::FormLayout& form, CardSheet& sheet, QWidget* parent, const Look& look)
    : kit::FormDialog(form, parent), m_sheet(sheet), m_look(look)
{}

QPushButton* SummaryListDialog::button(QWidget* parent, const QString& name, const QRect& rect, const QString& caption)
{
    auto* b = kit::button(parent, name, rect, caption);
    b->setFont(kit::pixelFont(QStringLiteral("Verdana"), 12));
    b->installEventFilter(this);
    return b;
}

void SummaryListDialog::buildListControls(QWidget* p)
{
    const QColor outline = QColor::fromRgba(kOutline);
    const QColor bandTop = QColor::fromRgba(kBandTop);

    kit::place<SummaryListDialog>(
        this, p, QStringLiteral("views_search"),
        {
            {"imgLogo", QRect(8, 8, 817, 53), m_look.banner},
            {"icoIstruzioni01", QRect(8, m_look.instructionsTop, 645, 31), "instructions_find"},
        });

    // The find row.
    new kit::Shape(p, QStringLiteral("shpLente"), QRect(8, 104, 81, 57), Qt::white, {}, outline);
    kit::place<SummaryListDialog>(this, p, QStringLiteral("views_search"),
                                  {{"imgLente", QRect(24, 108, 49, 49), "magnifier"}});
    new kit::Shape(p, QStringLiteral("shpSfondo"), QRect(96, 104, 729, 57), bandTop, Qt::white, outline);
    m_txtTrova = new QLineEdit(p);
    m_txtTrova->setObjectName(QStringLiteral("txtTrova"));
    m_txtTrova->setGeometry(112, 122, 593, 22);
    m_txtTrova->setFont(kit::pixelFont(QStringLiteral("Verdana"), 12, true));
    m_txtTrova->installEventFilter(this);
    m_btnTrova = button(p, QStringLiteral("btnTrova"), QRect(710, 117, 105, 30), QStringLiteral("Trova"));
    connect(m_btnTrova, &QPushButton::clicked, this, &SummaryListDialog::btnTrovaClick);

    // The list.
    new kit::Shape(p, QStringLiteral("shpLista"), QRect(8, 168, 817, 313), bandTop, Qt::white, outline);
    m_lstRecords = new QListView(p);
    m_lstRecords->setObjectName(QStringLiteral("lstRecords"));
    m_lstRecords->setGeometry(16, 176, 801, 273);
    QFont courier = kit::pixelFont(QStringLiteral("Courier New"), 12);
    courier.setStyleHint(QFont::TypeWriter);
    // The lines are Latin text in a typewriter font, which has no kerning or ligatures to
    // apply: drawn from the font's own advances they look the same, and the text shaping
    // they skip is a third of drawing a list full of them.
    courier.setStyleStrategy(QFont::PreferNoShaping);
    m_lstRecords->setFont(courier);
    QPalette palette = m_lstRecords->palette();
    palette.setColor(QPalette::Text, Qt::black);
    m_lstRecords->setPalette(palette);
    m_lstRecords->setItemDelegate(new WideItems(m_lstRecords));
    m_model = new SummaryLineModel(m_lstRecords);
    m_model->reset(&m_lines);
    m_lstRecords->setModel(m_model);
    m_lstRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstRecords->setUniformItemSizes(true);
    m_lstRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_lstRecords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_lstRecords->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A double-click anywhere in the list, on a line or on the empty space below the lines,
    // brings back the selected line's card; with none selected the window just closes.
    m_lstRecords->viewport()->installEventFilter(this);

    auto* hint = kit::label(p, QStringLiteral("lblRigo03"), QRect(16, 454, 801, 22),
                            QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"),
                            kit::pixelFont({}, 12), Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: #DC143C;"));

    auto* close = button(p, QStringLiteral("btnChiudi"), QRect(8, 488, 150, 30), QStringLiteral("Chiudi"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* print = button(p, QStringLiteral("btnStampa"), QRect(675, 488, 150, 30), QStringLiteral("Stampa"));
    connect(print, &QPushButton::clicked, this, &SummaryListDialog::btnStampaClick);
}

void SummaryListDialog::showLines(summary::LineList lines)
{
    m_lines = std::move(lines);
    if (m_lines.size() < kSortBesideLayout || !threads::secondThreadWorthIt()) {
        m_lines.sort();
        m_model->reset(&m_lines);
        return;
    }
    // The view lays out its rows one by one, which takes a time of its own on a long list but
    // needs only their number and their common height: it does so while the lines are sorted
    // on a second thread. Both only read the lines; the order goes in before anything is drawn.
    std::future<std::vector<int>> order =
        std::async(std::launch::async, [lines = &m_lines] { return lines->sortedOrder(); });
    m_model->reset(&m_lines);
    m_lstRecords->doItemsLayout();
    m_lines.setOrder(order.get());
    // The rows keep their number and height and none has been drawn yet, so the view is not
    // told of changed data (which would have it lay every row out again): it is drawn anew.
    m_lstRecords->viewport()->update();
}

void SummaryListDialog::clearLines()
{
    m_lines.clear();
    m_model->reset(&m_lines);
}

void SummaryListDialog::resetFind()
{
    m_lastFindText.clear();
    m_lstRecords->clearSelection();
    m_lstRecords->setCurrentIndex({});
    m_txtTrova->clear();
}

int SummaryListDialog::selectedRow() const
{
    const QModelIndexList selected = m_lstRecords->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void SummaryListDialog::btnTrovaClick()
{
    if (m_lines.isEmpty()) {
        notices::plain(this, QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        return;
    }
    const int row = summary::findInList(m_lines, selectedRow(), m_txtTrova->text(), m_lastFindText);
    const QModelIndex index = m_model->index(row);
    m_lstRecords->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_lstRecords->scrollTo(index);
}

void SummaryListDialog::btnStampaClick()
{
    const std::unique_ptr<QPrinter> printer = print_seam::askPrinter(this, summary_report::pageLayout());
    if (!printer)
        return;
    if (!summary_report::print(*printer, m_look.reportTitle, m_lines.toStringList()))
        notices::errorReport(this, QStringLiteral("La stampa del riepilogo non pu\u00F2 essere avviata."));
}

void SummaryListDialog::lstRecordsDblClick()
{
    // Every card whose line equals the selected one is copied in file order, so the sheet is
    // left with the last of them. When the archive cannot be read the collector is told; what
    // was already copied stays on the sheet. Changes not saved on the sheet are first saved or
    // dropped as the collector chooses; choosing to stay closes the list and leaves the sheet
    // as it was.
    try {
        const int row = selectedRow();
        const bool copy = copiesCards();
        if (row >= 0 && (!copy || m_sheet.mayReplaceCard())) {
            summary::findCardsOfLine(m_sheet.archivePath(), m_lines.at(row),
                                     [&](const card::CardRecord& record, int position) {
                                         if (copy)
                                             m_sheet.showCard(record, position);
                                     });
        }
    } catch (const std::exception&) {
        notices::plain(this, notices::accessFailureText());
    }
    accept();
}

void SummaryListDialog::done(int result)
{
    clearLines();
    kit::FormDialog::done(result);
}

bool SummaryListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lstRecords->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lstRecordsDblClick();
        return true;
    }
    if (isEnter(event)) {
        if (watched == m_txtTrova) {
            m_btnTrova->setFocus();
            return true;
        }
        if (auto* b = qobject_cast<QPushButton*>(watched)) {
            b->click();
            return true;
        }
    }
    return kit::FormDialog::eventFilter(watched, event);
}
