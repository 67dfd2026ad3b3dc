#include "gui/import/ImportaFoglio.h"

#include "core/archive/CardArchive.h"
#include "core/collection/Checklist.h"
#include "core/copies/AlbumCopies.h"
#include "core/copies/LastOperation.h"
#include "core/formats/ColumnMatch.h"
#include "core/formats/ImportFile.h"
#include "core/text/Text.h"
#include "gui/copies/UndoLast.h"
#include "gui/import/ImportModels.h"
#include "gui/import/ValoriFissi.h"
#include "gui/kit/Background.h"
#include "gui/kit/FileDialogs.h"
#include "gui/kit/HelpSeam.h"
#include "gui/kit/Notices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace {

const QString kDialogTitle = QStringLiteral("Scegli il foglio di calcolo da importare");
const QString kDialogFilter = QStringLiteral(
    "Fogli di calcolo e file CSV (*.xlsx *.ods *.csv *.txt);;Cartelle di lavoro di Excel (*.xlsx);;Fogli di calcolo "
    "OpenDocument (*.ods);;File CSV (*.csv *.txt);;Tutti i file (*)");
const QString kNoFile = QStringLiteral("Scegliere prima il foglio di calcolo da importare.");
const QString kColumnsInError =
    QStringLiteral("Le colonne scelte non permettono di importare le schede: correggere le scelte indicate "
                   "nell'elenco degli errori.");
const QString kNothingToImport = QStringLiteral("Il file non contiene schede da importare.");
const QString kStopped = QStringLiteral("Importazione annullata: l'archivio \u00E8 rimasto com'era.");
const QString kHint = QStringLiteral("Importazione di schede da un foglio di calcolo nell'archivio.");
const QString kNoFileChosen = QStringLiteral("Nessun file scelto: premere l'icona della cartella.");
const QString kImporting = QStringLiteral("Importazione in corso: \"Annulla\" lascia l'archivio com'era.");
const QString kReading = QStringLiteral("Lettura del file in corso: \"Annulla\" smette di leggerlo.");

// Each column's field and second field as the album at `archivePath` remembers them for its
// header, else as the header names them: what the window shows first for a file.
std::pair<column_match::Mapping, column_match::Mapping> firstColumns(const QString& archivePath,
                                                                     const QStringList& header)
{
    return {column_match::match(header, column_match::loadChoices(archivePath)),
            column_match::matchAlso(header, column_match::loadAlsoChoices(archivePath))};
}

// The album's fixed values and its checklist, which give the fields no column gives.
std::pair<column_match::FixedValues, std::shared_ptr<const card_import::Fill>> albumValues(const QString& archivePath)
{
    collection::Checklist checklist;
    collection::readChecklistFile(archivePath, checklist);
    return {column_match::loadFixedValues(archivePath), collection::fillOf(checklist)};
}

// The question when some rows cannot be stored: the others come in only when the collector says so.
QString leaveOutQuestion(int rowsInError, int cards)
{
    return QStringLiteral("%1 del file %2 errori e non %3 essere %4.\r\n\r\nImportare le altre %5 lasciando "
                          "fuori le righe con errori?")
        .arg(rowsInError == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(rowsInError))
        .arg(rowsInError == 1 ? QStringLiteral("contiene") : QStringLiteral("contengono"))
        .arg(rowsInError == 1 ? QStringLiteral("pu\u00F2") : QStringLiteral("possono"))
        .arg(rowsInError == 1 ? QStringLiteral("importata") : QStringLiteral("importate"))
        .arg(cards == 1 ? QStringLiteral("1 scheda") : QStringLiteral("%1 schede").arg(cards));
}

QString doneText(int cards, int first)
{
    if (cards == 1)
        return QStringLiteral("\u00C8 stata aggiunta all'archivio 1 scheda (scheda n. %1).").arg(first);
    return QStringLiteral("Sono state aggiunte all'archivio %1 schede (schede n. %2-%3).")
        .arg(cards)
        .arg(first)
        .arg(first + cards - 1);
}

kit::FormLayout formSpec()
{
    kit::FormLayout form =
        kit::companionForm(QStringLiteral(" Importa schede da foglio di calcolo"), {862, 600}, {837, 573});
    form.kind = kit::WindowKind::Growing;
    return form;
}

// The name under which the window's size is kept.
const QString kSizeName = QStringLiteral("Importa");

