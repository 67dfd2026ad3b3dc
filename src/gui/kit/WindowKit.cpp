/*
 * FormBody holds a FormLayout and the panel that carries a window's controls, and FormWindow and
 * FormDialog forward their painting, resizing and showing to it. setUp must run first, since
 * centrePanel, paintBackground and the showing code all read the layout and panel it stores.
 * Stretcher records controls' design geometry and, on each resize of their container, moves and
 * widens them by shares of the window's growth beyond its design size. Picture draws its resource
 * through renderPicture, which keeps every drawn pixmap in one static table keyed by resource,
 * size and pixel ratio. The remaining functions build the labels, buttons, fonts, shapes, focus
 * frames, Enter navigation and remembered sizes the windows share.
 */
#include "gui/kit/WindowKit.h"

#include "core/access/WindowSizes.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>

namespace kit {

void FormBody::setUp(QWidget* self, const FormLayout& form)
{
    m_form = form;
    self->setWindowTitle(form.caption);
    m_panel = new QWidget(self);
    m_panel->setObjectName(form.panelName);
    // A Growing panel only gets a starting size, since centrePanel later stretches it; every other
    // kind keeps its panel at exactly the design size.
    if (form.kind == WindowKind::Growing)
        m_panel->resize(form.panelSize);
    else
        m_panel->setFixedSize(form.panelSize);
    if (form.kind == WindowKind::Growing) {
        self->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                             Qt::WindowCloseButtonHint);
        self->resize(form.clientSize);
        // A Growing window can never be smaller than its design client size; the default sizeable
        // kind may shrink down to its panel.
        self->setMinimumSize(form.clientSize);
    } else if (form.kind == WindowKind::FixedDialog) {
        // A fixed dialog has a caption but no system menu or close button, and cannot be resized.
        self->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        self->setFixedSize(form.clientSize);
    } else {
        // The usual sizeable border with every caption button, also for a modal window.
        self->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                             Qt::WindowCloseButtonHint);
        self->resize(form.clientSize);
        self->setMinimumSize(form.panelSize);
    }
    // Placed now, so the panel is right even before the first resize event.
    centrePanel(self);
}

void FormBody::paintBackground(QWidget* self) const
{
    QPainter p(self);
    QLinearGradient g(0, 0, 0, self->height());
    g.setColorAt(0, m_form.gradientTop);
    g.setColorAt(1, m_form.gradientBottom);
    p.fillRect(self->rect(), g);
}

void FormBody::centrePanel(QWidget* self) const
{
    if (!m_panel)
        return;
    // A fixed origin in the layout wins over every centring rule.
    if (m_form.panelOrigin) {
        m_panel->move(*m_form.panelOrigin);
        return;
    }
    if (m_form.kind == WindowKind::Growing) {
        // The panel keeps its margins and takes the rest of the window.
        const QSize margins = (m_form.clientSize - m_form.panelSize) / 2;
        m_panel->setGeometry(margins.width(), margins.height(), std::max(m_form.panelSize.width(), self->width() - 2 * margins.width()),
                             std::max(m_form.panelSize.height(), self->height() - 2 * margins.height()));
        return;
    }
    // Other kinds keep the panel's fixed size and centre it; integer halving puts an odd extra
    // pixel on the right or bottom.
    m_panel->move((self->width() - m_panel->width()) / 2, (self->height() - m_panel->height()) / 2);
}

void FormBody::showAsSpecified(QWidget* self) const
{
    // A maximised window needs no centring, since the system places it.
    if (m_form.kind == WindowKind::Maximised) {
        self->showMaximized();
        return;
    }
    centreWindow(self);
    self->show();
}

