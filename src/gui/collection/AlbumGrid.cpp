/*
 * Draws a scrollable grid of album positions by hand on a scroll area's viewport. setSections
 * stores the sections, picks one cell width for the whole album and calls layOut, which records
 * each section's top in content coordinates and sets the scroll range. cellRect turns a section
 * and cell index into a content rectangle from those tops and the current column count, and cellAt
 * does the reverse for a viewport point by adding the scroll offset. Painting, hit tests, tooltips
 * and showCell all rely on m_sectionTops matching m_sections, so layOut runs after every change of
 * sections or size.
 */
#include "gui/collection/AlbumGrid.h"

#include "gui/kit/WindowKit.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace {

// Sizes are in pixels: a row takes kCellHeight plus kGap, and a section takes its heading, its
// rows and one margin.
constexpr int kMargin = 6;
constexpr int kGap = 4;
constexpr int kCellHeight = 26;
constexpr int kHeadingHeight = 28;
constexpr int kMinCellWidth = 44;
constexpr int kMaxCellWidth = 140;

QFont cellFont()
{
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(11);
    f.setBold(true);
    return f;
}

QFont headingFont()
{
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(12);
    f.setBold(true);
    return f;
}

QFont badgeFont()
{
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(9);
    f.setBold(true);
    return f;
}

} // namespace

AlbumGrid::AlbumGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Mouse tracking lets mouseMoveEvent change the cursor while no button is held.
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole exposed area itself, so the viewport need not be cleared first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::PointingHandCursor);
    // There is only vertical scrolling; the column count follows the width instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(kCellHeight + kGap);
}

QColor AlbumGrid::missingColour()
{
    return Qt::white;
}

QColor AlbumGrid::heldColour()
{
    return QColor::fromRgb(0x3C9A46);
}

QColor AlbumGrid::doubleColour()
{
    return QColor::fromRgb(0xF08C00);
}

void AlbumGrid::setSections(QList<Section> sections)
{
    m_sections = std::move(sections);
    m_selected = {};
    // One width for every cell: the widest label of the album, within reason.
    const QFontMetrics metrics(cellFont());
    int widest = 0;
    for (const Section& s : std::as_const(m_sections))
        for (const Cell& c : s.cells)
            widest = std::max(widest, metrics.horizontalAdvance(c.label));
    // A widest label of 20 px gives 34, raised to 44; one of 200 px gives 214, cut to 140.
    m_cellWidth = std::clamp(widest + 14, kMinCellWidth, kMaxCellWidth);
    // Layout is redone because the column count depends on m_cellWidth.
    layOut();
    viewport()->update();
}

int AlbumGrid::columns() const
{
    // The count is the cells that fit between the margins, the last gap not needed: a viewport 700
    // px wide with 44 px cells gives (700 - 12 + 4) / 48 = 14, and never fewer than 1.
    return std::max(1, (viewport()->width() - 2 * kMargin + kGap) / (m_cellWidth + kGap));
}