// How the controls follow the window's growth: the three lists share the extra height, the
// commands keep to their sides.
const kit::SharesByName kShares = {
    {"shpSfondo", kit::kWidens},
    {"cmdScegli", kit::kKeepsRight},
    {"cmdImporta", kit::kKeepsRight},
    {"cmdGuida", kit::kKeepsRight},
    {"cmdEsci", kit::kKeepsRight},
    {"lblContenuto", kit::kKeepsRight},
    {"cboContenuto", kit::kKeepsRight},
    {"grdColonne", {0, 0, 1, 0.3}},
    {"lblAnteprima", {0, 0.3, 0, 0.3}},
    {"lblIntestazione", {1, 0.3, 1, 0.3}},
    {"spnIntestazione", {1, 0.3, 1, 0.3}},
    {"grdAnteprima", {0, 0.3, 1, 0.75}},
    {"lblErrori", {0, 0.75, 0, 0.75}},
    {"chkTralascia", {0, 0.75, 0, 0.75}},
    {"cmdValoriFissi", {1, 0.75, 1, 0.75}},
    {"lstErrori", {0, 0.75, 1, 1}},
    {"lblRiepilogo", kit::kKeepsBottom},
    {"cmdAnnullaOperazione", kit::kKeepsBottom},
    {"prgImporta", {0, 1, 1, 1}},
    {"cmdAnnulla", {1, 1, 1, 1}},
    {"shpInfo", {0, 1, 1, 1}},
    {"panInfo", {0, 1, 1, 1}},
};

// The controls of the panel and their rectangles in panel coordinates.
const QRect rShpSfondo{8, 8, 821, 65};
const QRect rLblTitolo{18, 14, 440, 26};
const QRect rLblFile{18, 42, 440, 24};
const QRect rLblColonne{10, 80, 400, 18};
const QRect rLblIntestazione{600, 254, 166, 18};
const QRect rSpnIntestazione{771, 251, 58, 21};
const QRect rGrdColonne{8, 98, 821, 150};
const QRect rLblAnteprima{10, 254, 600, 18};
const QRect rGrdAnteprima{8, 272, 821, 140};
const QRect rLblErrori{10, 416, 600, 18};
const QRect rLstErrori{8, 434, 821, 68};
// As wide as the room up to the bar: "Annulla l'ultima operazione", when it is offered, stands over
// its right part, where a long summary would otherwise be cut at 300 pixels.
const QRect rLblRiepilogo{10, 506, 470, 24};
const QRect rCmdAnnullaOperazione{312, 506, 170, 24};
const QRect rPrgImporta{488, 508, 220, 20};
const QRect rCmdAnnulla{716, 506, 113, 24};
const QRect rShpInfo{8, 534, 821, 32};
const QRect rPanInfo{14, 540, 809, 21};

constexpr QRgb kWarningText = 0xFF8A5A00;
constexpr int kRowHeight = 21;

QTableView* grid(QWidget* parent, const QString& name, const QRect& rect, QAbstractItemModel* model)
{
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setGeometry(rect);
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setAlternatingRowColors(true);
    g->setWordWrap(false);
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(kRowHeight + 2);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g->horizontalHeader()->setHighlightSections(false);
    return g;
}

QLabel* caption(QWidget* parent, const QString& name, const QRect& rect, const QString& text)
{
    QLabel* l = kit::label(parent, name, rect, text, kit::pixelFont(QStringLiteral("Tahoma"), 12, true));
    kit::navy(l);
    return l;
}

} // namespace

TfrmImportaFoglio::TfrmImportaFoglio(const QString& archivePath, QWidget* parent)
    : kit::FormDialog(formSpec(), parent), m_archivePath(archivePath)
{
    // The parts top to bottom, made in that order.
    QWidget* pan = panel();
    buildTopBar(pan);
    buildColumns(pan);
    buildPreview(pan);
    buildFindings(pan);
    buildProgress(pan);
    m_status = kit::hintLine(pan, rShpInfo, rPanInfo, kHint);

    kit::stretch(pan, this, formSpec().clientSize, kShares);
    kit::restoreSize(this, kSizeName, formSpec().clientSize);
}

// The title, the chosen file's name and the commands.
void TfrmImportaFoglio::buildTopBar(QWidget* pan)
{
    kit::topBar(pan, rShpSfondo);
    QLabel* title =
        kit::label(pan, QStringLiteral("lblTitolo"), rLblTitolo, QStringLiteral("Importa schede da foglio di calcolo"),
                   kit::pixelFont(QStringLiteral("Verdana"), 18, true));
    kit::navy(title);
    m_lblFile = kit::label(pan, QStringLiteral("lblFile"), rLblFile, kNoFileChosen,
                           kit::pixelFont(QStringLiteral("Tahoma"), 12));
    kit::place<TfrmImportaFoglio>(
        this, pan, QStringLiteral("import"),
        {
            {"cmdScegli", QRect(486, 15, 49, 50), "scegli", &TfrmImportaFoglio::cmdScegliClick,
             "Scegli il foglio di calcolo o il file CSV da importare (.xlsx, .ods, .csv)."},
            {"cmdImporta", QRect(566, 15, 49, 50), "importa", &TfrmImportaFoglio::cmdImportaClick,
             "Aggiungi all'archivio le schede del file."},
            {"cmdGuida", QRect(670, 13, 50, 55), "views_export/help", &TfrmImportaFoglio::cmdGuidaClick,
             "Visualizza la pagina della guida sensibile al contesto."},
            {"cmdEsci", QRect(766, 15, 40, 50), "views_export/exit", &TfrmImportaFoglio::cmdEsciClick,
             "Esci da questo ambiente di lavoro."},
        },
        &TfrmImportaFoglio::setStatus);
}

