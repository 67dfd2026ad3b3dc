#include "gui/editor/AllegaCartella.h"

#include "core/attachments/AttachmentFolder.h"
#include "core/text/Text.h"
#include "gui/kit/CardSheet.h"
#include "gui/kit/FileDialogs.h"
#include "gui/kit/Notices.h"
#include "gui/kit/OpenURL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

const QString kRoutingToEditor = QStringLiteral("cartoline");
const QString kDialogTitle = QStringLiteral("Selezionare il file da allegare:");
// "*.*" lists every file on Windows only; elsewhere a name without a dot would be hidden.
#ifdef Q_OS_WIN
const QString kDialogFilter = QStringLiteral("Tutti i file (*.*)");
#else
const QString kDialogFilter = QStringLiteral("Tutti i file (*)");
#endif
// A different file already has the chosen file's name: the copy went under another name,
// which the collector is told, since that is the name the slot now shows.
QString storedUnderText(const QString& own, const QString& stored)
{
    return QStringLiteral("Nella cartella dei documenti allegati \u00E8 gi\u00E0 presente un file diverso con il nome "
                          "\"%1\".\r\n\r\nIl file scelto \u00E8 stato allegato con il nome \"%2\".")
        .arg(own, stored);
}

// The chosen file's name holds letters a record cannot: the copy bears the name the card will
// store, which the collector is told.
QString lettersReplacedText(const QString& chosen, const QString& stored)
{
    return QStringLiteral("Il nome del file \"%1\" contiene lettere che l'archivio non pu\u00F2 contenere."
                          "\r\n\r\nIl file scelto \u00E8 stato allegato con il nome \"%2\".")
        .arg(chosen, stored);
}
// A copy that could not be made is told, so the collector never keeps a slot that names a
// file the folder does not hold, nor throws away the only original.
const QString kCopyFailed = QStringLiteral(
    "Attenzione: il sistema non permette di copiare il file scelto nella cartella dei documenti allegati."
    "\r\n\r\nIl file non \u00E8 stato allegato: accertarsi che il file esista ancora e che sul disco ci sia spazio "
    "sufficiente.");

kit::FormLayout formSpec()
{
    kit::FormLayout form;
    form.caption = QStringLiteral(" Allega file");
    form.clientSize = {634, 534};
    form.panelSize = {609, 503};
    form.gradientTop = Qt::white;
    form.gradientBottom = QColor::fromRgba(0xFFA1C0D9);
    return form;
}

constexpr QRgb kSfondoOutline = 0xFF72A1C8;
constexpr QRgb kSlotTop = 0xFFA8CAE5;
constexpr QRgb kSlotOutline = 0xFF6E9EC6;
constexpr int kSlotTops[3] = {80, 200, 320};

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TfrmAllegaCartella::TfrmAllegaCartella(CardSheet& sheet, QWidget* parent)
    : kit::FormDialog(formSpec(), parent), m_sheet(sheet)
{
    QWidget* pan = panel();
    new kit::Shape(pan, QStringLiteral("shpSfondo"), {8, 8, 593, 433}, Qt::white, {}, QColor::fromRgba(kSfondoOutline));
    for (int slot = 0; slot < 3; ++slot)
        buildSlot(slot);

    kit::place<TfrmAllegaCartella>(
        this, pan, QStringLiteral("attachments"),
        {
            {"imgLogo", {20, 20, 543, 49}, "logo"},
            {"imgCancella01", {370, 108, 22, 22}, "gomma", &TfrmAllegaCartella::imgCancella01Click},
            {"imgCancella02", {370, 228, 22, 22}, "gomma", &TfrmAllegaCartella::imgCancella02Click},
            {"imgCancella03", {370, 348, 22, 22}, "gomma", &TfrmAllegaCartella::imgCancella03Click},
        });

    const QFont buttonFont = kit::pixelFont(QStringLiteral("Verdana"), 12);
    QPushButton* annulla =
        kit::button(pan, QStringLiteral("btnAnnulla"), {312, 456, 126, 32}, QStringLiteral("Annulla"));
    QPushButton* applica =
        kit::button(pan, QStringLiteral("btnApplica"), {447, 456, 154, 32}, QStringLiteral("Applica e chiudi"));
    annulla->setFont(buttonFont);
    applica->setFont(buttonFont);
    connect(annulla, &QPushButton::clicked, this, &TfrmAllegaCartella::btnAnnullaClick);
    connect(applica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);

    m_lblMemory = kit::label(pan, QStringLiteral("lblMemory"), QPoint(9, 453), QString());
    m_lblMemory->hide();

    // The slots start from the sheet; filling the name boxes sets their "Apri" buttons.
    for (int slot = 0; slot < 3; ++slot) {
        m_txtFile[slot]->setText(text::trimmed(m_sheet.attachmentFile(slot)));
        m_txtDesc[slot]->setText(text::trimmed(m_sheet.attachmentDescription(slot)));
    }
}

QString TfrmAllegaCartella::nameLabel(int slot)
{
    return QStringLiteral("Nome %1\u00B0 file allegato").arg(slot + 1);
}

QString TfrmAllegaCartella::descriptionLabel(int slot)
{
    return QStringLiteral("Descrizione %1\u00B0 file allegato").arg(slot + 1);
}

