#pragma once

#include "gui/collection/CollectionPage.h"

class ChartBox;
class QLabel;
class QTableWidget;

// "Statistiche": four tiles with the album's counts and values, the tables by team, year and
// nationality, the ten most valuable cards and two charts, all from the album's statistics.
class StatisticsPage : public CollectionPage
{
    Q_OBJECT
public:
    explicit StatisticsPage(const AlbumContents& album, QWidget* parent = nullptr);

    // Shows the statistics of the album as read now.
    void showStatistics();

signals:
    // A card of the most valuable was chosen, by its archive position.
    void cardChosen(int record);

protected:
    kit::SharesByName shares() const override;

private:
    void buildTables();
    void tblPiuPreziosiDblClick();

    QLabel* m_lblFigurine = nullptr;
    QLabel* m_lblValoreTotale = nullptr;
    QLabel* m_lblSenzaValore = nullptr;
    QLabel* m_lblInVendita = nullptr;
    QTableWidget* m_tblSquadre = nullptr;
    QTableWidget* m_tblAnni = nullptr;
    QTableWidget* m_tblNazioni = nullptr;
    QTableWidget* m_tblPiuPreziose = nullptr;
    ChartBox* m_chtSquadre = nullptr;
    ChartBox* m_chtAnni = nullptr;
};