// The file's columns with the fields chosen for them, the header's line and what the file holds.
void TfrmImportaFoglio::buildColumns(QWidget* pan)
{
    caption(pan, QStringLiteral("lblColonne"), rLblColonne, QStringLiteral("Colonne del file e campi della scheda"));
    caption(pan, QStringLiteral("lblIntestazione"), rLblIntestazione, QStringLiteral("Intestazione alla riga"))
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_spnIntestazione = new QSpinBox(pan);
    m_spnIntestazione->setObjectName(QStringLiteral("spnIntestazione"));
    m_spnIntestazione->setGeometry(rSpnIntestazione);
    m_spnIntestazione->setFont(kit::pixelFont(QStringLiteral("Tahoma"), 12));
    m_spnIntestazione->setRange(1, 1);
    m_spnIntestazione->setEnabled(false);
    // A new header is read when the line is confirmed, not at each digit typed.
    m_spnIntestazione->setKeyboardTracking(false);
    m_spnIntestazione->setToolTip(QStringLiteral(
        "La riga del file che dà i nomi delle colonne; le righe sopra di essa non sono importate."));
    connect(m_spnIntestazione, &QSpinBox::valueChanged, this, &TfrmImportaFoglio::headerLineChosen);
    caption(pan, QStringLiteral("lblContenuto"), {440, 80, 120, 18}, QStringLiteral("Il file contiene:"));
    m_cboContenuto = new QComboBox(pan);
    m_cboContenuto->setObjectName(QStringLiteral("cboContenuto"));
    m_cboContenuto->setGeometry(560, 76, 269, 22);
    m_cboContenuto->setFont(kit::pixelFont(QStringLiteral("Tahoma"), 12));
    m_cboContenuto->addItems({QStringLiteral("Figurine possedute"), QStringLiteral("Elenco dell'album")});
    m_cboContenuto->setToolTip(QStringLiteral(
        "Figurine possedute: ogni riga diventa una scheda. Elenco dell'album: una riga per posizione "
        "(giocatore, squadra, nazionalit\u00e0...), che compila le figurine dei pacchetti e degli scambi; "
        "nessuna scheda \u00e8 aggiunta."));
    m_columns = new ColumnsModel(this);
    m_grdColonne = grid(pan, QStringLiteral("grdColonne"), rGrdColonne, m_columns);
    m_grdColonne->setItemDelegateForColumn(ColumnsModel::Field, new FieldChoiceDelegate(m_grdColonne));
    m_grdColonne->setItemDelegateForColumn(ColumnsModel::Also, new FieldChoiceDelegate(m_grdColonne));
    m_grdColonne->setColumnWidth(ColumnsModel::Header, 220);
    m_grdColonne->setColumnWidth(ColumnsModel::Field, 200);
    m_grdColonne->setColumnWidth(ColumnsModel::Also, 180);
    m_grdColonne->horizontalHeader()->setStretchLastSection(true);
    connect(m_columns, &ColumnsModel::choicesChanged, this, [this] { rebuild(); });
}

// The first rows as they will be stored.
void TfrmImportaFoglio::buildPreview(QWidget* pan)
{
    caption(pan, QStringLiteral("lblAnteprima"), rLblAnteprima,
            QStringLiteral("Anteprima: le prime righe come saranno conservate"));
    m_preview = new PreviewModel(this);
    m_grdAnteprima = grid(pan, QStringLiteral("grdAnteprima"), rGrdAnteprima, m_preview);
}

// The findings' list, with the choice to leave out the rows already in the album and the
// fixed values.
void TfrmImportaFoglio::buildFindings(QWidget* pan)
{
    caption(pan, QStringLiteral("lblErrori"), rLblErrori, QStringLiteral("Errori e avvisi"));
    m_chkTralascia = new QCheckBox(QStringLiteral("Tralascia le righe gi\u00e0 nell'archivio"), pan);
    m_chkTralascia->setObjectName(QStringLiteral("chkTralascia"));
    m_chkTralascia->setGeometry(290, 414, 300, 20);
    m_chkTralascia->setFont(kit::pixelFont(QStringLiteral("Tahoma"), 12));
    m_chkTralascia->setToolTip(QStringLiteral(
        "Le righe con la stessa posizione e lo stesso giocatore di una scheda dell'archivio non sono importate."));
    m_chkTralascia->setVisible(false);
    connect(m_chkTralascia, &QCheckBox::toggled, this, [this] { rebuild(); });
    QPushButton* fixed =
        kit::button(pan, QStringLiteral("cmdValoriFissi"), {709, 412, 120, 22}, QStringLiteral("Valori fissi"));
    fixed->setFont(kit::pixelFont(QStringLiteral("Tahoma"), 12));
    fixed->setToolTip(QStringLiteral("Un valore uguale per ogni riga nei campi che nessuna colonna d\u00e0, come "
                                     "l'anno di uscita; vale anche per le figurine dei pacchetti e degli scambi."));
    connect(fixed, &QPushButton::clicked, this, &TfrmImportaFoglio::cmdValoriFissiClick);
    m_lstErrori = new QListWidget(pan);
    m_lstErrori->setObjectName(QStringLiteral("lstErrori"));
    m_lstErrori->setGeometry(rLstErrori);
}

