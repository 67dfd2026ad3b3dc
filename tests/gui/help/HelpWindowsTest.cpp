/*
 * Checks the help, information and splash windows one at a time: caption and fixed size, where
 * each control sits, the topic text, the link's colours and targets, centring and the "Chiudi"
 * button. makeWindow builds a window by a plain-text name. FolderWithBlanks points the program
 * folder at a temporary path with blanks in it while it exists. UrlCatcher takes over the
 * desktop's URL handlers, so the real shell-open path runs but only records what it would open.
 * inWindow turns a control's rectangle into coordinates of its top-level window.
 */
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/Guards.h"

#include "core/system/ProgramFolder.h"
#include "core/help/HelpTopics.h"
#include "gui/help/Guida.h"
#include "gui/help/Info.h"
#include "gui/help/LinkLabel.h"
#include "gui/help/Splash.h"
#include "gui/kit/OpenURL.h"

#include <QDesktopServices>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

using help::Topic;

namespace {

// Any name other than "help" or "information" gives the splash window; the owner becomes the new
// window's parent.
std::unique_ptr<kit::FormDialog> makeWindow(const QString& which, QWidget* owner = nullptr)
{
    if (which == QLatin1String("help"))
        return std::make_unique<TfrmGuida>(owner);
    if (which == QLatin1String("information"))
        return std::make_unique<TfrmInfo>(owner);
    return std::make_unique<TfrmSplash>(owner);
}

// A program folder whose path holds blanks, as under "Program Files".
class FolderWithBlanks
{
public:
    FolderWithBlanks()
    {
        // mkpath makes both nested folders; each of them has a blank in its name.
        QDir(m_dir.path()).mkpath(QStringLiteral("Programmi di casa/Albumero 2"));
        program_folder::setForTesting(m_dir.filePath(QStringLiteral("Programmi di casa/Albumero 2")));
    }
    ~FolderWithBlanks() { program_folder::setForTesting({}); }
    // The path is read back through program_folder, so the tests compare against what the program
    // itself uses.
    QString path() const { return program_folder::path(); }

private:
    // Members are destroyed after the destructor body, so the testing folder is replaced before
    // this directory is removed.
    QTemporaryDir m_dir;
};

// Takes the desktop's handlers for file, web and mail addresses, so the real shell-open
// operation can run without starting anything; the addresses it would open are kept.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher()
    {
        // QDesktopServices calls the "open" slot with each URL of a registered scheme instead of
        // passing it to the desktop.
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        // The handlers are removed with the catcher, so no later test opens URLs into a destroyed
        // object.
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }

private:
    static constexpr const char* kSchemes[] = {"file", "https", "mailto"};
};

QRect inWindow(const QWidget* control)
{
    // mapTo the top-level window gives the position inside the window's client area; the size
    // stays as it is. For example, a control at (8,104) in a panel at (14,16) gives (22,120).
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

} // namespace

class HelpWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void captionAndSize_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        // Each caption begins with a blank, and each size is exact.
        QTest::newRow("help") << QStringLiteral("help") << QStringLiteral(" Guida all'utilizzo del software")
                              << QSize(670, 572);
        QTest::newRow("information") << QStringLiteral("information") << QStringLiteral(" Informazioni su Albumero")
                                     << QSize(473, 579);
        QTest::newRow("splash") << QStringLiteral("splash") << QStringLiteral(" Albumero - Zuzavizu Dararuza")
                                << QSize(661, 467);
    }

    void captionAndSize()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        auto w = makeWindow(window);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), size);
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(w->minimumSize(), size);
        QCOMPARE(w->maximumSize(), size);
        // Without a close button in the title bar, "Chiudi" is the way out of each window.
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
    }

    // Where each control sits in window coordinates: the panel's place plus its position in
    // the panel. Labels are checked by their top-left corner only (an empty size).
    void controlsSitWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("rect");
        // Where each window's panel sits in window coordinates; the controls inside a panel are
        // listed relative to it.
        const QPoint help(14, 16), info(15, 15), splash(9, 9);
        // Each row is named by window and control, and its rectangle is moved by the panel's
        // place. For example, help's lblTitolo (8,104,0,0) becomes (22,120) with an empty size.
        auto row = [](const QString& window, const char* control, QPoint panel, QRect r) {
            QTest::addRow("%s %s", qPrintable(window), control)
                << window << QString::fromLatin1(control) << r.translated(panel);
        };
        const QString h = QStringLiteral("help"), i = QStringLiteral("information"), s = QStringLiteral("splash");
        row(h, "panContainer", {}, QRect(help, QSize(642, 540)));
        row(h, "shpLogo", help, QRect(8, 8, 625, 89));
        row(h, "imgLogo", help, QRect(24, 16, 587, 69));
        row(h, "lblTitolo", help, QRect(8, 104, 0, 0));
        row(h, "txtGuida", help, QRect(8, 128, 625, 350));
        row(h, "imgPDF", help, QRect(8, 496, 27, 27));
        row(h, "lnkWeb", help, QRect(44, 500, 0, 0));
        row(h, "btnChiudi", help, QRect(472, 490, 161, 38));
        row(i, "panContainer", {}, QRect(info, QSize(442, 490)));
        row(i, "shpLogo", info, QRect(8, 8, 425, 72));
        row(i, "imgLogo", info, QRect(24, 16, 392, 54));
        row(i, "imgWarning", info, QRect(8, 230, 425, 249));
        row(i, "btnChiudi", {}, QRect(295, 519, 161, 41)); // below the panel, whole
        // The email icon and web link of the information window are also given in window
        // coordinates, with no panel offset.
        row(i, "imgEmail", {}, QRect(15, 531, 23, 16));
        row(i, "lnkWeb", {}, QRect(46, 528, 0, 0));
        row(s, "panContainer", {}, QRect(splash, QSize(642, 448)));
        row(s, "imgLogo", splash, QRect(8, 8, 625, 380));
        row(s, "imgWeb", splash, QRect(8, 400, 39, 36));
        row(s, "lnkWeb", splash, QRect(54, 409, 0, 0));
        row(s, "btnChiudi", splash, QRect(473, 402, 160, 34));
    }

    void controlsSitWhereTheLayoutPutsThem()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QRect, rect);
        auto w = makeWindow(window);
        w->show();
        auto* c = w->findChild<QWidget*>(control);
        QVERIFY2(c, qPrintable(control));
        QVERIFY(c->isVisible());
        // A zero width and height make the rectangle empty, so only its top-left corner is
        // compared, as the data comment says.
        if (rect.isEmpty()) {
            QCOMPARE(inWindow(c).topLeft(), rect.topLeft());
        } else {
            QCOMPARE(inWindow(c), rect);
            // Nothing cuts it off: it lies within the window and within its parent.
            QVERIFY(c->parentWidget()->rect().contains(c->geometry()));
        }
        // Every picture control must also have its image loaded.
        if (auto* picture = qobject_cast<kit::Picture*>(c))
            QVERIFY(!picture->pixmap().isNull());
    }

    void helpWindowShowsTheTopic_data()
    {
        QTest::addColumn<Topic>("topic");
        // One row per topic in kAllTopics, each named by its title.
        for (Topic t : help::kAllTopics)
            QTest::newRow(qPrintable(help::title(t))) << t;
    }

    // The title in lblTitolo; the paragraphs in txtGuida, one empty line between two and
    // nothing before or after; the text wraps in the box and cannot be edited.
    void helpWindowShowsTheTopic()
    {
        QFETCH(Topic, topic);
        TfrmGuida w;
        auto* title = w.findChild<QLabel*>(QStringLiteral("lblTitolo"));
        // Before showTopic the label holds its placeholder text, so a window never given a topic
        // is recognisable.
        QCOMPARE(title->text(), QStringLiteral("Argomento della guida."));
        w.showTopic(topic);
        w.show();
        QCOMPARE(title->text(), help::title(topic));
        QVERIFY(title->width() >= title->sizeHint().width()); // the whole title shows

        auto* box = w.findChild<QPlainTextEdit*>(QStringLiteral("txtGuida"));
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        const QStringList paragraphs = help::topic(topic).paragraphs;
        QTextDocument* doc = box->document();
        // n paragraphs with an empty block between each pair make 2n-1 blocks; for example, 7
        // paragraphs give 13.
        QCOMPARE(doc->blockCount(), 2 * paragraphs.size() - 1);
        for (int i = 0; i < doc->blockCount(); ++i)
            QCOMPARE(doc->findBlockByNumber(i).text(), i % 2 ? QString() : paragraphs.at(i / 2));
        // A horizontal range of zero means that no line runs past the box's width.
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        // Every topic but the export topic is longer than the box: it scrolls.
        QCOMPARE(box->verticalScrollBar()->maximum() > 0, topic != Topic::Export);
    }

    void linkTextsAndTargets_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("target"); // "%1" is the program folder
        QTest::newRow("help") << QStringLiteral("help") << QStringLiteral("imgPDF")
                              << QStringLiteral("Visualizza guida in formato PDF") << QStringLiteral("\"%1Guida.pdf\"");
        QTest::newRow("information") << QStringLiteral("information") << QStringLiteral("imgEmail")
                                     << QStringLiteral("info@albumero.it")
                                     << QStringLiteral("\"mailto:info@albumero.it\"");
        QTest::newRow("splash") << QStringLiteral("splash") << QStringLiteral("imgWeb")
                                << QStringLiteral("https://www.albumero.it")
                                << QStringLiteral("https://www.albumero.it");
    }

    // Pressing the text or the icon turns the text orange, releasing turns it dark blue; a
    // click on either opens the target; a press let go elsewhere opens nothing.
    void linkTextsAndTargets()
    {
        QFETCH(QString, window);
        QFETCH(QString, icon);
        QFETCH(QString, text);
        QFETCH(QString, target);
        FolderWithBlanks folder;
        // The blank makes sure the quotes around the help target are really tested.
        QVERIFY(folder.path().contains(u' '));
        // shell.opened collects each string the links hand to the shell-open operation, in order.
        ShellOpenRecorder shell;
        auto w = makeWindow(window);
        w->show();
        auto* link = w->findChild<LinkLabel*>(QStringLiteral("lnkWeb"));
        auto* picture = w->findChild<QWidget*>(icon);
        QCOMPARE(link->text(), text);
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
        const QColor darkBlue(0x00, 0x00, 0x8B), orange(0xFF, 0xA5, 0x00);
        QCOMPARE(link->colour(), darkBlue);

        // The same press, release and press-outside sequence runs first on the text and then on
        // the icon.
        for (QWidget* part : {static_cast<QWidget*>(link), picture}) {
            const qsizetype opened = shell.opened.size();
            QTest::mousePress(part, Qt::LeftButton);
            QCOMPARE(link->colour(), orange);
            QCOMPARE(shell.opened.size(), opened); // pressing alone opens nothing
            QTest::mouseRelease(part, Qt::LeftButton);
            QCOMPARE(link->colour(), darkBlue);
            // Pressed, then let go outside: the colour comes back, nothing opens.
            QTest::mousePress(part, Qt::LeftButton);
            // Letting go at (-5,-5) is outside the widget, which must count as no click.
            QTest::mouseRelease(part, Qt::LeftButton, {}, QPoint(-5, -5));
            QCOMPARE(link->colour(), darkBlue);
        }
        // Only a target with "%1" gets the folder, in native separators. For example, help becomes
        // the quoted folder path followed by Guida.pdf.
        const QString expected =
            target.contains(QStringLiteral("%1")) ? target.arg(QDir::toNativeSeparators(folder.path())) : target;
        // Two entries: one full click on the text and one on the icon, while neither release
        // outside adds anything.
        QCOMPARE(shell.opened, QStringList({expected, expected}));
    }

    // Through the real shell-open operation: the help document is handed to the desktop as
    // one local file, blanks in the folder's path and all; mail and web links as addresses.
    void linksReachTheDesktopWhole_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("url"); // "%1" is the program folder
        // "file" marks the row that is checked as a local file instead of being compared with an
        // exact URL.
        QTest::newRow("help") << QStringLiteral("help") << QStringLiteral("file");
        QTest::newRow("information") << QStringLiteral("information") << QStringLiteral("mailto:info@albumero.it");
        QTest::newRow("splash") << QStringLiteral("splash") << QStringLiteral("https://www.albumero.it");
    }

    void linksReachTheDesktopWhole()
    {
        QFETCH(QString, window);
        QFETCH(QString, url);
        FolderWithBlanks folder;
        UrlCatcher desktop;
        auto w = makeWindow(window);
        w->show();
        QTest::mouseClick(w->findChild<LinkLabel*>(QStringLiteral("lnkWeb")), Qt::LeftButton);
        // A single click must reach the desktop exactly once.
        QCOMPARE(desktop.urls.size(), 1);
        if (url == QLatin1String("file")) {
            QVERIFY(desktop.urls[0].isLocalFile());
            // The local path must match the folder with its blanks intact, so the file reaches the
            // desktop as one path and not as split words.
            QCOMPARE(desktop.urls[0].toLocalFile(), folder.path() + QStringLiteral("Guida.pdf"));
        } else {
            QCOMPARE(desktop.urls[0], QUrl(url));
        }
    }

    // The help and information windows are centred on the screen, the splash window on the
    // window that opens it.
    void windowsAreCentred_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("onOwner");
        QTest::newRow("help") << QStringLiteral("help") << false;
        QTest::newRow("information") << QStringLiteral("information") << false;
        QTest::newRow("splash") << QStringLiteral("splash") << true;
    }

    void windowsAreCentred()
    {
        QFETCH(QString, window);
        QFETCH(bool, onOwner);
        QWidget owner;
        // The owner is put off the screen's centre, so the two kinds of centring give different
        // places.
        owner.setGeometry(20, 40, 700, 520);
        owner.show();
        auto w = makeWindow(window, &owner);
        w->show();
        const QPoint centre = onOwner ? owner.frameGeometry().center() : owner.screen()->availableGeometry().center();
        // Guards the test itself: if the owner happened to be centred on the screen, both
        // expectations would agree and prove nothing.
        QVERIFY((owner.geometry().center() - owner.screen()->availableGeometry().center()).manhattanLength() > 50);
        // Frame geometries include the window decorations on both sides of the comparison.
        const QPoint off = w->frameGeometry().center() - centre;
        // A tolerance of one pixel allows for halving odd sizes when centring.
        QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }

    void chiudiClosesTheWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("help") << QStringLiteral("help");
        QTest::newRow("information") << QStringLiteral("information");
        QTest::newRow("splash") << QStringLiteral("splash");
    }

    void chiudiClosesTheWindow()
    {
        QFETCH(QString, window);
        auto w = makeWindow(window);
        w->show();
        auto* chiudi = w->findChild<QPushButton*>(QStringLiteral("btnChiudi"));
        QCOMPARE(chiudi->text(), QStringLiteral("Chiudi"));
        QCOMPARE(chiudi->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(chiudi, Qt::LeftButton);
        // The window is only checked to be hidden; the unique_ptr still owns and frees it.
        QVERIFY(!w->isVisible());
    }
};
ALBUMERO_TEST(HelpWindowsTest)

#include "HelpWindowsTest.moc"