namespace {
// Centres a top-level window, with its frame, on the screen or on the window that owns it.
void centre(QWidget* window, bool onOwner)
{
    // The owner is the top-level window of the parent, not the parent widget itself.
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect area;
    // The owner's frame is used only when asked and the owner is on screen; otherwise the
    // available area of the owner's or the window's screen, then the primary screen; with no
    // screen at all the window is left where it is.
    if (onOwner && owner && owner->isVisible()) {
        area = owner->frameGeometry();
    } else {
        const QScreen* screen = owner ? owner->screen() : window->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    // Before the first showing the frame is not known yet; the owner's frame stands in for it.
    QSize frameExtra = window->frameGeometry().size() - window->size();
    if (frameExtra.isNull() && owner && owner->isVisible())
        frameExtra = owner->frameGeometry().size() - owner->size();
    QRect framed(QPoint(), window->size() + frameExtra);
    // A 400 x 300 window with 16 x 39 of frame, centred on an area whose centre is (960, 520),
    // gets its frame's top-left at about (752, 350).
    framed.moveCenter(area.center());
    window->move(framed.topLeft()); // a window's position is that of its frame
}
} // namespace

void FormBody::centreWindow(QWidget* self) const
{
    centre(self, m_form.centredOnOwner);
}

void centreOnScreen(QWidget* window)
{
    centre(window, false);
}

FormWindow::FormWindow(const FormLayout& form, QWidget* parent) : QWidget(parent)
{
    m_body.setUp(this, form);
}

void FormWindow::showWindow()
{
    m_body.showAsSpecified(this);
}

void FormWindow::paintEvent(QPaintEvent*)
{
    m_body.paintBackground(this);
}

void FormWindow::resizeEvent(QResizeEvent*)
{
    m_body.centrePanel(this);
}

FormDialog::FormDialog(const FormLayout& form, QWidget* parent) : QDialog(parent)
{
    m_body.setUp(this, form);
    // Modal from construction, so every show, not only exec(), blocks the windows behind it.
    setModal(true);
}

void FormDialog::paintEvent(QPaintEvent*)
{
    m_body.paintBackground(this);
}

void FormDialog::resizeEvent(QResizeEvent*)
{
    m_body.centrePanel(this);
}

void FormDialog::keyPressEvent(QKeyEvent* event)
{
    // A companion window is left through its own commands (or, when maximised, its close
    // box); Escape does not close it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting without passing it on keeps QDialog from rejecting on Escape; Escape with any
        // modifier still reaches QDialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormDialog::showEvent(QShowEvent* event)
{
    // The state is set before QDialog's showEvent so the dialog appears already maximised.
    if (m_body.form().kind == WindowKind::Maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    QDialog::showEvent(event);
    // After QDialog's own placement, which would put the dialog over its owner.
    if (m_body.form().kind == WindowKind::FixedDialog && !event->spontaneous())
        m_body.centreWindow(this);
    // A Growing dialog is centred only when it opens in normal size; a maximised one keeps the
    // system's placement.
    if (m_body.form().kind == WindowKind::Growing && !event->spontaneous() && !isMaximized())
        m_body.centreWindow(this);
}

Stretcher::Stretcher(QWidget* container, QWidget* window, QSize designSize)
    : QObject(container), m_window(window), m_designSize(designSize)
{
    // The filter watches the container for resizes; parenting to the container deletes the
    // stretcher with it.
    container->installEventFilter(this);
}

void Stretcher::add(QWidget* control, Share share)
{
    // The geometry is taken now as the design geometry, so controls must be added while they are
    // still at their design places.
    m_placed.append({control, control->geometry(), share});
}

void Stretcher::apply()
{
    // Only growth counts: a window smaller than its design gives 0, so controls never shrink below
    // their design rectangles.
    const int dw = std::max(0, m_window->width() - m_designSize.width());
    const int dh = std::max(0, m_window->height() - m_designSize.height());
    for (const Placed& p : std::as_const(m_placed)) {
        // Controls already destroyed are skipped, since the stored pointer is cleared with them.
        if (p.control)
            p.control->setGeometry(p.design.adjusted(qRound(p.share.left * dw), qRound(p.share.top * dh),
                                                     qRound(p.share.right * dw), qRound(p.share.bottom * dh)));
    }
}

void stretch(QWidget* container, QWidget* window, QSize designSize, SharesByName shares)
{
    auto* stretcher = new Stretcher(container, window, designSize);
    for (const auto& [name, share] : shares) {
        // Only direct children of the container are searched; a missing name is logged and the
        // other controls are still placed.
        if (auto* w = container->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            stretcher->add(w, share);
        else
            qWarning("no control %s to place", name);
    }
}

void restoreSize(QWidget* window, const QString& name, QSize designSize)
{
    const std::optional<window_sizes::Size> kept = window_sizes::kept(name);
    // Without a kept size the window keeps the size it was built with.
    if (!kept)
        return;
    if (kept->maximised)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    else
        window->resize(kept->size.expandedTo(designSize));
}

void keepSize(const QWidget* window, const QString& name)
{
    // A window that cannot keep its size (a folder without the right to write) opens at its own.
    window_sizes::keep(name, {window->isMaximized() ? window->normalGeometry().size() : window->size(),
                              window->isMaximized()});
}

bool Stretcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        apply();
    // The event goes on to the container, which still resizes and lays itself out as usual.
    return QObject::eventFilter(watched, event);
}

Shape::Shape(QWidget* parent, const QString& name, const QRect& rect, QColor top, QColor bottom, QColor border)
    : QWidget(parent), m_top(top), m_bottom(bottom.isValid() ? bottom : top), m_border(border)
{
    setObjectName(name);
    setGeometry(rect);
    // Shapes are backgrounds only and let clicks through to what lies under them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_top);
    g.setColorAt(1, m_bottom);
    p.fillRect(rect(), g);
    if (m_border.isValid()) {
        p.setPen(m_border);
        // Shrinking by one pixel on the right and bottom keeps the one-pixel outline inside the
        // widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

namespace {

QPixmap drawPicture(const QString& resource, const QSize& size, qreal ratio)
{
    // SVG is rendered at the device pixel size and marked with the ratio: 32 x 32 at ratio 2
    // becomes a 64 x 64 pixmap drawn as 32 x 32.
    if (resource.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(resource);
        QPixmap pm(size * ratio);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        renderer.render(&p);
        pm.setDevicePixelRatio(ratio);
        return pm;
    }
    QPixmap source(resource);
    // A resource that cannot be loaded gives an empty pixmap.
    if (source.isNull())
        return {};
    // Raster pictures are stretched to the asked size whatever their proportions.
    QPixmap pm = source.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pm.setDevicePixelRatio(ratio);
    return pm;
}

} // namespace

QPixmap renderPicture(const QString& resource, const QSize& size)
{
    // Pictures are resources that never change: each is drawn once per size and kept, so the
    // windows built at start and the companion windows made for every use share the drawing.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    static QHash<QString, QPixmap> drawn;
    // The ratio is part of the key, so the same picture at the same size on a different scale is
    // drawn again.
    const QString key = QStringLiteral("%1|%2x%3@%4").arg(resource).arg(size.width()).arg(size.height()).arg(ratio);
    if (const auto found = drawn.constFind(key); found != drawn.cend())
        return *found;
    // An empty result is stored too, so a missing resource is not looked up again for that size.
    const QPixmap pm = drawPicture(resource, size, ratio);
    drawn.insert(key, pm);
    return pm;
}

Picture::Picture(QWidget* parent, const QString& name, const QRect& rect, const QString& resource, bool clickable)
    : QLabel(parent), m_resource(resource)
{
    setObjectName(name);
    setGeometry(rect);
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    render();
}

void Picture::setResource(const QString& resource)
{
    m_resource = resource;
    render();
}

void Picture::render()
{
    // A resize to the size already drawn (the first showing of a window) draws nothing again.
    if (m_resource.isEmpty() || size().isEmpty() || (m_drawnResource == m_resource && m_drawnSize == size()))
        return;
    setPixmap(renderPicture(m_resource, size()));
    m_drawnResource = m_resource;
    m_drawnSize = size();
}

void Picture::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a Picture built as clickable has the pointing-hand cursor, so the cursor shape decides
    // whether a release inside a enabled picture is a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        cursor().shape() == Qt::PointingHandCursor && isEnabled())
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void Picture::enterEvent(QEnterEvent* event)
{
    // Emitted on every entry, clickable or not.
    emit hovered();
    QLabel::enterEvent(event);
}

void Picture::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // The base class handles the resize first, so render() sees the new size.
    render();
}

QFont font(const QString& family, int pointSize, bool bold)
{
    QFont f(family, pointSize);
    f.setBold(bold);
    return f;
}

QFont pixelFont(const QString& family, int pixels, bool bold)
{
    // An empty family means the application's font, at the given pixel size.
    QFont f = family.isEmpty() ? QApplication::font() : QFont(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QPushButton* button(QWidget* parent, const QString& name, const QRect& rect, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(rect);
    // The cursor here only shows the button is clickable; unlike in Picture it decides nothing.
    b->setCursor(Qt::PointingHandCursor);
    // Off so Enter in the window's line edits does not press this button.
    b->setAutoDefault(false);
    return b;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool returnMovesOn(QObject* watched, QEvent* event, std::span<QLineEdit* const> ring, OnArrival arrival)
{
    if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(event)->key()))
        return false;
    // Events from a widget outside the ring pass on untouched.
    const auto it = std::find(ring.begin(), ring.end(), watched);
    if (it == ring.end())
        return false;
    // The ring wraps: with three boxes, Enter in the third moves to the first.
    QLineEdit* next = std::next(it) == ring.end() ? ring.front() : *std::next(it);
    if (arrival == OnArrival::SelectText) {
        // The tab-focus reason is given together with an explicit selectAll, so the next box's
        // text is selected ready to be typed over.
        next->setFocus(Qt::TabFocusReason);
        next->selectAll(); // also when the window is not active and gets no focus event
    } else {
        next->setFocus();
    }
    // Consuming the key keeps the box from also acting on Enter.
    return true;
}

FocusFrame::FocusFrame(QWidget* parent, const QString& name, const QRect& rect, QLineEdit* box)
    : QWidget(parent), m_box(box)
{
    setObjectName(name);
    setGeometry(rect);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The frame sits under the box, so only the part of its rectangle outside the box shows around
    // it, and only while the box has focus.
    stackUnder(box);
    hide();
    box->installEventFilter(this);
}

void FocusFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::yellow);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, Qt::yellow);
    shade.setColorAt(1, Qt::white);
    p.setPen(QPen(QBrush(shade), 2));
    // The 2-pixel pen is inset by one pixel so the whole stroke stays inside the widget.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn)
            show();
        else if (event->type() == QEvent::FocusOut)
            hide();
    }
    // The filter only watches focus and never stops the box's events.
    return false;
}

QLabel* label(QWidget* parent, const QString& name, const QPoint& at, const QString& text, const QFont& f)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(f);
    // The label is sized to its text before it is moved, so `at` is its top-left corner.
    l->adjustSize();
    l->move(at);
    return l;
}