// The summary, the progress of a reading or an import and the commands that stop or take it back.
void TfrmImportaFoglio::buildProgress(QWidget* pan)
{
    m_lblRiepilogo = kit::label(pan, QStringLiteral("lblRiepilogo"), rLblRiepilogo, QString(),
                                kit::pixelFont(QStringLiteral("Tahoma"), 12, true));
    kit::navy(m_lblRiepilogo);
    m_prgImporta = new QProgressBar(pan);
    m_prgImporta->setObjectName(QStringLiteral("prgImporta"));
    m_prgImporta->setGeometry(rPrgImporta);
    m_prgImporta->setRange(0, 1);
    m_prgImporta->setValue(0);
    m_cmdAnnulla = kit::button(pan, QStringLiteral("cmdAnnulla"), rCmdAnnulla, QStringLiteral("Annulla"));
    m_cmdAnnulla->setEnabled(false);
    connect(m_cmdAnnulla, &QPushButton::clicked, this, &TfrmImportaFoglio::cmdAnnullaClick);
    // The album's last import (or other change of many cards) can be taken back from here.
    m_cmdAnnullaOperazione = kit::button(pan, QStringLiteral("cmdAnnullaOperazione"), rCmdAnnullaOperazione,
                                         QStringLiteral("Annulla l'ultima operazione"));
    m_cmdAnnullaOperazione->setToolTip(QStringLiteral(
        "Riporta l'archivio com'era prima dell'ultima importazione o eliminazione, dalla sua copia di sicurezza."));
    m_cmdAnnullaOperazione->setVisible(undo_last::available(m_archivePath));
    connect(m_cmdAnnullaOperazione, &QPushButton::clicked, this, &TfrmImportaFoglio::cmdAnnullaOperazioneClick);
}

void TfrmImportaFoglio::done(int result)
{
    kit::keepSize(this, kSizeName);
    kit::FormDialog::done(result);
}

void TfrmImportaFoglio::setStatus(const QString& text)
{
    m_status->setText(text.isEmpty() ? kHint : text);
}

void TfrmImportaFoglio::cmdScegliClick()
{
    if (m_working)
        return;
    const QString chosen = file_dialogs::openFile(this, kDialogTitle, kDialogFilter);
    if (!chosen.isEmpty())
        openFile(chosen, 0);
}

void TfrmImportaFoglio::headerLineChosen(int line)
{
    if (!m_working && m_table && line != m_table->headerLine)
        openFile(m_filePath, line);
}

void TfrmImportaFoglio::openFile(const QString& path, int headerLine)
{
    import_file::Failure failure;
    std::shared_ptr<const cell_table::Table> table;
    std::shared_ptr<const card_import::EarlyCheck> early;
    if (!readFile(path, headerLine, table, failure, early)) {
        setStatus(QStringLiteral("Lettura del file annullata."));
        return;
    }
    if (table && table->header.isEmpty()) {
        table.reset();
        failure = {0, headerLine > 0 ? QStringLiteral("non contiene righe con del testo dalla riga %1").arg(headerLine)
                                     : QStringLiteral("non contiene righe con del testo")};
    }
    if (!table) {
        notices::warning(this, import_file::refusal(path, failure));
        showHeaderLine(); // the line chosen goes back to the file's
        return;
    }
    m_filePath = path;
    m_table = std::move(table);
    matchColumns();
    showTable(early.get());
}

void TfrmImportaFoglio::matchColumns()
{
    auto [mapping, also] = firstColumns(m_archivePath, m_table->header);
    m_columns->reset(m_table, std::move(mapping), std::move(also));
}

void TfrmImportaFoglio::showHeaderLine()
{
    const QSignalBlocker quiet(m_spnIntestazione);
    if (!m_table) {
        m_spnIntestazione->setRange(1, 1);
        m_spnIntestazione->setEnabled(false);
        return;
    }
    // Any line down to the last row read may be the header.
    const int lastLine = m_table->rows.isEmpty() ? m_table->headerLine : m_table->rows.constLast().line;
    m_spnIntestazione->setRange(1, std::max(1, lastLine));
    m_spnIntestazione->setValue(m_table->headerLine);
    m_spnIntestazione->setEnabled(!m_working);
}

