#pragma once

#include "core/collection/AlbumScan.h"
#include "core/collection/Completion.h"
#include "core/collection/Numbering.h"
#include "core/collection/Swaps.h"
#include "core/stickers/Stickers.h"
#include "core/print/ListReport.h"
#include "gui/kit/WindowKit.h"

#include <functional>

class AlbumGrid;
class QCheckBox;
class PacketsBox;
class CardSheet;
class QChartView;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;

// The collection window: how complete the open album is and what to swap, on four pages.
// "Album": the grid of every position of the album's numbering, coloured as missing, held or
// double, with the numbering line and the field that counts; "Mancolista e doppie": the two
// compact lists to copy, save and print; "Scambi": a friend's pasted lists matched with the
// album's; "Statistiche": counts and values by team, year and nationality, the most valuable
// cards and two charts. The album is read once when the window opens (and again when the
// counting field changes); a card reaches the editor's sheet through the card-sheet interface.
class TfrmCollezione : public kit::FormDialog
{
    Q_OBJECT
public:
    TfrmCollezione(CardSheet& sheet, QWidget* parent = nullptr);
    ~TfrmCollezione() override;

    // Toolbar handlers, public so the editor's tests can drive them.
    void cmdImportaClick();
    void cmdAnnullaOperazioneClick(); // "Annulla l'ultima operazione"
    void cmdCopieClick();             // the copies window
    void cmdGuidaClick();
    void cmdEsciClick();

    const collection::Numbering& numbering() const { return m_numbering; }
    const collection::Completion& completion() const { return m_completion; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One compact list with its title, count and commands (Copia, and optionally Salva,
    // Anteprima and Stampa); the commands act on what the box holds.
    struct ListBox
    {
        QString name;  // "Mancolista": the controls' names end with it
        QString title; // printed as the report's title
        QLabel* caption = nullptr;
        QPlainTextEdit* text = nullptr;
        QString counts; // the report's line of counts
    };
    enum ListCommand
    {
        Copy = 1,
        Save = 2,
        Preview = 4,
        Print = 8
    };

    void buildAlbumPage(QWidget* page);
    void buildListsPage(QWidget* page);
    void buildSwapsPage(QWidget* page);
    void buildStatisticsPage(QWidget* page);
    ListBox* buildListBox(QWidget* page, const QString& name, const QString& title, const QRect& area, int commands);
    QPushButton* pageButton(QWidget* page, const QString& name, const QRect& rect, const QString& caption,
                            const QString& hint);
    QChartView* buildChart(QWidget* page, const QString& name, const QRect& rect, const QString& title,
                           const QString& suffix);
    void setHint(QWidget* w, const QString& hint);
    void setStatus(const QString& text);

    // Reading and showing.
    void loadAlbum();
    bool scan(card::Field field);
    bool showNumbering(const QString& line);
    void showCompletion();
    void showLists();
    void showSwaps();
    void showSwapAnswer(const collection::PastedList& missing, const collection::PastedList& doubles,
                        const collection::SwapAnswer& answer);
    void showStatistics();
    void setList(ListBox* box, const QString& caption, const QString& counts, const QString& text);

    // Commands.
    void btnApplicaClick();
    void cboCampoChange();
    void grdAlbumCellClick(int section, int cell);
    void grdAlbumCellDblClick(int section, int cell);
    void btnMostraSchedaClick();
    QString cardsAt(int section, int cell) const;
    void lstFuoriDblClick();
    void btnRegistraScambioClick();
    void cboAmicoChange();
    void tblPiuPreziosiDblClick();
    void copyList(ListBox* box);
    void saveList(ListBox* box);
    void previewList(ListBox* box);
    void printList(ListBox* box);
    void saveChart(QChartView* chart, const QString& suffix);
    void printChart(QChartView* chart);
    // Brings the stored card at archive position `record` onto the sheet (after the question
    // about unsaved changes) and closes the window.
    void bringCard(int record);
    list_report::Content reportOf(const ListBox* box) const;

    // The album as the pages show it, for the stickers recorded from packets and swaps.
    stickers::Album stickerAlbum() const;
    void fillFriends();
    // Keeps the friend's pasted lists with the album under the name in "Scambi con".
    void keepFriendLists();

    CardSheet& m_sheet;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_cmdAnnullaOperazione = nullptr;

    // Album page.
    QLineEdit* m_txtNumerazione = nullptr;
    QLabel* m_lblErrore = nullptr;
    QComboBox* m_cboCampo = nullptr;
    QComboBox* m_cboVista = nullptr; // the grid by number or by team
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

    // Lists and swaps.
    ListBox* m_mancolista = nullptr;
    ListBox* m_doppie = nullptr;
    QCheckBox* m_chkPerSquadra = nullptr;
    QPlainTextEdit* m_txtSuaMancolista = nullptr;
    QPlainTextEdit* m_txtSueDoppie = nullptr;
    QLabel* m_lblIgnoratiMancolista = nullptr;
    QLabel* m_lblIgnoratiDoppie = nullptr;
    QComboBox* m_cboAmico = nullptr;
    QPushButton* m_btnRegistraScambio = nullptr;
    collection::SwapAnswer m_swapAnswer;
    bool m_swapEdited = false; // the friend's lists were typed since they were kept
    ListBox* m_possoDare = nullptr;
    ListBox* m_possoRicevere = nullptr;
    std::vector<std::unique_ptr<ListBox>> m_lists;

    // Statistics.
    QLabel* m_lblFigurine = nullptr;
    QLabel* m_lblValoreTotale = nullptr;
    QLabel* m_lblSenzaValore = nullptr;
    QLabel* m_lblInVendita = nullptr;
    QTableWidget* m_tblSquadre = nullptr;
    QTableWidget* m_tblAnni = nullptr;
    QTableWidget* m_tblNazioni = nullptr;
    QTableWidget* m_tblPiuPreziose = nullptr;
    QChartView* m_chtSquadre = nullptr;
    QChartView* m_chtAnni = nullptr;

    bool m_loaded = false;
    bool m_readFailed = false; // nothing shown comes from the album
    collection::AlbumScan m_scan;
    collection::Numbering m_numbering;
    collection::Completion m_completion;
    collection::Checklist m_checklist;
    column_match::FixedValues m_fixed;
    QTimer* m_swapPause = nullptr; // restarted by each keystroke in a friend's list
    int m_swapReading = 0;         // the latest reading of the friend's lists
};
