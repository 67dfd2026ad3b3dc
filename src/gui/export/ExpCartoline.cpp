#include "gui/export/ExpCartoline.h"

#include "core/export/ExportGridModel.h"
#include "core/export/WorkbookExport.h"
#include "core/system/FileSafety.h"
#include "gui/kit/Background.h"
#include "gui/kit/CardSheet.h"
#include "gui/kit/HelpSeam.h"
#include "gui/kit/Notices.h"
#include "gui/kit/OneLayoutItems.h"
#include "gui/kit/OpenURL.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

namespace {

const QString kAskExport = QStringLiteral(
    "L'esportazione dei dati in Excel pu\u00f2 richiedere diversi minuti a seconda del numero di schede presenti in "
    "archivio.\r\n\r\nSi vuole esportare i dati adesso?");
const QString kAskOpen =
    QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
const QString kExportFailed = QStringLiteral(
    "Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il file di Excel non sia gi\u00e0 "
    "aperto.");

// Told when the desktop has no program for the exported file, so the collector knows where
// to find it.
QString nothingOpensText(const QString& path)
{
    const QFileInfo file(path);
    return QStringLiteral("Nessun programma del sistema \u00e8 in grado di aprire il file di Excel \"%1\".\r\n\r\n"
                          "Il file esportato si trova nella cartella \"%2\".")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
}

using workbook_export::Format;

// The choices of format, in the order of the list; the first, the table the export has always
// written, is the default.
struct FormatChoice
{
    Format format;
    const char* text;
};
constexpr FormatChoice kFormats[] = {
    {Format::ExcelHtml, "Tabella per Excel (Zuzavizu_Dararuza.xls)"},
    {Format::Xlsx, "Cartella di lavoro di Excel (Zuzavizu_Dararuza.xlsx)"},
    {Format::Ods, "Foglio di calcolo OpenDocument (Zuzavizu_Dararuza.ods)"},
};

// The notices speak of an OpenDocument file as a spreadsheet, not as Excel's.
QString forFormat(QString text, Format format)
{
    if (format == Format::Ods) {
        text.replace(QStringLiteral("dei dati in Excel"), QStringLiteral("dei dati nel foglio di calcolo"));
        text.replace(QStringLiteral("il file di Excel"), QStringLiteral("il foglio di calcolo"));
    }
    return text;
}

const QString kFormatHint = QStringLiteral("Sceglie il formato del file da esportare.");

kit::FormLayout formSpec()
{
    return kit::companionForm(QStringLiteral(" Esporta archivio figurine in Excel"), {862, 560}, {837, 533});
}

// The controls of the panel and their rectangles in panel coordinates.
const QRect rShpSfondo{8, 8, 821, 65};
const QRect rGrdRecords{8, 80, 821, 373};
const QRect rLblFormato{14, 458, 130, 28};
const QRect rCboFormato{144, 458, 380, 28};
const QRect rShpInfo{8, 493, 821, 32};
const QRect rPanInfo{14, 499, 809, 21};

constexpr int kRowHeight = 21;
// The grid shows this many cards as soon as it opens; an album of kReadBesideFrom cards or
// more, which takes longer than a frame to read, is read whole on another thread meanwhile.
constexpr int kFirstRows = 256;
constexpr int kReadBesideFrom = 8192;

// The grid, able to hand over a cell that is still being typed into: the export buttons
// are pictures that take no focus, so the edit would otherwise stay open and be lost.
class ExportGridView : public QTableView
{
public:
    using QTableView::QTableView;
    void commitOpenEdit()
    {
        if (state() != EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

} // namespace

TfrmExpCartoline::TfrmExpCartoline(CardSheet& sheet, QWidget* parent)
    : kit::FormDialog(formSpec(), parent), m_sheet(sheet)
{
    QWidget* pan = panel();

    kit::topBar(pan, rShpSfondo);
    kit::place<TfrmExpCartoline>(
        this, pan, QStringLiteral("views_export"),
        {
            {"imgLogo", QRect(13, 13, 505, 55), "logo"},
            {"icoHand", QRect(528, 32, 31, 25), "hand"},
            {"cmdEsporta", QRect(566, 15, 49, 50), "export", &TfrmExpCartoline::cmdEsportaClick,
             "Esporta l'archivio in formato Microsoft Excel."},
            {"cmdGuida", QRect(670, 13, 50, 55), "help", &TfrmExpCartoline::cmdGuidaClick,
             "Visualizza la pagina della guida sensibile al contesto."},
            {"cmdEsci", QRect(766, 15, 40, 50), "exit", &TfrmExpCartoline::cmdEsciClick,
             "Esci da questo ambiente di lavoro."},
        },
        &TfrmExpCartoline::setStatus);

    m_model = new ExportGridModel(this);
    m_grid = new ExportGridView(pan);
    m_grid->setObjectName(QStringLiteral("grdRecords"));
    m_grid->setGeometry(rGrdRecords);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new kit::OneLayoutItems(m_grid));
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < ExportGridModel::kColumnCount; ++c)
        m_grid->setColumnWidth(c, ExportGridModel::columnWidth(c));
    m_grid->setWordWrap(false);

