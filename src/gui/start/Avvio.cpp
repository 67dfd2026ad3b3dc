/*
 * Builds the start screen's fixed layout on a maximised form and routes its clicks. The two tiles,
 * each an image with a button below it, move to the archive-creation or the archive-list window
 * through AppWindows::switchTo. The information and splash images run modal dialogs, the guide
 * opens the help overview, and the site image opens the maker's web address. The exit image and
 * closing the window both end the program through AppWindows::quit.
 */
#include "gui/start/Avvio.h"

#include "core/values/ProcessFormats.h"
#include "core/help/Maker.h"
#include "gui/catalogue/ApriCatalogo.h"
#include "gui/catalogue/CreaCatalogo.h"
#include "gui/help/Info.h"
#include "gui/help/Splash.h"
#include "gui/kit/HelpSeam.h"
#include "gui/kit/OpenURL.h"
#include "gui/start/AppWindows.h"

#include <QCloseEvent>

TfrmAvvio::TfrmAvvio(AppWindows& windows)
    : kit::FormWindow({QStringLiteral(" Albumero"), QSize(1016, 713), QSize(995, 692), kit::WindowKind::Maximised}),
      m_windows(windows)
{
    process_formats::applyProcessFormats();
    QWidget* p = panel();
    const QColor white = Qt::white;

    // The four white areas, then what lies on them, in panel coordinates.
    new kit::Shape(p, QStringLiteral("shpBandaAlta"), QRect(4, 4, 986, 120), white);
    // The two panels split the width of the top band: 4 + 490 ends at 494, the right one starts at
    // 500 and ends at 990, the same right edge as the bands.
    new kit::Shape(p, QStringLiteral("shpRiquadro01"), QRect(4, 130, 490, 472), white);
    new kit::Shape(p, QStringLiteral("shpRiquadro02"), QRect(500, 130, 490, 472), white);
    new kit::Shape(p, QStringLiteral("shpBandaBassa"), QRect(4, 608, 986, 80), white);

    // Each entry is a name, a rectangle and a picture from the "app" set; entries with a fourth
    // member get that method as their click. Each tile's image and its button share one handler,
    // so both do the same thing.
    kit::place<TfrmAvvio>(this, p, QStringLiteral("app"),
                          {
                              {"icoIcona", QRect(62, 18, 60, 60), "icona"},
                              {"icoTitolo", QRect(132, 27, 805, 55), "titolo"},
                              {"icoSottotitolo", QRect(17, 90, 961, 22), "sottotitolo"},
                              {"imgInfo", QRect(14, 14, 30, 30), "info", &TfrmAvvio::imgInfoClick},
                              {"imgGuida", QRect(952, 16, 29, 28), "guida", &TfrmAvvio::imgGuidaClick},
                              {"imgApp01", QRect(64, 154, 368, 368), "riquadro_crea", &TfrmAvvio::imgApp01Click},
                              {"btnApp01", QRect(52, 532, 395, 53), "pulsante_crea", &TfrmAvvio::imgApp01Click},
                              {"imgApp02", QRect(560, 154, 368, 368), "riquadro_apri", &TfrmAvvio::imgApp02Click},
                              {"btnApp02", QRect(548, 532, 395, 53), "pulsante_apri", &TfrmAvvio::imgApp02Click},
                              {"imgSito", QRect(17, 628, 961, 22), "sito", &TfrmAvvio::imgSitoClick},
                              {"imgSplash", QRect(16, 660, 23, 22), "splash", &TfrmAvvio::imgSplashClick},
                              {"imgEsci", QRect(960, 662, 17, 18), "esci", &TfrmAvvio::imgEsciClick},
                          });
}

void TfrmAvvio::closeEvent(QCloseEvent* event)
{
    // The close is accepted and the loop is then asked to stop; main turns off quitting on the
    // last window closed, so without this call the program would keep running.
    event->accept();
    m_windows.quit();
}

void TfrmAvvio::imgApp01Click()
{
    // The first call builds all five later windows, not only this one.
    AppWindows::switchTo(*this, m_windows.archiveCreation());
}

void TfrmAvvio::imgApp02Click()
{
    AppWindows::switchTo(*this, m_windows.archiveList());
}

// The information and splash windows: a new one each time, owned by the start screen,
// shown modally and freed when it closes.
void TfrmAvvio::imgInfoClick()
{
    // exec() blocks here until the dialog closes.
    TfrmInfo window(this);
    window.exec();
}

void TfrmAvvio::imgGuidaClick()
{
    help_seam::open(this, help::Topic::Overview);
}

void TfrmAvvio::imgSplashClick()
{
    TfrmSplash window(this);
    window.exec();
}

void TfrmAvvio::imgSitoClick()
{
    TMisc::Open(maker::webAddress());
}

void TfrmAvvio::imgEsciClick()
{
    // Unlike closing the window, this ends the program without a close event.
    m_windows.quit();
}
