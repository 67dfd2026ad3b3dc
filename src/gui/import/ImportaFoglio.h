#pragma once

#include "core/collection/AlreadyHeld.h"
#include "core/formats/CardImport.h"
#include "core/formats/CellTable.h"
#include "core/formats/ImportFile.h"
#include "gui/kit/WindowKit.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>

class ColumnsModel;
class PreviewModel;
class QCheckBox;
class QComboBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

// "Importa schede da foglio di calcolo": brings the rows of a spreadsheet or CSV file into the
// open album as new cards. The collector chooses the file, sees each of its columns matched
// to a field (and can change any match, leave a column out, let a column feed a second field
// or choose another row as the header), the first rows as they will be
// stored and every row that cannot be stored; "Importa" appends every card in one piece, or
// none. The window only collects choices and shows what the core's import makes of them.
class TfrmImportaFoglio : public kit::FormDialog
{
    Q_OBJECT
public:
    // Works on the album whose archive file is `archivePath`.
    explicit TfrmImportaFoglio(const QString& archivePath, QWidget* parent = nullptr);

    // The rows the preview shows at most.
    static constexpr int kPreviewRows = 100;
    // The findings the list shows at most; a last line tells how many more there are.
    static constexpr int kListedFindings = 1000;

    // The cards the last "Importa" appended, and the position of the first; 0 when none.
    int appendedCards() const { return m_appended; }
    int firstPosition() const { return m_firstPosition; }

    // Test seam: while held, a reading waits after giving its first rows until it is stopped,
    // so a test sees the window in the middle of a reading without racing it.
    static void holdReadingAfterFirstRowsForTesting(bool hold);

    // Button handlers, public so that a test can drive them as the buttons do.
    void cmdScegliClick();
    void cmdImportaClick();
    // "Elenco dell'album": the file becomes the album's checklist; no card is added.
    void importChecklist();
    void cmdAnnullaClick();
    void cmdValoriFissiClick();
    void cmdAnnullaOperazioneClick(); // "Annulla l'ultima operazione"
    void cmdGuidaClick();
    void cmdEsciClick();

public slots:
    void reject() override;
    void done(int result) override;

private:
    void buildTopBar(QWidget* pan);
    void buildColumns(QWidget* pan);
    void buildPreview(QWidget* pan);
    void buildFindings(QWidget* pan);
    void buildProgress(QWidget* pan);
    void setStatus(const QString& text);
    // Reads the file at `path` with its header at `headerLine` (0: the first row naming two
    // fields) and shows it; a file that cannot be read is said and the window stays as it was.
    void openFile(const QString& path, int headerLine);
    void headerLineChosen(int line);
    // The chosen file's columns, preview and findings; the empty window without one. `early`:
    // the rows checked while the file was read.
    void showTable(const card_import::EarlyCheck* early = nullptr);
    void showHeaderLine(); // the line of the header of the file shown, to be chosen again
    void rebuild(const card_import::EarlyCheck* early = nullptr);
    void showFindings();
    // Reads the chosen file on a thread of its own, showing its first rows as soon as they are
    // read and checking its rows meanwhile (`early`); false when "Annulla" stopped it.
    bool readFile(const QString& path, int headerLine, std::shared_ptr<const cell_table::Table>& table,
                  import_file::Failure& failure, std::shared_ptr<const card_import::EarlyCheck>& early);
    struct Reading;
    void followReading(Reading& reading, const QString& path, bool& previewed, const bool& ended);
    void waitForReading(const std::shared_ptr<Reading>& reading, const QString& path, bool& ended);
    // Both choices of each column as remembered for the album.
    void matchColumns();
    bool append(); // false when stopped or failed; the album is then as it was
    static void holdAfterFirstRows(const cell_table::Watch& watch);
    static void releaseReading();
    void setWorking(bool working, const QString& status = {});

    QString m_archivePath;
    QString m_filePath;
    // The file as read; shared with the columns' model, which shows it.
    std::shared_ptr<const cell_table::Table> m_table;
    card_import::Plan m_plan;
    // The album's cards by position and player, read on a thread of their own as soon as a file
    // is chosen (readHeld) and waited for when first wanted, and the rows of the file it holds.
    std::shared_future<collection::HeldCards> m_held;
    void readHeld();
    std::vector<int> m_heldRows;
    QCheckBox* m_chkTralascia = nullptr;

    QLabel* m_lblFile = nullptr;
    QLabel* m_lblRiepilogo = nullptr;
    QLabel* m_status = nullptr;
    QSpinBox* m_spnIntestazione = nullptr; // the line of the header
    QTableView* m_grdColonne = nullptr;
    ColumnsModel* m_columns = nullptr; // the file's columns and the choices made for them
    QTableView* m_grdAnteprima = nullptr;
    PreviewModel* m_preview = nullptr;
    QListWidget* m_lstErrori = nullptr;
    QProgressBar* m_prgImporta = nullptr;
    QPushButton* m_cmdAnnulla = nullptr;
    QPushButton* m_cmdAnnullaOperazione = nullptr;
    QComboBox* m_cboContenuto = nullptr; // cards, or the album's checklist

    bool m_working = false;
    bool m_stop = false;
    std::function<void()> m_stopReading; // stops the reading or the writing in progress
    int m_appended = 0;
    int m_firstPosition = 0;
};