    kit::navy(kit::label(pan, QStringLiteral("lblFormato"), rLblFormato, QStringLiteral("Formato del file:"),
                         kit::pixelFont(QStringLiteral("Tahoma"), 12, true)));
    m_format = new QComboBox(pan);
    m_format->setObjectName(QStringLiteral("cboFormato"));
    m_format->setGeometry(rCboFormato);
    for (const FormatChoice& choice : kFormats)
        m_format->addItem(QString::fromUtf8(choice.text));
    m_format->setCurrentIndex(0);

    m_status = kit::hintLine(pan, rShpInfo, rPanInfo, QStringLiteral("Esportazione archivio in Microsoft Excel."));

    // Moving onto the window, the panel (the two bars are part of it for the mouse) or the
    // grid empties the status line. Leaving a button counts too, since Qt tells a parent
    // nothing when the pointer comes back to it from a child.
    for (QObject* o : {static_cast<QObject*>(this), static_cast<QObject*>(pan), static_cast<QObject*>(m_grid),
                       static_cast<QObject*>(m_grid->viewport()), static_cast<QObject*>(m_grid->horizontalHeader()),
                       static_cast<QObject*>(m_format)})
        o->installEventFilter(this);
    for (const char* command : {"cmdEsporta", "cmdGuida", "cmdEsci"})
        findChild<kit::Picture*>(QLatin1String(command))->installEventFilter(this);
}

void TfrmExpCartoline::showEvent(QShowEvent* event)
{
    kit::FormDialog::showEvent(event);
    if (!m_filled) {
        m_filled = true;
        fillGrid();
    }
}

bool TfrmExpCartoline::eventFilter(QObject* watched, QEvent* event)
{
    const bool isButton = qobject_cast<kit::Picture*>(watched) != nullptr;
    if (watched == m_format && event->type() == QEvent::Enter)
        setStatus(kFormatHint);
    else if ((!isButton && event->type() == QEvent::Enter) || (isButton && event->type() == QEvent::Leave))
        setStatus({});
    return kit::FormDialog::eventFilter(watched, event);
}

void TfrmExpCartoline::setStatus(const QString& text)
{
    m_status->setText(text);
}

void TfrmExpCartoline::fillGrid()
{
    // A failure leaves the rows read so far (or the empty rows) and says so: a grid from a
    // failed read is not the album, and it is never exported.
    const QString path = m_sheet.archivePath();
    m_readFailed = !m_model->loadFirst(path, kFirstRows);
    if (!m_readFailed && m_model->cardCount() < m_model->cardsCounted()) {
        if (m_model->cardsCounted() < kReadBesideFrom) {
            m_readFailed = !m_model->load(path);
        } else {
            // A large album takes longer than a frame to read: the grid shows its first rows
            // now, every row in place, and takes the whole album once it is read.
            m_filling = kit::runInBackground(
                this, [path] { return ExportGridModel::read(ExportGridModel::archiveSource(path)); },
                [this](const ExportGridModel::Cards& read) { finishFilling(&read, true); });
            return;
        }
    }
    if (m_readFailed)
        notices::accessFailure(this);
}

void TfrmExpCartoline::finishFilling(const ExportGridModel::Cards* read, bool tell)
{
    if (!m_filling)
        return;
    ExportGridModel::Cards cards = read ? *read : m_filling->result(); // result() waits for it
    m_filling.reset();
    m_readFailed = !m_model->adopt(std::move(cards));
    if (m_readFailed && tell)
        notices::accessFailure(this);
}

void TfrmExpCartoline::cmdEsportaClick()
{
    finishFilling(nullptr, false); // every card is exported, read beside the window or not
    if (m_readFailed) { // the previous export stays: an empty or partial grid would replace it
        notices::accessFailure(this);
        return;
    }
    const Format format = kFormats[std::max(0, m_format->currentIndex())].format;
    if (notices::ask(this, forFormat(kAskExport, format)) == notices::Answer::No)
        return;
    static_cast<ExportGridView*>(m_grid)->commitOpenEdit(); // what is being typed is exported too
    const QString path = workbook_export::filePath(format);
    // The export file reached as the album itself (a hard link planted under its name) is
    // refused like any other failed write.
    if (file_safety::sameFile(path, m_sheet.archivePath()) || !workbook_export::writeFile(path, format, *m_model)) {
        notices::plain(this, forFormat(kExportFailed, format));
        return;
    }
    if (notices::ask(this, forFormat(kAskOpen, format)) != notices::Answer::No && !TMisc::Open(u'"' + path + u'"'))
        notices::information(this, forFormat(nothingOpensText(path), format));
}

void TfrmExpCartoline::cmdGuidaClick()
{
    help_seam::open(this, help::Topic::Export);
}

void TfrmExpCartoline::cmdEsciClick()
{
    close();
}
