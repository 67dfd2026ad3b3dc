/*
 * Builds the help window on the kit's form dialog: a logo band, a crimson title, a read-only text
 * box that wraps its lines, a link with its PDF icon and a close button, all placed in panel
 * coordinates. showTopic fills the title and the text for one topic. The link hands the help
 * document's quoted native path to the shell. installAsHelpWindow gives the help seam a function
 * that, for each request, builds a new window, fills it and runs it with exec until it is closed.
 */
#include "gui/help/Guida.h"

#include "gui/kit/HelpSeam.h"

#include "core/help/HelpDocument.h"
#include "gui/help/LinkLabel.h"
#include "gui/kit/OpenURL.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr QRgb kGradientBottom = 0xFFBFD8EF;
constexpr QRgb kWheat = 0xFFF5DEB3;
constexpr QRgb kCrimson = 0xFFDC143C;

// The window's caption, client and panel sizes, and a panel gradient from white at the top to
// kGradientBottom at the bottom.
kit::FormLayout formSpec()
{
    kit::FormLayout form;
    form.caption = QStringLiteral(" Guida all'utilizzo del software");
    form.clientSize = {670, 572};
    form.panelSize = {642, 540};
    form.gradientTop = Qt::white;
    form.gradientBottom = QColor::fromRgba(kGradientBottom);
    return form;
}

} // namespace

TfrmGuida::TfrmGuida(QWidget* parent) : kit::FormDialog(formSpec(), parent)
{
    QWidget* p = panel();
    // The shape is made before the images are placed, so the logo, a later sibling, is drawn on
    // top of it.
    new kit::Shape(p, QStringLiteral("shpLogo"), QRect(8, 8, 625, 89), Qt::white, {}, QColor::fromRgba(kWheat));
    kit::place<TfrmGuida>(this, p, QStringLiteral("help"),
                          {
                              {"imgLogo", QRect(24, 16, 587, 69), "logo_guida"},
                              {"imgPDF", QRect(8, 496, 27, 27), "pdf"},
                          });

    m_lblTitolo = kit::label(p, QStringLiteral("lblTitolo"), QPoint(8, 104), QStringLiteral("Argomento della guida."),
                             kit::pixelFont(QStringLiteral("Arial"), 16, true));
    // Works on a copy of the label's palette, so only its text colour changes.
    QPalette crimson = m_lblTitolo->palette();
    crimson.setColor(QPalette::WindowText, QColor::fromRgba(kCrimson));
    m_lblTitolo->setPalette(crimson);

    m_txtGuida = new QPlainTextEdit(p);
    m_txtGuida->setObjectName(QStringLiteral("txtGuida"));
    m_txtGuida->setGeometry(8, 128, 625, 350);
    m_txtGuida->setReadOnly(true);
    m_txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtGuida->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_txtGuida->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_txtGuida->setFont(kit::pixelFont(QStringLiteral("Verdana"), 12, true));

    m_lnkWeb =
        new LinkLabel(p, QStringLiteral("lnkWeb"), QPoint(44, 500), QStringLiteral("Visualizza guida in formato PDF"));
    // The icon is found by the object name that place gave it above, so this must follow that
    // call; a click on the icon then opens the document too.
    m_lnkWeb->addIcon(p->findChild<QWidget*>(QStringLiteral("imgPDF")));
    connect(m_lnkWeb, &LinkLabel::clicked, this, &TfrmGuida::lnkWebClick);

    QPushButton* chiudi =
        kit::button(p, QStringLiteral("btnChiudi"), QRect(472, 490, 161, 38), QStringLiteral("Chiudi"));
    chiudi->setFont(kit::pixelFont(QStringLiteral("Verdana"), 12));
    connect(chiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
}

void TfrmGuida::showTopic(help::Topic topic)
{
    m_lblTitolo->setText(help::title(topic));
    // The label has no layout to resize it, so it is fitted to each new title; without this a
    // longer title would be cut off.
    m_lblTitolo->adjustSize();
    m_txtGuida->setPlainText(help::text(topic));
}

QString TfrmGuida::documentTarget()
{
    // The quotes keep a path with blanks in it as one piece.
    return u'"' + QDir::toNativeSeparators(help_document::path()) + u'"';
}

void TfrmGuida::lnkWebClick()
{
    TMisc::Open(documentTarget());
}

void TfrmGuida::btnChiudiClick()
{
    close();
}

void TfrmGuida::installAsHelpWindow()
{
    // The window lives on the stack with the opener as its parent. exec returns only once it is
    // closed, and the window is destroyed when the function returns, so no window outlives its
    // request.
    help_seam::setWindow([](QWidget* opener, help::Topic topic) {
        TfrmGuida window(opener);
        window.showTopic(topic);
        window.exec();
    });
}
