#pragma once

#include "core/archive/CardRecord.h"
#include "gui/collection/CollectionPage.h"

#include <QList>

class AlbumGrid;
class PacketsBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

// "Album": the numbering line and the field that counts, the grid of every position of the
// numbering (by number, or with the checklist team by team) coloured as missing, held or
// double, the copies of the cell clicked, the "Figurine trovate" box and the cards outside the
// numbering. The window reads the album and applies the numbering; the page says what the
// collector asked for with its signals.
class AlbumPage : public CollectionPage
{
    Q_OBJECT
public:
    explicit AlbumPage(const AlbumContents& album, QWidget* parent = nullptr);

    QString numberingLine() const;
    void setNumberingLine(const QString& line);
    // The line under the numbering that says what is wrong with it; clearFault() empties it.
    void showFault(const QString& message);
    void clearFault();
    void setCountingField(card::Field field);

    // Shows the album's completion as it is now: the grid, the counts, the cards outside.
    void showAlbum();

signals:
    // "Applica", or Return in the numbering line.
    void numberingApplied(const QString& line);
    // Another field was chosen to count the stickers by.
    void countingFieldChosen(card::Field field);
    // The grid by number or by team was chosen.
    void viewChosen();
    // A stored card was chosen, by its archive position, to bring onto the card sheet.
    void cardChosen(int record);
    // A missing position was chosen: a new card with `key` in `field`.
    void newCardChosen(card::Field field, const QString& key);
    // Stickers were recorded, or the fixed values changed: the album is read again.
    void albumWritten();

protected:
    kit::SharesByName shares() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildNumbering();
    void buildGrid();
    void buildOutside();
    void showGrid();
    void showOutside();
    QString cardsAt(int section, int cell) const;
    void grdAlbumCellClick(int section, int cell);
    void grdAlbumCellDblClick(int section, int cell);
    void btnMostraSchedaClick();
    void lstFuoriDblClick();

    QLineEdit* m_txtNumerazione = nullptr;
    QLabel* m_lblErrore = nullptr;
    QComboBox* m_cboCampo = nullptr;
    QComboBox* m_cboVista = nullptr;   // the grid by number or by team
    QList<QList<int>> m_gridPositions; // the position of the numbering of each cell of the grid
    QLabel* m_lblCompletamento = nullptr;
    AlbumGrid* m_grid = nullptr;
    QLabel* m_lblCopie = nullptr;
    QListWidget* m_lstCopie = nullptr;
    QPushButton* m_btnMostraScheda = nullptr;
    QLabel* m_lblFuori = nullptr;
    QListWidget* m_lstFuori = nullptr;
    PacketsBox* m_packets = nullptr;
    QLabel* m_lblSenzaPosizione = nullptr;
};