void AlbumGrid::layOut()
{
    const int cols = columns();
    m_sectionTops.clear();
    int y = kMargin;
    for (const Section& s : std::as_const(m_sections)) {
        m_sectionTops.append(y);
        // Rows are rounded up: 25 cells in 14 columns make (25 + 13) / 14 = 2 rows.
        const int rows = int((s.cells.size() + cols - 1) / cols);
        // Two rows add 28 + 2 × 30 + 6 = 94 px to y.
        y += kHeadingHeight + rows * (kCellHeight + kGap) + kMargin;
    }
    m_contentHeight = y;
    verticalScrollBar()->setPageStep(viewport()->height());
    // The range ends where the content's bottom meets the viewport's; content shorter than the
    // viewport gives 0, so there is no scrolling.
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

QRect AlbumGrid::cellRect(int section, int cell) const
{
    const int cols = columns();
    // Cells fill row by row: cell 15 in 14 columns is row 1, column 1.
    const int row = cell / cols;
    const int col = cell % cols;
    return QRect(kMargin + col * (m_cellWidth + kGap),
                 m_sectionTops.at(section) + kHeadingHeight + row * (kCellHeight + kGap), m_cellWidth, kCellHeight);
}

AlbumGrid::Hit AlbumGrid::cellAt(const QPoint& viewportPoint) const
{
    const QPoint p = viewportPoint + QPoint(0, verticalScrollBar()->value());
    const int cols = columns();
    // Sections are tried from the last one, so the first whose top is at or above the point is the
    // one that contains it.
    for (int s = int(m_sections.size()) - 1; s >= 0; --s) {
        if (p.y() < m_sectionTops.at(s))
            continue;
        const int top = m_sectionTops.at(s) + kHeadingHeight;
        // A point in a heading or in the left margin hits nothing; no earlier section is tried.
        if (p.y() < top || p.x() < kMargin)
            return {};
        const int row = (p.y() - top) / (kCellHeight + kGap);
        const int col = (p.x() - kMargin) / (m_cellWidth + kGap);
        if (col >= cols)
            return {};
        const int cell = row * cols + col;
        // A point past the section's last cell, or in a gap between cells (which the division
        // alone would round into a cell), gives no hit.
        if (cell >= m_sections.at(s).cells.size() || !cellRect(s, cell).contains(p))
            return {};
        return {s, cell};
    }
    return {};
}

QRect AlbumGrid::showCell(int section, int cell)
{
    const QRect r = cellRect(section, cell);
    QScrollBar* bar = verticalScrollBar();
    // The grid scrolls only when the cell is out of view: up so its top sits a margin below the
    // view's top, or down so its bottom sits a margin above the view's bottom.
    if (r.top() < bar->value())
        bar->setValue(r.top() - kMargin);
    else if (r.bottom() > bar->value() + viewport()->height())
        bar->setValue(r.bottom() - viewport()->height() + kMargin);
    // The returned rectangle is in viewport coordinates, after any scrolling.
    return r.translated(0, -bar->value());
}

void AlbumGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect exposed = event->rect();
    p.fillRect(exposed, QColor::fromRgb(0xEEF3F8));
    const int scroll = verticalScrollBar()->value();
    const int cols = columns();
    const QRect visible = exposed.translated(0, scroll); // in content coordinates
    const QFont cells = cellFont();
    const QFont heading = headingFont();
    const QFont badge = badgeFont();
    const QColor navy = QColor::fromRgba(kit::kCaptionNavy);
    const QColor grey = QColor::fromRgb(0x9AAABB);

    for (int s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections.at(s);
        const int top = m_sectionTops.at(s);
        const int bottom = s + 1 < m_sections.size() ? m_sectionTops.at(s + 1) : m_contentHeight;
        // Sections lying wholly outside the exposed area are skipped.
        if (bottom < visible.top() || top > visible.bottom())
            continue;
        // The heading is 4 px shorter than its slot, which leaves a strip above the first row.
        const QRect headingRect(kMargin, top - scroll, viewport()->width() - 2 * kMargin, kHeadingHeight - 4);
        p.fillRect(headingRect, navy);
        p.setPen(Qt::white);
        p.setFont(heading);
        p.drawText(headingRect.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, section.title);
        p.drawText(headingRect.adjusted(8, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, section.completion);

        // Only the rows that meet the exposed area.
        const int cellsTop = top + kHeadingHeight;
        // An exposed area that starts 100 px below the cells' top gives row 100 / 30 = 3; areas
        // above the cells clamp to row 0.
        const int firstRow = std::max(0, (visible.top() - cellsTop) / (kCellHeight + kGap));
        const int lastRow = (visible.bottom() - cellsTop) / (kCellHeight + kGap);
        const int first = firstRow * cols;
        // last is capped at the section's final cell, so a partly filled last row draws only its
        // own cells.
        const int last = std::min<int>(int(section.cells.size()) - 1, (lastRow + 1) * cols - 1);
        for (int c = first; c <= last; ++c) {
            const Cell& cell = section.cells.at(c);
            const QRect r = cellRect(s, c).translated(0, -scroll);
            // The fill follows copies: 0 is missing, 1 is held, 2 or more is double.
            const QColor fill = cell.copies >= 2 ? doubleColour() : cell.copies == 1 ? heldColour() : missingColour();
            p.fillRect(r, fill);
            p.setPen(cell.copies > 0 ? fill.darker(140) : grey);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            // The selection outline is drawn inside the border, over the fill and under the label.
            if (m_selected.section == s && m_selected.cell == c) {
                p.setPen(QPen(navy, 3));
                p.drawRect(r.adjusted(1, 1, -2, -2));
            }
            p.setPen(cell.copies > 0 ? Qt::white : navy);
            p.setFont(cells);
            p.drawText(r, Qt::AlignCenter, cell.label);
            if (cell.copies >= 2) {
                // The number of copies in the top right corner.
                const QString n = QString::number(cell.copies);
                p.setFont(badge);
                // The badge is a 13 by 11 px box in the cell's top right corner.
                const QRect b(r.right() - 13, r.top() + 1, 13, 11);
                p.setPen(Qt::white);
                p.drawText(b, Qt::AlignCenter, n);
            }
        }
    }
}

void AlbumGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Layout is redone on every resize, which keeps the column count, the section tops and the
    // scroll range current.
    layOut();
}

void AlbumGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The cell is selected before the signal, so a receiver already reads the new
        // selectedCell.
        const Hit hit = cellAt(event->position().toPoint());
        if (hit.section >= 0) {
            select(hit.section, hit.cell);
            emit cellClicked(hit.section, hit.cell);
        }
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void AlbumGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const Hit hit = cellAt(event->position().toPoint());
        if (hit.section >= 0)
            emit cellDoubleClicked(hit.section, hit.cell);
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void AlbumGrid::select(int section, int cell)
{
    // Indexes out of range clear the selection instead of being stored; select(-1, -1) is how a
    // caller clears it.
    m_selected = section >= 0 && section < m_sections.size() && cell >= 0 && cell < m_sections.at(section).cells.size()
                     ? Hit{section, cell}
                     : Hit{};
    viewport()->update();
}

void AlbumGrid::mouseMoveEvent(QMouseEvent* event)
{
    const Hit hit = cellAt(event->position().toPoint());
    // The hand cursor shows only over a cell; gaps, headings and margins show the arrow.
    viewport()->setCursor(hit.section >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

QString AlbumGrid::toolTip(int section, int cell) const
{
    const Cell& c = m_sections.at(section).cells.at(cell);
    QString text = c.copies == 0   ? QStringLiteral("%1: manca").arg(c.label)
                   : c.copies == 1 ? QStringLiteral("%1: posseduta").arg(c.label)
                                   : QStringLiteral("%1: %2 copie").arg(c.label).arg(c.copies);
    // The description can add lines after the first; an empty result adds nothing, not even the
    // line break.
    if (m_describe) {
        const QString more = m_describe(section, cell);
        if (!more.isEmpty())
            text += u'\n' + more;
    }
    return text;
}

bool AlbumGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Hit hit = cellAt(help->pos());
        // Outside any cell, a tooltip already showing is hidden, and the event is consumed so the
        // base class shows none.
        if (hit.section < 0) {
            QToolTip::hideText();
            return true;
        }
        const QString text = toolTip(hit.section, hit.cell);
        QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