void TfrmAllegaCartella::buildSlot(int slot)
{
    QWidget* pan = panel();
    const int y = kSlotTops[slot];
    const QString n = twoDigits(slot + 1);
    const QFont labelFont = kit::pixelFont(QStringLiteral("Verdana"), 12);
    const QFont buttonFont = kit::pixelFont(QStringLiteral("Verdana"), 12);

    new kit::Shape(pan, QStringLiteral("shpAllegato") + n, {16, y, 577, 113}, QColor::fromRgba(kSlotTop), Qt::white,
                   QColor::fromRgba(kSlotOutline));
    kit::label(pan, QStringLiteral("lblCampo") + twoDigits(2 * slot + 1), QPoint(28, y + 10), nameLabel(slot) + u':',
               labelFont);
    kit::label(pan, QStringLiteral("lblCampo") + twoDigits(2 * slot + 2), QPoint(28, y + 60),
               descriptionLabel(slot) + u':', labelFont);

    auto* name = new QLineEdit(pan);
    name->setObjectName(QStringLiteral("txtFile") + n);
    name->setGeometry(28, y + 28, 338, 22);
    name->setReadOnly(true);
    name->setFont(kit::pixelFont(QStringLiteral("Verdana"), 12, true));
    QPalette grey = name->palette();
    grey.setColor(QPalette::Text, Qt::gray);
    name->setPalette(grey);
    m_txtFile[slot] = name;

    auto* desc = new QLineEdit(pan);
    desc->setObjectName(QStringLiteral("txtDesc") + n);
    desc->setGeometry(28, y + 78, 552, 22);
    desc->setFont(labelFont);
    m_txtDesc[slot] = desc;

    QPushButton* sfoglia =
        kit::button(pan, QStringLiteral("btnSfoglia") + n, {400, y + 24, 86, 28}, QStringLiteral("Sfoglia..."));
    QPushButton* apri = kit::button(pan, QStringLiteral("btnApri") + n, {494, y + 24, 86, 28}, QStringLiteral("Apri"));
    sfoglia->setFont(buttonFont);
    apri->setFont(buttonFont);
    apri->setEnabled(false);
    m_btnApri[slot] = apri;
    connect(sfoglia, &QPushButton::clicked, this, [this, slot] { btnSfogliaClick(slot); });
    connect(apri, &QPushButton::clicked, this, [this, slot] { btnApriClick(slot); });

    // Every change of the name, however made, decides whether there is something to open.
    connect(name, &QLineEdit::textChanged, apri,
            [apri](const QString& text) { apri->setEnabled(!text::trimmed(text).isEmpty()); });
}

void TfrmAllegaCartella::setRoutingFlag(const QString& flag)
{
    m_lblMemory->setText(flag);
}

void TfrmAllegaCartella::showEvent(QShowEvent* event)
{
    kit::FormDialog::showEvent(event);
    if (!event->spontaneous())
        kit::centreOnScreen(this);
}

// Brings the chosen file into the attachment folder and names its copy in the slot. A copy
// of another card is never replaced: the same bytes are shared, a different file gets a
// numbered name, which the collector is told, as letters the record cannot hold replaced in
// the name are. A copy that fails is told and leaves the slot as it was.
void TfrmAllegaCartella::btnSfogliaClick(int slot)
{
    const QString chosen = file_dialogs::openFile(this, kDialogTitle, kDialogFilter);
    if (chosen.isEmpty())
        return;
    try {
        const std::optional<attachment_folder::Attached> attached = attachment_folder::attach(chosen);
        if (!attached) {
            notices::warning(this, kCopyFailed);
            return;
        }
        if (attached->created)
            m_created.append(QDir(attachment_folder::folder()).filePath(attached->name));
        m_txtFile[slot]->setText(attached->name);
        const QString chosenName = attachment_folder::fileNameOf(QFileInfo(chosen).fileName());
        if (attached->renamed)
            notices::information(this, storedUnderText(attached->ownName, attached->name));
        else if (attached->ownName != chosenName)
            notices::information(this, lettersReplacedText(chosenName, attached->name));
    } catch (const std::exception& e) {
        notices::error(this, QString::fromLocal8Bit(e.what()));
    }
}

// Opens the copy that the slot names. The name is reduced to a file name first, so a name
// read from a record never opens anything outside the attachment folder.
void TfrmAllegaCartella::btnApriClick(int slot)
{
    const QString path = attachment_folder::copyPath(m_txtFile[slot]->text());
    if (!path.isEmpty())
        TMisc::Open(u'"' + path + u'"');
}

// Empties the name only: the description stays, and the copy stays in the folder.
void TfrmAllegaCartella::imgCancellaClick(int slot)
{
    m_txtFile[slot]->clear();
}

void TfrmAllegaCartella::btnApplicaClick()
{
    if (text::trimmed(m_lblMemory->text()) == kRoutingToEditor) {
        for (int slot = 0; slot < 3; ++slot)
            m_sheet.setAttachment(slot, text::trimmed(m_txtFile[slot]->text()), text::trimmed(m_txtDesc[slot]->text()));
    }
    accept();
}

void TfrmAllegaCartella::btnAnnullaClick()
{
    reject();
}

// The copies this window made and that no slot of the card names are taken back: nothing
// refers to them once the slots are thrown away. Files that were in the folder before stay.
void TfrmAllegaCartella::reject()
{
    for (const QString& copy : std::as_const(m_created)) {
        bool kept = false;
        for (int slot = 0; slot < 3 && !kept; ++slot)
            kept = attachment_folder::isSameFile(attachment_folder::copyPath(m_sheet.attachmentFile(slot)), copy);
        if (!kept)
            QFile::remove(copy);
    }
    m_created.clear();
    kit::FormDialog::reject();
}
