#include "gui/print/CardSheetDialog.h"

#include "core/values/ProcessFormats.h"
#include "core/print/CardSheetTemplate.h"
#include "gui/kit/CardSheet.h"
#include "gui/kit/Notices.h"
#include "gui/kit/PhotoBox.h"

#include <QPushButton>
#include <QShowEvent>
#include <optional>
#include <stdexcept>

namespace {

constexpr QRgb kGradientTop = 0xFF427AA8;
const QSize kClientSize{364, 287};
const QSize kPictureHolderSize{297, 184};

kit::FormLayout formOf(const QString& caption)
{
    kit::FormLayout form;
    form.caption = caption;
    form.clientSize = kClientSize;
    form.panelSize = kClientSize;
    form.gradientTop = QColor::fromRgba(kGradientTop);
    form.gradientBottom = Qt::white;
    form.centredOnOwner = true; // over the editor
    return form;
}

// The stored fallback picture: a blue euro sign.
QImage fallbackPicture()
{
    return kit::renderPicture(QStringLiteral(":/print/euro.svg"), kPictureHolderSize).toImage();
}

} // namespace

CardSheetDialog::CardSheetDialog(CardSheet& sheet, QWidget* parent, const Look& look)
    : kit::FormDialog(formOf(look.caption), parent), m_sheet(sheet), m_look(look)
{
    process_formats::applyProcessFormats();
    QWidget* p = panel();
    new kit::Shape(p, QStringLiteral("shpSfondo"), QRect(18, 18, 326, 215), Qt::white);

    const QFont verdana = kit::pixelFont(QStringLiteral("Verdana"), 12);
    QPushButton* annulla =
        kit::button(p, QStringLiteral("btnAnnulla"), QRect(18, 243, 145, 28), QStringLiteral("Annulla"));
    QPushButton* stampa = kit::button(p, QStringLiteral("btnStampa"), QRect(200, 243, 145, 28), look.buttonCaption);
    annulla->setFont(verdana);
    stampa->setFont(verdana);
    connect(annulla, &QPushButton::clicked, this, &CardSheetDialog::btnAnnullaClick);
    connect(stampa, &QPushButton::clicked, this, &CardSheetDialog::btnStampaClick);

    m_imgLogo = new PhotoBox(p, QStringLiteral("imgLogo"), QRect(QPoint(0, 0), kPictureHolderSize));
    m_imgTemp = new PhotoBox(p, QStringLiteral("imgTemp"), QRect(QPoint(0, 0), kPictureHolderSize));
    m_imgLogo->hide();
    m_imgTemp->hide();
    m_imgTemp->setImage(fallbackPicture());
}

const QImage& CardSheetDialog::photo() const
{
    return m_imgLogo->image();
}

void CardSheetDialog::showEvent(QShowEvent* event)
{
    kit::FormDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The editor's front photo is shared, not copied pixel by pixel: a large photo is held
    // once. A sheet without a picture takes the fallback.
    const QImage front = m_sheet.frontPhoto();
    m_imgLogo->setImage(front.isNull() ? m_imgTemp->image() : front);
}

void CardSheetDialog::btnStampaClick()
{
    // A sheet that cannot give its record (CardSheet::sheetRecord) fails this command as a
    // page that cannot be drawn does: one warning, and the window closes.
    std::optional<card::CardRecord> record;
    try {
        record = m_sheet.sheetRecord();
    } catch (const std::runtime_error&) {
        // Left without a record: the warning below tells it.
    }
    bool printed = false;
    if (record) {
        CardSheetTemplate sheet;
        sheet.fill(CardSheetValues::of(*record, m_sheet.archiveName(), photo()));
        printed = output(sheet);
    }
    if (!printed)
        notices::warning(this, m_look.failureNotice);
    close();
}

void CardSheetDialog::btnAnnullaClick()
{
    close();
}
