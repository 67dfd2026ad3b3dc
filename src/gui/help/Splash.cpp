/*
 * Builds the splash window: the product's picture, a web icon next to a link that shows the
 * maker's web address, and a close button, on a panel shaded from white down to kGradientBottom.
 * The form layout centres the window on its owner. A click on the link or on the icon hands the
 * web address to the shell.
 */
#include "gui/help/Splash.h"

#include "core/help/Maker.h"
#include "gui/help/LinkLabel.h"
#include "gui/kit/OpenURL.h"

#include <QPushButton>

namespace {

constexpr QRgb kGradientBottom = 0xFF352525;

kit::FormLayout formSpec()
{
    kit::FormLayout form;
    // The caption joins a fixed title with the maker's name.
    form.caption = QStringLiteral(" Albumero - ") + maker::name();
    form.clientSize = {661, 467};
    form.panelSize = {642, 448};
    form.gradientTop = Qt::white;
    form.gradientBottom = QColor::fromRgba(kGradientBottom);
    // The kit places the window at the centre of its owner.
    form.centredOnOwner = true;
    return form;
}

} // namespace

TfrmSplash::TfrmSplash(QWidget* parent) : kit::FormDialog(formSpec(), parent)
{
    QWidget* p = panel();
    kit::place<TfrmSplash>(this, p, QStringLiteral("help"),
                           {
                               {"imgLogo", QRect(8, 8, 625, 380), "splash"},
                               {"imgWeb", QRect(8, 400, 39, 36), "web"},
                           });
    auto* link = new LinkLabel(p, QStringLiteral("lnkWeb"), QPoint(54, 409), maker::webAddress());
    // Like the other links, this must follow place, which names the icon imgWeb.
    link->addIcon(p->findChild<QWidget*>(QStringLiteral("imgWeb")));
    connect(link, &LinkLabel::clicked, this, &TfrmSplash::lnkWebClick);

    QPushButton* chiudi =
        kit::button(p, QStringLiteral("btnChiudi"), QRect(473, 402, 160, 34), QStringLiteral("Chiudi"));
    chiudi->setFont(kit::pixelFont(QStringLiteral("Verdana"), 12));
    connect(chiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
}

void TfrmSplash::lnkWebClick()
{
    TMisc::Open(maker::webAddress());
}

void TfrmSplash::btnChiudiClick()
{
    close();
}
