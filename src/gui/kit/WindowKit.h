#pragma once

#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <initializer_list>
#include <utility>
#include <optional>
#include <span>

class QLineEdit;
class QPushButton;

// The small kit every window is built with: a window with a vertical gradient and a
// centred fixed-size panel; controls placed by rectangles in panel coordinates; shapes,
// pictures and clickable pictures. Every control gets its name as objectName.
namespace kit {

constexpr QRgb kSteelBlue = 0xFF4682B4;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The colours of the companion windows that show a table or pages (export, collection,
// import): the top of their gradient, the outline of their white top bar, and the navy of
// their captions.
constexpr QRgb kCompanionGradientTop = 0xFF75A3C9;
constexpr QRgb kTopBarOutline = 0xFF71A1C9;
constexpr QRgb kCaptionNavy = 0xFF1F3F66;

enum class WindowKind
{
    FixedDialog, // client size fixed, no caption buttons, centred on screen
    Maximised,   // opens maximised with the ordinary border
    Growing,     // opens at its client size, centred, with the ordinary border: it can be enlarged
                 // and maximised (never made smaller than its client size), its panel filling it
};

struct FormLayout
{
    QString caption;  // begins with a blank, as every caption of the program
    QSize clientSize; // design client size
    QSize panelSize;  // the centred container panel
    WindowKind kind = WindowKind::FixedDialog;
    QColor gradientTop = QColor::fromRgba(kSteelBlue);
    QColor gradientBottom = Qt::white;
    QString panelName = QStringLiteral("panContainer"); // objectName of the container panel
    std::optional<QPoint> panelOrigin = std::nullopt;   // where the panel sits; centred when unset
    bool centredOnOwner = false; // a fixed dialog centred on the window that owns it, not on the screen
};

// Paints a vertical gradient over the whole widget and keeps a panel centred in it.
// Used as the body of both long-lived windows (FormWindow) and modal companions (FormDialog).
class FormBody
{
public:
    void setUp(QWidget* self, const FormLayout& form);
    QWidget* panel() const { return m_panel; }
    void paintBackground(QWidget* self) const;
    void centrePanel(QWidget* self) const;
    // Places a fixed window in the middle of the screen, or of its owner when the form says so.
    void centreWindow(QWidget* self) const;
    void showAsSpecified(QWidget* self) const;
    const FormLayout& form() const { return m_form; }

private:
    FormLayout m_form;
    QWidget* m_panel = nullptr;
};

class FormWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FormWindow(const FormLayout& form, QWidget* parent = nullptr);
    QWidget* panel() const { return m_body.panel(); }
    // Shows the window the way its kind asks: maximised, or fixed and centred.
    void showWindow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    FormBody m_body;
};

class FormDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FormDialog(const FormLayout& form, QWidget* parent = nullptr);
    QWidget* panel() const { return m_body.panel(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FormBody m_body;
};

// How a control follows the growth of a Growing window: each of its edges moves by a share of
// how much the window is wider or taller than its client size (left and right of the width,
// top and bottom of the height). {0, 0, 1, 1} grows with the window, {1, 0, 1, 0} keeps to its
// right side, {0, 0, 0.5, 1} takes half the extra width.
struct Share
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
inline constexpr Share kGrows{0, 0, 1, 1};
inline constexpr Share kKeepsRight{1, 0, 1, 0};
inline constexpr Share kKeepsBottom{0, 1, 0, 1};
inline constexpr Share kWidens{0, 0, 1, 0};

// Places the controls of one container (a panel, a page) of a Growing window by their shares,
// from the geometry each had when it was added (the layout at the window's client size).
class Stretcher : public QObject
{
    Q_OBJECT
public:
    // `window` is the Growing window, `designSize` its client size.
    Stretcher(QWidget* container, QWidget* window, QSize designSize);
    void add(QWidget* control, Share share);
    // Places every control for the window's size now.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed
    {
        QPointer<QWidget> control;
        QRect design;
        Share share;
    };
    QWidget* m_window;
    QSize m_designSize;
    QList<Placed> m_placed;
};

// The controls of a container, by their names, and how each follows the window's growth.
using SharesByName = std::initializer_list<std::pair<const char*, Share>>;
// Places the named direct children of `container` by their shares (a Stretcher of its own).
void stretch(QWidget* container, QWidget* window, QSize designSize, SharesByName shares);

// A Growing window opens at the size the collector last gave it (kept in the settings file
// under `name`), never below `designSize`; keepSize keeps the size it has now.
void restoreSize(QWidget* window, const QString& name, QSize designSize);
void keepSize(const QWidget* window, const QString& name);

// A rectangle: solid or vertical-gradient fill, optional outline. Transparent to the mouse
// unless told otherwise, so hover and clicks reach what lies under it.
class Shape : public QWidget
{
    Q_OBJECT
public:
    Shape(QWidget* parent, const QString& name, const QRect& rect, QColor top, QColor bottom = {}, QColor border = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_top, m_bottom, m_border;
};

// A picture drawn from a resource (SVG or bitmap) fitted to its box. Clickable when
// `clickable` is set: hand cursor, clicked() on a left click. Emits hovered() whenever
// the pointer enters it (used for status-line hints).
class Picture : public QLabel
{
    Q_OBJECT
public:
    Picture(QWidget* parent, const QString& name, const QRect& rect, const QString& resource, bool clickable = false);
    void setResource(const QString& resource);

signals:
    void clicked();
    void hovered();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QString m_resource;
    QString m_drawnResource; // what the pixmap shows, and at which size
    QSize m_drawnSize;
};

// The table form every window is laid out with: one row per picture control, in drawing
// order, with its name, rectangle in panel coordinates, picture, status-line hint and
// command. A row without a command is a decorative picture; a row with one is clickable
// (hand cursor) and runs the command on a left click. A hint is the control's tooltip and is
// also shown through the window's `hintSink` while the pointer is over the control.
template <class W> struct Row
{
    const char* name;
    QRect rect;
    const char* picture; // file name in `pictureFolder`, or "folder/name" for a shared one; without ".svg"
    void (W::*command)() = nullptr;
    const char* hint = nullptr; // UTF-8
};

Picture* placeRow(QWidget* panel, const QString& name, const QRect& rect, const QString& resource, bool clickable);

// A table placed more than once on a window (the editor's front and back photo panels):
// every name gets the suffix and every rectangle moves by the offset.
struct Copy
{
    QString nameSuffix;
    QPoint offset;
};

QString pictureResource(const QString& pictureFolder, const char* picture);

// Places the rows of `table` on `panel`, wiring commands and hints to `window`. Pictures are
// looked up as ":/<pictureFolder>/<picture>.svg", or ":/<picture>.svg" when the picture
// names its folder (a picture several windows share, such as "app/guida").
template <class W>
void place(W* window, QWidget* panel, const QString& pictureFolder, std::initializer_list<Row<W>> table,
           void (W::*hintSink)(const QString&) = nullptr, const Copy& copy = {})
{
    for (const Row<W>& row : table) {
        Picture* picture = placeRow(panel, QLatin1String(row.name) + copy.nameSuffix, row.rect.translated(copy.offset),
                                    pictureResource(pictureFolder, row.picture), row.command != nullptr);
        if (row.command)
            QObject::connect(picture, &Picture::clicked, window, row.command);
        if (!row.hint)
            continue;
        const QString hint = QString::fromUtf8(row.hint);
        picture->setToolTip(hint);
        if (hintSink)
            QObject::connect(picture, &Picture::hovered, window,
                             [window, hintSink, hint] { (window->*hintSink)(hint); });
    }
}

// Moves a top-level window to the middle of the screen it is on.
void centreOnScreen(QWidget* window);

// Renders a resource picture at a given size (SVG rendered crisply, bitmaps scaled).
QPixmap renderPicture(const QString& resource, const QSize& size);

QLabel* label(QWidget* parent, const QString& name, const QPoint& at, const QString& text, const QFont& font = QFont());
QLabel* label(QWidget* parent, const QString& name, const QRect& rect, const QString& text, const QFont& font = QFont(),
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
QFont font(const QString& family, int pointSize, bool bold = false);

// The layout of a companion window: a fixed dialog with the companions' gradient.
FormLayout companionForm(const QString& caption, QSize clientSize, QSize panelSize);
// The white top bar "shpSfondo" of a companion window, with its outline.
void topBar(QWidget* panel, const QRect& rect);
// Gives a label the navy of the companion windows' captions.
QLabel* navy(QLabel* label);
// The hint line at the foot of a companion window: the slate-blue band "shpInfo" at `band`
// and, at `text` over it, the white label "panInfo" that shows the hints, starting with
// `initial`.
QLabel* hintLine(QWidget* panel, const QRect& band, const QRect& text, const QString& initial);
// A font sized in pixels, as the windows' layouts are; an empty family keeps the
// application's font.
QFont pixelFont(const QString& family, int pixels, bool bold = false);

// A push button with the hand cursor that Enter in another control never presses.
QPushButton* button(QWidget* parent, const QString& name, const QRect& rect, const QString& text);

// True for Enter on the main keyboard and on the keypad.
bool isEnter(int key);

// What the box that Return moves to does with its text.
enum class OnArrival
{
    KeepText,   // the caret goes where the box had it
    SelectText, // the text is selected, as Tab does, so typing replaces it
};

// Return (either Enter key) in one of the `ring`'s boxes gives the focus to the next box, and
// from the last back to the first. For a window's event filter: true when `event` was such
// a key press in one of the boxes, which the filter then stops.
bool returnMovesOn(QObject* watched, QEvent* event, std::span<QLineEdit* const> ring,
                   OnArrival arrival = OnArrival::KeepText);

// The focus frame laid under an edit box: yellow fill, outline shaded from yellow to
// white, shown only while the box has the focus.
class FocusFrame : public QWidget
{
    Q_OBJECT
public:
    FocusFrame(QWidget* parent, const QString& name, const QRect& rect, QLineEdit* box);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_box;
};

// The field highlight: alice-blue fill with a sky-blue outline, yellow while the box has
// the focus.
void applyFieldHighlight(QLineEdit* box);

} // namespace kit
