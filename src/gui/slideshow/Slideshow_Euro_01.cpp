#include "gui/slideshow/Slideshow_Euro_01.h"

#include "core/values/ProcessFormats.h"
#include "core/archive/CardArchive.h"
#include "core/archive/PhotoFiles.h"
#include "core/text/Text.h"
#include "gui/kit/CardSheet.h"
#include "gui/kit/Notices.h"
#include "gui/kit/PhotoBox.h"
#include "gui/kit/ScreenPhoto.h"

#include <QDir>
#include <QHideEvent>
#include <QShowEvent>
#include <QTimer>

namespace {

const QSize kBannerSize{677, 184};

kit::FormLayout formSpec()
{
    kit::FormLayout form;
    form.caption = QStringLiteral(" Slide Show Figurine");
    form.kind = kit::WindowKind::Maximised;
    form.clientSize = {1024, 768};
    form.panelSize = {640, 480}; // resized to the screen when the window is shown
    return form;
}

} // namespace

TfrmSlideshow_Euro_01::TfrmSlideshow_Euro_01(CardSheet& sheet, QWidget* parent)
    : kit::FormDialog(formSpec(), parent), m_sheet(sheet)
{
    process_formats::applyProcessFormats();
    QWidget* pan = panel();

    m_imgFoto = new PhotoBox(pan, QStringLiteral("imgFoto"), pan->rect());
    m_imgFoto->setCursor(Qt::PointingHandCursor);

    m_lblPosizione = kit::label(pan, QStringLiteral("lblPosizione"), QPoint(0, 0), QString());
    m_lblPosizione->hide();

    // The start banner, kept by a hidden picture as the bitmap every failure falls back to,
    // and the hidden step command the timer runs.
    kit::place<TfrmSlideshow_Euro_01>(
        this, pan, QStringLiteral("views_slideshow"),
        {
            {"imgBianco", QRect(QPoint(0, 0), kBannerSize), "banner"},
            {"cmdAvanti", QRect(0, 0, 1, 1), "banner", &TfrmSlideshow_Euro_01::cmdAvantiClick},
        });
    for (const char* hidden : {"imgBianco", "cmdAvanti"})
        findChild<kit::Picture*>(QLatin1String(hidden))->hide();
    m_banner =
        kit::renderPicture(kit::pictureResource(QStringLiteral("views_slideshow"), "banner"), kBannerSize).toImage();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer"));
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TfrmSlideshow_Euro_01::timerTick);

    // A click on the picture or on the panel around it closes the window.
    kit::closeOnPhotoClick(this, pan, m_imgFoto);
}

QString TfrmSlideshow_Euro_01::slidePosition() const
{
    return m_lblPosizione->text();
}

QImage TfrmSlideshow_Euro_01::picture() const
{
    return m_imgFoto->image();
}

void TfrmSlideshow_Euro_01::showEvent(QShowEvent* event)
{
    kit::FormDialog::showEvent(event);
    if (event->spontaneous())
        return; // shown again after being minimised: nothing starts over
    const QSize box = kit::fitPhotoToScreen(this, panel(), m_imgFoto);
    // The banner is drawn at the size it will be seen at, so it stays crisp on any screen.
    m_banner =
        kit::renderPicture(QStringLiteral(":/views_slideshow/banner.svg"), kBannerSize.scaled(box, Qt::KeepAspectRatio))
            .toImage();
    m_imgFoto->setImage(m_banner);
    m_timer->start();
}

void TfrmSlideshow_Euro_01::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        m_timer->stop();
    kit::FormDialog::hideEvent(event);
}

void TfrmSlideshow_Euro_01::timerTick()
{
    cmdAvantiClick();
}

void TfrmSlideshow_Euro_01::cmdAvantiClick()
{
    // A step's notice is modal, and the timer keeps ticking under it: a tick that falls due
    // then waits for the step to end instead of opening a second notice.
    if (m_stepRunning) {
        m_tickHeld = true;
        return;
    }
    m_stepRunning = true;
    advance();
    m_stepRunning = false;
    if (std::exchange(m_tickHeld, false) && m_timer->isActive())
        QTimer::singleShot(0, this, &TfrmSlideshow_Euro_01::timerTick);
}

void TfrmSlideshow_Euro_01::advance()
{
    try {
        CardArchive archive(m_sheet.archivePath());
        int p = 0;
        if (text::trimmed(m_lblPosizione->text()).isEmpty())
            m_lblPosizione->setText(QStringLiteral("0"));
        else
            p = text::trimmed(m_lblPosizione->text()).toInt();
        const int n = archive.count();
        if (n == 0) {
            m_lblPosizione->clear();
            archive.close();
            m_timer->stop();
            notices::emptyArchive(this);
            reject();
            return;
        }
        if (p < n) {
            archive.read(p + 1);
            m_lblPosizione->setText(QString::number(p + 1));
            archive.close();
            showPhoto(p + 1);
        } else {
            // The last card was shown at the previous tick: it stays one more interval.
            m_lblPosizione->setText(QStringLiteral("0"));
            archive.close();
        }
    } catch (const ArchiveError&) {
        // The timer goes on, so the next tick tries again.
        notices::accessFailure(this);
    }
}

void TfrmSlideshow_Euro_01::showPhoto(int position)
{
    QImage photo;
    if (QDir().mkpath(photo_files::folder()))
        photo = Photo::read(photo_files::frontPath(m_sheet.archiveName(), QString::number(position))).image();
    m_imgFoto->setImage(photo.isNull() ? m_banner : photo);
}