void TfrmImportaFoglio::showTable(const card_import::EarlyCheck* early)
{
    showHeaderLine();
    if (!m_table) {
        m_lblFile->setText(kNoFileChosen);
        m_lblFile->setToolTip(QString());
        m_columns->reset(nullptr, {}, {});
        m_plan = {};
        m_preview->reset(nullptr, nullptr, {}, 0);
        m_lstErrori->clear();
        m_lblRiepilogo->clear();
        return;
    }
    QString kind = cell_table::kindName(m_table->kind);
    if (m_table->kind == cell_table::FileKind::Csv) {
        const QString separator = m_table->separator == u'\t' ? QStringLiteral("tabulazione")
                                                              : QStringLiteral("\"%1\"").arg(m_table->separator);
        kind = QStringLiteral("CSV, %1, separatore %2").arg(m_table->encoding, separator);
    }
    m_lblFile->setText(QStringLiteral("%1 (%2)").arg(QFileInfo(m_filePath).fileName(), kind));
    m_lblFile->setToolTip(m_filePath);
    for (int row = 0; row < m_columns->rowCount(); ++row) {
        m_grdColonne->openPersistentEditor(m_columns->index(row, ColumnsModel::Field));
        m_grdColonne->openPersistentEditor(m_columns->index(row, ColumnsModel::Also));
    }
    rebuild(early);
}

void TfrmImportaFoglio::readHeld()
{
    // An album of a hundred thousand cards takes a fifth of a second to read: begun with the
    // reading of a file, it is read by the time the file is. The thread touches nothing of the
    // window, and the window waits for it before it goes.
    m_held = std::async(std::launch::async, [archive = m_archivePath] {
                 try {
                     return collection::heldCards(archive);
                 } catch (const ArchiveError&) {
                     return collection::HeldCards(); // the import itself says the album cannot be written
                 }
             }).share();
}

void TfrmImportaFoglio::rebuild(const card_import::EarlyCheck* early)
{
    // Fields no column gives come from the album's checklist, then from its fixed values.
    auto [fixed, fill] = albumValues(m_archivePath);
    m_plan = card_import::build(*m_table, m_columns->mapping(), fixed, std::move(fill), m_columns->also(), early);
    // The rows the album holds already (same position, same player) would become doubles.
    if (!m_held.valid())
        readHeld();
    m_heldRows = m_plan.columnsInError ? std::vector<int>() : collection::alreadyHeld(*m_table, m_plan, m_held.get());
    m_chkTralascia->setVisible(!m_heldRows.empty());
    if (m_chkTralascia->isChecked())
        card_import::leaveOut(m_plan, m_heldRows);
    m_preview->reset(m_table.get(), &m_plan, m_chkTralascia->isChecked() ? m_heldRows : std::vector<int>(),
                     kPreviewRows);
    // Each column as wide as its texts, within bounds, so that names and values read whole.
    m_grdAnteprima->resizeColumnsToContents();
    if (m_preview->columnCount() > 0)
        m_grdAnteprima->setColumnWidth(0, 48);
    for (int c = 1; c < m_preview->columnCount(); ++c)
        m_grdAnteprima->setColumnWidth(c, std::clamp(m_grdAnteprima->columnWidth(c) + 8, 70, 260));
    showFindings();
    const int rows = int(m_plan.rows.size());
    QString summary = QStringLiteral("%1: %2 da importare")
                          .arg(rows == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(rows))
                          .arg(m_plan.cardCount == 1 ? QStringLiteral("1 scheda")
                                                     : QStringLiteral("%1 schede").arg(m_plan.cardCount));
    if (m_plan.rowsInError > 0)
        summary += QStringLiteral(", %1 con errori").arg(m_plan.rowsInError);
    if (m_plan.leftOut > 0)
        summary += m_plan.leftOut == 1 ? QStringLiteral(", 1 tralasciata")
                                       : QStringLiteral(", %1 tralasciate").arg(m_plan.leftOut);
    if (m_plan.columnsInError)
        summary = QStringLiteral("Correggere le colonne per importare le schede");
    m_lblRiepilogo->setText(summary);
    // The file is read whole: the bar stands full until an import starts.
    m_prgImporta->setRange(0, std::max(1, m_plan.cardCount));
    m_prgImporta->setValue(m_prgImporta->maximum());
}

