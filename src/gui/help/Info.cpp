/*
 * Builds the information window: a bordered logo band and a picture inside the panel, and, below
 * the panel in window coordinates, a close button and a mail link with its icon. A click on the
 * link or on its icon hands mailTarget to the shell.
 */
#include "gui/help/Info.h"

#include "core/help/Maker.h"
#include "gui/help/LinkLabel.h"
#include "gui/kit/OpenURL.h"

#include <QPushButton>

namespace {

constexpr QRgb kLogoBorder = 0xFF84ADD0;

// No gradient is set here, so the panel keeps the kit's default look; the panel is moved 15 pixels
// in from the window's left and top.
kit::FormLayout formSpec()
{
    kit::FormLayout form;
    form.caption = QStringLiteral(" Informazioni su Albumero");
    form.clientSize = {473, 579};
    form.panelSize = {442, 490};
    form.panelOrigin = QPoint(15, 15);
    return form;
}

} // namespace

TfrmInfo::TfrmInfo(QWidget* parent) : kit::FormDialog(formSpec(), parent)
{
    QWidget* p = panel();
    new kit::Shape(p, QStringLiteral("shpLogo"), QRect(8, 8, 425, 72), Qt::white, {}, QColor::fromRgba(kLogoBorder));
    kit::place<TfrmInfo>(this, p, QStringLiteral("help"),
                         {
                             {"imgLogo", QRect(24, 16, 392, 54), "logo_info"},
                             {"imgWarning", QRect(8, 230, 425, 249), "informazioni"},
                         });

    // The button and the mail link lie below the panel, in window coordinates.
    QPushButton* chiudi =
        kit::button(this, QStringLiteral("btnChiudi"), QRect(295, 519, 161, 41), QStringLiteral("Chiudi"));
    chiudi->setFont(kit::pixelFont(QStringLiteral("Verdana"), 12));
    connect(chiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);

    // The icon goes on the window itself, not on the panel. findChild searches recursively, so the
    // lookup below still finds it.
    kit::place<TfrmInfo>(this, this, QStringLiteral("help"), {{"imgEmail", QRect(15, 531, 23, 16), "email"}});
    auto* link = new LinkLabel(this, QStringLiteral("lnkWeb"), QPoint(46, 528), maker::emailAddress());
    link->addIcon(findChild<QWidget*>(QStringLiteral("imgEmail")));
    connect(link, &LinkLabel::clicked, this, &TfrmInfo::lnkWebClick);
}

QString TfrmInfo::mailTarget()
{
    // The maker's address follows "mailto:", and the whole link is quoted.
    return QStringLiteral("\"mailto:%1\"").arg(maker::emailAddress());
}

void TfrmInfo::lnkWebClick()
{
    TMisc::Open(mailTarget());
}

void TfrmInfo::btnChiudiClick()
{
    close();
}
