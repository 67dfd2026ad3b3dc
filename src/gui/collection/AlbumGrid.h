#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QString>

#include <functional>

// The album page's grid: every position of the album's numbering, section by section, each
// cell coloured as missing (white), held (green) or held more than once (orange, with the
// number of copies). Painted by hand, only the rows in view, so a thousand positions redraw
// well within a frame. A left click on a cell selects it (outlined) and emits cellClicked(); a
// double click emits cellDoubleClicked().
class AlbumGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    struct Cell
    {
        QString label; // the position as shown, "12", "X3"
        int copies = 0;
    };
    struct Section
    {
        QString title; // "Numeri", "Serie X"
        QList<Cell> cells;
        QString completion; // "480 / 640 (75,0%)"
    };

    explicit AlbumGrid(QWidget* parent = nullptr);

    void setSections(QList<Section> sections);
    const QList<Section>& sections() const { return m_sections; }

    // What the tooltip of a cell says beyond its position and copies (the players of a held
    // position); none when unset.
    using Describe = std::function<QString(int section, int cell)>;
    void setDescription(Describe describe) { m_describe = std::move(describe); }
    // The whole tooltip of a cell.
    QString toolTip(int section, int cell) const;

    // The cell selected (outlined); section -1 for none. New sections clear it.
    void select(int section, int cell);
    int selectedSection() const { return m_selected.section; }
    int selectedCell() const { return m_selected.cell; }

    // Scrolls until the cell is in view and gives its rectangle on the viewport.
    QRect showCell(int section, int cell);

    static QColor missingColour();
    static QColor heldColour();
    static QColor doubleColour();

signals:
    void cellClicked(int section, int cell);
    void cellDoubleClicked(int section, int cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Hit
    {
        int section = -1;
        int cell = -1;
    };
    void layOut();
    int columns() const;
    // The cell's rectangle in the content (unscrolled) coordinates.
    QRect cellRect(int section, int cell) const;
    Hit cellAt(const QPoint& viewportPoint) const;

    QList<Section> m_sections;
    QList<int> m_sectionTops; // content y of each section's heading
    int m_contentHeight = 0;
    int m_cellWidth = 44;
    Describe m_describe;
    Hit m_selected;
};