void TfrmImportaFoglio::showFindings()
{
    m_lstErrori->clear();
    int listed = 0;
    const auto list = [&](const QList<card_import::Finding>& findings, bool errors) {
        for (const card_import::Finding& f : findings) {
            if (listed == kListedFindings)
                return;
            auto* item = new QListWidgetItem(card_import::findingText(f), m_lstErrori);
            item->setForeground(errors ? QColor(Qt::darkRed) : QColor::fromRgba(kWarningText));
            ++listed;
        }
    };
    // The notes first: the rows that would become doubles and every column left out.
    QList<card_import::Finding> notes;
    if (!m_heldRows.empty())
        notes.append({0, {},
                      m_heldRows.size() == 1
                          ? QStringLiteral("1 riga \u00e8 gi\u00e0 nell'archivio e diventerebbe doppia")
                          : QStringLiteral("%1 righe sono gi\u00e0 nell'archivio e diventerebbero doppie")
                                .arg(m_heldRows.size())});
    for (const QString& column : std::as_const(m_plan.unknownColumns))
        notes.append({0, {}, QStringLiteral("colonna \"%1\" non importata").arg(column)});
    list(m_plan.errors, true);
    list(notes, false);
    list(m_plan.warnings, false);
    const qsizetype all = m_plan.errors.size() + notes.size() + m_plan.warnings.size();
    if (all > listed)
        new QListWidgetItem(QStringLiteral("... e altre %1 segnalazioni").arg(all - listed), m_lstErrori);
    if (all == 0)
        new QListWidgetItem(QStringLiteral("Nessun errore: ogni riga pu\u00F2 essere importata."), m_lstErrori);
}

void TfrmImportaFoglio::cmdImportaClick()
{
    if (m_working)
        return;
    if (!m_table) {
        notices::warning(this, kNoFile);
        return;
    }
    if (m_cboContenuto->currentIndex() == 1)
        return importChecklist();
    if (m_plan.columnsInError) {
        notices::warning(this, kColumnsInError);
        return;
    }
    if (m_plan.cardCount == 0) {
        notices::warning(this, kNothingToImport);
        return;
    }
    if (m_plan.rowsInError > 0 &&
        notices::ask(this, leaveOutQuestion(m_plan.rowsInError, m_plan.cardCount)) != notices::Answer::Yes)
        return;
    if (m_plan.cardCount > card_import::kAskAbove &&
        notices::ask(this, card_import::largeImportQuestion(m_plan.cardCount)) != notices::Answer::Yes)
        return;
    if (QString reason; !card_import::roomFor(m_archivePath, m_plan.cardCount, &reason)) {
        notices::warning(this, QStringLiteral("Importazione non avviata: %1.").arg(reason));
        return;
    }
    // The choices are kept for the next import into this album, whatever this one becomes;
    // an album folder that takes no side file imports all the same.
    column_match::saveChoices(m_archivePath, m_table->header, m_columns->mapping(), m_columns->also());
    if (!append())
        return;
    notices::information(this, doneText(m_appended, m_firstPosition));
    accept();
}

void TfrmImportaFoglio::importChecklist()
{
    QString reason;
    const std::optional<collection::ChecklistReading> read =
        collection::checklistOf(*m_table, m_columns->mapping(), &reason);
    if (!read || read->checklist.isEmpty()) {
        notices::warning(this, QStringLiteral("L'elenco dell'album non pu\u00f2 essere importato: %1.")
                                   .arg(read ? QStringLiteral("nessuna riga ha una posizione") : reason));
        return;
    }
    QStringList fields;
    for (card::Field f : read->checklist.fields)
        fields.append(column_match::fieldName(f));
    QString question = QStringLiteral("Conservare come elenco dell'album le %1 posizioni del file (%2)?")
                           .arg(read->checklist.size())
                           .arg(fields.join(QStringLiteral(", ")));
    if (!read->repeated.isEmpty())
        question += QStringLiteral("\r\n\r\nPosizioni ripetute, di cui vale la prima riga: %1.")
                        .arg(read->repeated.join(QStringLiteral(", ")));
    question += QStringLiteral("\r\n\r\nNessuna scheda viene aggiunta all'archivio; l'elenco compila le figurine "
                               "registrate dai pacchetti e dagli scambi.");
    if (notices::ask(this, question) != notices::Answer::Yes)
        return;
    column_match::saveChoices(m_archivePath, m_table->header, m_columns->mapping(), m_columns->also());
    if (!collection::writeChecklistFile(m_archivePath, read->checklist, &reason)) {
        notices::warning(this, QStringLiteral("L'elenco dell'album non \u00e8 stato conservato (%1).").arg(reason));
        return;
    }
    notices::information(this, QStringLiteral("L'elenco dell'album \u00e8 stato conservato: %1 posizioni.")
                                   .arg(read->checklist.size()));
    accept();
}

// A file being read off the window's thread: what the reading is told and what it found.
struct TfrmImportaFoglio::Reading
{
    cell_table::Watch watch;
    std::optional<cell_table::Table> table;
    import_file::Failure failure;
    std::shared_ptr<card_import::EarlyCheck> early;
};