QLabel* label(QWidget* parent, const QString& name, const QRect& rect, const QString& text, const QFont& f,
              Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(f);
    // A label given a rectangle keeps that size whatever its text, aligned by `align`.
    l->setGeometry(rect);
    l->setAlignment(align);
    return l;
}

FormLayout companionForm(const QString& caption, QSize clientSize, QSize panelSize)
{
    FormLayout form;
    form.caption = caption;
    form.clientSize = clientSize;
    form.panelSize = panelSize;
    // The other FormLayout fields keep their defaults, so a companion is the default kind, centred
    // as those defaults say.
    form.gradientTop = QColor::fromRgba(kCompanionGradientTop);
    form.gradientBottom = Qt::white;
    return form;
}

QLabel* navy(QLabel* label)
{
    // Set through a style sheet, so the colour holds whatever palette the label inherits.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(kCaptionNavy).name()));
    return label;
}

void topBar(QWidget* panel, const QRect& rect)
{
    // The same name is used for every top bar; an invalid bottom colour makes it flat white.
    new Shape(panel, QStringLiteral("shpSfondo"), rect, Qt::white, {}, QColor::fromRgba(kTopBarOutline));
}

QLabel* hintLine(QWidget* panel, const QRect& band, const QRect& text, const QString& initial)
{
    constexpr QRgb kSlateBlue = 0xFF6A5ACD;
    constexpr QRgb kRoyalBlue = 0xFF4169E1;
    new Shape(panel, QStringLiteral("shpInfo"), band, QColor::fromRgba(kSlateBlue), {}, QColor::fromRgba(kRoyalBlue));
    // The label is returned so the window can change the hint text later.
    QLabel* l = label(panel, QStringLiteral("panInfo"), text, initial, pixelFont(QStringLiteral("Tahoma"), 12));
    l->setStyleSheet(QStringLiteral("color: white;"));
    return l;
}

void applyFieldHighlight(QLineEdit* box)
{
    // The focus rule comes after the plain rule in the sheet, so a focused box shows its own
    // background.
    box->setStyleSheet(QStringLiteral("QLineEdit { background-color: #F0F8FF; border: 1px solid #87CEEB; }"
                                      "QLineEdit:focus { background-color: #FFFF00; }"));
}

QString pictureResource(const QString& pictureFolder, const char* picture)
{
    // A name with a slash is a path under the resource root; any other is looked for in
    // `pictureFolder`: "Menu" with "freccia" gives ":/Menu/freccia.svg".
    const QLatin1String name(picture);
    if (name.contains(u'/'))
        return QStringLiteral(":/%1.svg").arg(name);
    return QStringLiteral(":/%1/%2.svg").arg(pictureFolder, name);
}

Picture* placeRow(QWidget* panel, const QString& name, const QRect& rect, const QString& resource, bool clickable)
{
    return new Picture(panel, name, rect, resource, clickable);
}

} // namespace kit