bool TfrmImportaFoglio::readFile(const QString& path, int headerLine, std::shared_ptr<const cell_table::Table>& table,
                                 import_file::Failure& failure, std::shared_ptr<const card_import::EarlyCheck>& early)
{
    // A workbook of a hundred thousand rows takes a second or more to unpack and read: the
    // reading runs off the window's thread while the window keeps drawing, its bar following
    // the file. The first rows are shown as soon as they are read, as they will be stored.
    // "Annulla" stops the reading and puts back what the window showed before. The reading
    // reaches the window only through calls queued to it, and the window waits for the reading
    // to end (a stopped one ends at its next piece) before it goes on, so nothing it calls
    // outlives the window.
    const auto reading = std::make_shared<Reading>();
    reading->watch.firstRows = kPreviewRows;
    reading->watch.headerLine = headerLine;
    readHeld(); // the album as it is now, beside the file
    // The rows are checked on the reading's thread as they are read, with the columns and
    // values the window will show first, so that the whole file is planned soon after its
    // last row.
    reading->early = std::make_shared<card_import::EarlyCheck>([archive = m_archivePath](const cell_table::Table& t) {
        auto [mapping, also] = firstColumns(archive, t.header);
        auto [fixed, fill] = albumValues(archive);
        return card_import::EarlyCheck::Setup{std::move(mapping), std::move(fixed), std::move(fill), std::move(also)};
    });
    reading->early->attach(reading->watch);

    // What the window shows now, put back if the reading is stopped.
    const std::shared_ptr<const cell_table::Table> shownTable = m_table;
    const QString shownPath = m_filePath;
    const column_match::Mapping shownMapping = m_columns->mapping();
    const column_match::Mapping shownAlso = m_columns->also();
    bool previewed = false;
    bool ended = false;
    followReading(*reading, path, previewed, ended);
    waitForReading(reading, path, ended);

    const auto showAgain = [&] {
        m_table = shownTable;
        m_filePath = shownPath;
        m_columns->reset(m_table, shownMapping, shownAlso);
        showTable();
    };
    if (m_stop) {
        if (previewed)
            showAgain();
        return false;
    }
    if (reading->table) {
        table = std::make_shared<const cell_table::Table>(std::move(*reading->table));
        early = reading->early;
    }
    failure = reading->failure;
    // A file refused after its first rows were shown: the window goes back to what it showed.
    if (previewed && !table)
        showAgain();
    return true;
}

// The window follows the reading of the file at `path`: its bar the progress, and its
// columns, preview and findings the first rows once they are read (`previewed` then), unless
// the reading has `ended` or was stopped by then.
void TfrmImportaFoglio::followReading(Reading& reading, const QString& path, bool& previewed, const bool& ended)
{
    reading.watch.onProgress = [this](int permille) {
        QMetaObject::invokeMethod(
            this, [this, permille] { m_prgImporta->setValue(permille); }, Qt::QueuedConnection);
    };
    reading.watch.onFirstRows = [this, &previewed, &ended, path, watch = &reading.watch](cell_table::Table&& rows) {
        auto first = std::make_shared<const cell_table::Table>(std::move(rows));
        QMetaObject::invokeMethod(
            this,
            [this, first, &previewed, &ended, path] {
                if (ended || m_stop || first->header.isEmpty())
                    return;
                m_filePath = path;
                m_table = first;
                matchColumns();
                showTable();
                m_lblRiepilogo->setText(QStringLiteral("Lettura del file in corso..."));
                previewed = true;
            },
            Qt::QueuedConnection);
        holdAfterFirstRows(*watch);
    };
}

// Reads the file at `path` on a thread of its own while the window keeps drawing with its
// commands off, until the reading has `ended`, stopped or not.
void TfrmImportaFoglio::waitForReading(const std::shared_ptr<Reading>& reading, const QString& path, bool& ended)
{
    m_stop = false;
    setWorking(true, kReading);
    m_prgImporta->setRange(0, 1000);
    m_prgImporta->setValue(0);
    QEventLoop loop;
    m_stopReading = [&] {
        reading->watch.stop = true;
        releaseReading();
        loop.quit();
    };
    kit::runInBackground(
        this,
        [reading, path] {
            reading->table = import_file::read(path, &reading->failure, &reading->watch);
            return true;
        },
        [&](bool) {
            ended = true;
            loop.quit();
        });
    loop.exec();
    // A stopped reading ends at its next piece: the window waits for it, drawing meanwhile.
    while (!ended)
        loop.exec();
    m_stopReading = nullptr;
    ended = true; // first rows still queued are not shown any more
    setWorking(false);
    m_prgImporta->setRange(0, 1);
    m_prgImporta->setValue(0);
}

namespace {
// Test seam: the reading waits after giving its first rows until it is stopped.
std::mutex holdLock;
std::condition_variable holdWake;
bool holding = false;
} // namespace

void TfrmImportaFoglio::holdReadingAfterFirstRowsForTesting(bool hold)
{
    const std::lock_guard<std::mutex> guard(holdLock);
    holding = hold;
    holdWake.notify_all();
}

void TfrmImportaFoglio::holdAfterFirstRows(const cell_table::Watch& watch)
{
    std::unique_lock<std::mutex> guard(holdLock);
    holdWake.wait(guard, [&] { return !holding || watch.stop.load(); });
}

void TfrmImportaFoglio::releaseReading()
{
    const std::lock_guard<std::mutex> guard(holdLock);
    holdWake.notify_all();
}

bool TfrmImportaFoglio::append()
{
    const int total = m_plan.cardCount;
    m_stop = false;
    setWorking(true, kImporting);
    m_prgImporta->setRange(0, total);
    m_prgImporta->setValue(0);
    // The cards are made and written off the window's thread, the bar following them; the
    // writers' lock is held from the count to the close, so the cards stand together and no
    // other workstation's save comes between them. "Annulla" stops it between two blocks.
    struct Appending
    {
        std::atomic<bool> stop = false;
        int first = 0;
        bool failed = false;
        album_copies::Taken copy; // taken before the first card is written
    };
    const auto appending = std::make_shared<Appending>();
    QEventLoop loop;
    bool ended = false;
    m_stopReading = [&] { appending->stop = true; };
    kit::runInBackground(
        this,
        [this, appending, path = m_archivePath, cards = card_import::cards(*m_table, m_plan)] {
            // A copy of the album first, so that the import can be taken back; without it the
            // import does not start.
            appending->copy = album_copies::take(path, album_copies::Operation::Import);
            if (!appending->copy.ok())
                return true;
            try {
                CardArchive archive(path, CardArchive::Mode::ForWriting);
                appending->first = archive.appendAll(cards, [this, appending](int written) {
                    // The window shows each block before the next is written, so "Annulla" pressed
                    // on what the bar shows stops the writing there.
                    QMetaObject::invokeMethod(
                        this, [this, written] { m_prgImporta->setValue(written); }, Qt::BlockingQueuedConnection);
                    return !appending->stop.load();
                });
                archive.close();
            } catch (const ArchiveError&) {
                appending->failed = true;
            }
            return true;
        },
        [&](bool) {
            ended = true;
            loop.quit();
        });
    while (!ended)
        loop.exec();
    m_stopReading = nullptr;
    setWorking(false);
    // Full when every card is written; empty when nothing was.
    m_prgImporta->setValue(appending->first > 0 && !appending->failed ? m_prgImporta->maximum() : 0);
    if (notices::saidCopyNotTaken(this, appending->copy))
        return false;
    if (appending->failed) {
        notices::accessFailure(this);
        return false;
    }
    if (appending->first == 0) {
        notices::information(this, kStopped);
        return false;
    }
    m_appended = total;
    m_firstPosition = appending->first;
    if (!appending->copy.path.isEmpty())
        last_operation::record(m_archivePath, appending->copy.path, album_copies::word(album_copies::Operation::Import),
                               total);
    m_cmdAnnullaOperazione->setVisible(true);
    return true;
}

void TfrmImportaFoglio::setWorking(bool working, const QString& status)
{
    m_working = working;
    m_cmdAnnulla->setEnabled(working);
    // The preview and the findings stay readable while a file is read; nothing can be chosen.
    m_grdColonne->setEnabled(!working);
    m_spnIntestazione->setEnabled(!working && m_table);
    const bool importing = working && status == kImporting;
    m_grdAnteprima->setEnabled(!importing);
    m_lstErrori->setEnabled(!importing);
    m_cmdAnnullaOperazione->setEnabled(!working);
    for (const char* name : {"cmdScegli", "cmdImporta", "cmdGuida", "cmdEsci"})
        findChild<QWidget*>(QLatin1String(name))->setEnabled(!working);
    setStatus(working ? status : QString());
}

void TfrmImportaFoglio::cmdValoriFissiClick()
{
    TfrmValoriFissi window(m_archivePath, this);
    if (window.exec() == QDialog::Accepted && m_table)
        rebuild();
}

void TfrmImportaFoglio::cmdAnnullaClick()
{
    m_stop = true;
    if (m_stopReading)
        m_stopReading();
}

void TfrmImportaFoglio::cmdAnnullaOperazioneClick()
{
    if (m_working)
        return;
    if (!undo_last::offer(this, m_archivePath))
        return;
    m_cmdAnnullaOperazione->setVisible(false);
    readHeld(); // the album as it is now
    if (m_table)
        rebuild();
}

void TfrmImportaFoglio::cmdGuidaClick()
{
    help_seam::open(this, help::Topic::Collection);
}

void TfrmImportaFoglio::cmdEsciClick()
{
    close();
}

void TfrmImportaFoglio::reject()
{
    // Escape or closing while the cards are being written stops the import, as "Annulla" does.
    if (m_working) {
        cmdAnnullaClick();
        return;
    }
    kit::FormDialog::reject();
}
