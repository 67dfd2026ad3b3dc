/*
 * Tests the slideshow window on a throw-away archive whose card photos are flat red, green or
 * blue. Each step is driven by calling cmdAvantiClick directly, and seen() reads the picture's
 * centre pixel to name what is on screen. The tests cover the wrap-around order of cards, the
 * banner shown when a photo or the photo folder is missing, an empty archive, an unreadable
 * archive, ticks that fall due while a notice is open, and closing by a click. NoticeRecorder
 * collects every notice so that each test can say exactly which ones appeared.
 */
#include "core/archive/CardArchive.h"
#include "core/archive/PhotoFiles.h"
#include "gui/slideshow/Slideshow_Euro_01.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCardSheet.h"
#include "support/gui/Guards.h"

#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

const QString kEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");

QImage filled(QColor colour)
{
    // The size does not matter; the colour is filled to the edges so the centre pixel that seen()
    // samples is that colour.
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A name for what a picture shows: the banner, or the colour of a test photo.
QString seen(const TfrmSlideshow_Euro_01& w)
{
    const QImage p = w.picture();
    if (p.isNull())
        return QStringLiteral("nothing");
    // Compared before the colour checks, so the banner is named as the banner whatever colour lies
    // at its centre.
    if (p == w.banner())
        return QStringLiteral("banner");
    // Only the centre pixel is read; the wide thresholds still accept a photo the window has
    // scaled or smoothed.
    const QRgb c = p.pixel(p.width() / 2, p.height() / 2);
    if (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60)
        return QStringLiteral("red");
    if (qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60)
        return QStringLiteral("green");
    if (qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60)
        return QStringLiteral("blue");
    return QStringLiteral("other");
}

// An archive of `n` cards whose front photos are red, green and blue in turn, and a
// slideshow on it, shown.
struct Fixture
{
    TestProgramFolder folder;
    NoticeRecorder notices;
    FakeCardSheet sheet;
    std::unique_ptr<TfrmSlideshow_Euro_01> window;

    // With n = 0 the archive file is still created empty; the emptyArchiveSaysSoAndCloses test
    // relies on this.
    explicit Fixture(int n)
    {
        sheet.name = QStringLiteral("Calciatori 1970");
        sheet.path = folder.file(sheet.name + QStringLiteral(".alb"));
        // Card i takes colours[(i - 1) % 3], so card 1 is red, card 2 green, card 3 blue and card
        // 4 red again; every back photo is white.
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        CardArchive archive(sheet.path);
        for (int i = 1; i <= n; ++i) {
            archive.append(fixtures::card(i));
            photo_files::write(sheet.name, QString::number(i), Photo(filled(colours[(i - 1) % 3])),
                              Photo(filled(Qt::white)));
        }
        // Closed before the window opens, so the window reads a complete file.
        archive.close();
        window = std::make_unique<TfrmSlideshow_Euro_01>(sheet, &sheet.window);
        window->show();
    }

    // Runs `steps` advance steps and tells what each left on screen and in the label.
    QStringList run(int steps)
    {
        QStringList out;
        for (int i = 0; i < steps; ++i) {
            window->cmdAvantiClick();
            // The entry is the position label, a colon, then the name from seen(), for example
            // "2:green"; an empty label gives ":banner".
            out.append(window->slidePosition() + u':' + seen(*window));
        }
        return out;
    }
};

} // namespace

class SlideshowTest : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheBannerOnTheWholeScreen()
    {
        Fixture f(3);
        QCOMPARE(f.window->windowTitle(), QStringLiteral(" Slide Show Figurine"));
        QCOMPARE(seen(*f.window), QStringLiteral("banner"));
        const QSize banner = f.window->banner().size();
        // The check passes when the height is within one pixel of width × 184 / 677.
        QVERIFY(qAbs(banner.width() * 184 - banner.height() * 677) <= 677); // the banner's proportions
        QCOMPARE(f.window->slidePosition(), QString());
        QVERIFY(f.window->timer()->isActive());
        QCOMPARE(f.window->timer()->interval(), 6000);
        const QSize screen = f.window->screen()->geometry().size();
        // Both the panel and the picture fill the screen less 60 pixels across and 90 down.
        QCOMPARE(f.window->panel()->size(), screen - QSize(60, 90));
        QCOMPARE(f.window->findChild<QWidget*>(QStringLiteral("imgFoto"))->size(), screen - QSize(60, 90));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    void sequence_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<QStringList>("expected");
        // After card 3 the label reads 0 while the last photo stays; the next step starts again
        // from card 1.
        QTest::newRow("three cards") << 3 << QStringList{"1:red",   "2:green", "3:blue", "0:blue", "1:red",
                                                         "2:green", "3:blue",  "0:blue", "1:red"};
        // One card stays on screen: reloaded every other step, untouched by the step between.
        QTest::newRow("one card") << 1 << QStringList{"1:red", "0:red", "1:red", "0:red", "1:red"};
    }

    void sequence()
    {
        QFETCH(int, cards);
        QFETCH(QStringList, expected);
        Fixture f(cards);
        // The number of steps taken is the length of the expected list, so each data row sets its
        // own run length.
        QCOMPARE(f.run(int(expected.size())), expected);
        QVERIFY(f.window->isVisible());
        QVERIFY(f.notices.verifyNoneLeft());
    }

    void missingPhotoShowsTheBanner()
    {
        Fixture f(3);
        QVERIFY(QFile::remove(photo_files::frontPath(f.sheet.name, QStringLiteral("2"))));
        // Only card 2 loses its photo; the next card still shows its own, and the "0" step keeps
        // blue.
        QCOMPARE(f.run(4), QStringList({"1:red", "2:banner", "3:blue", "0:blue"}));

        // A photo folder that cannot be made gives the banner too.
        QVERIFY(QDir(photo_files::folder()).removeRecursively());
        // An empty file is put where the photo folder was, so the folder cannot be created again.
        QFile blocker(photo_files::folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(f.run(1), QStringList({"1:banner"}));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    void emptyArchiveSaysSoAndCloses()
    {
        Fixture f(0);
        // The one step finds no card: the label stays empty and the banner stays up.
        QCOMPARE(f.run(1), QStringList({":banner"}));
        const auto seenNotices = f.notices.take();
        QCOMPARE(seenNotices.size(), 1);
        // Exactly one Information notice with OK and Cancel buttons, holding the empty-archive
        // text.
        QCOMPARE(seenNotices[0], (notices::Notice{notices::Kind::Information, notices::Buttons::OkCancel, kEmpty}));
        QVERIFY(!f.window->isVisible());
        QVERIFY(!f.window->timer()->isActive());
        QVERIFY(QFile::exists(f.sheet.path)); // the missing archive file was created empty
    }

    void accessFailureKeepsGoing()
    {
        Fixture f(2);
        QCOMPARE(f.run(1), QStringList({"1:red"}));
        QVERIFY(QFile::remove(f.sheet.path));
        // The next step's read fails, so the label and picture must keep "1:red" from the previous
        // step.
        QVERIFY(QDir().mkpath(f.sheet.path)); // a folder where the archive file was: it cannot be opened
        QCOMPARE(f.run(1), QStringList({"1:red"}));
        QCOMPARE(f.notices.take(), QList<notices::Notice>({{notices::Kind::Error, notices::Buttons::OkCancel,
                                                            notices::accessFailureText()}}));
        // The error does not close the window or stop the timer, so the show goes on by itself.
        QVERIFY(f.window->isVisible());
        QVERIFY(f.window->timer()->isActive());

        // Once the archive is back the next step goes on from where it was.
        QVERIFY(QDir().rmdir(f.sheet.path));
        CardArchive archive(f.sheet.path);
        archive.append(fixtures::card(1));
        archive.append(fixtures::card(2));
        archive.close();
        // The position was kept across the failure: the step goes on to card 2, not back to card
        // 1.
        QCOMPARE(f.run(1), QStringList({"2:green"}));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // The archive is replaced by a folder, so each step ends in an error notice, and the replaced
    // notice function runs each time one is shown.
    void ticksWaitWhileANoticeIsOpen()
    {
        Fixture f(1);
        QVERIFY(QFile::remove(f.sheet.path));
        QVERIFY(QDir().mkpath(f.sheet.path));

        int open = 0, most = 0, shown = 0;
        // open counts the notices showing at once and most records its peak; shown counts every
        // notice ever shown.
        notices::setForTesting([&](const notices::Notice&) {
            ++open;
            ++shown;
            most = std::max(most, open);
            if (shown == 1) {
                // Two ticks fall due while the person reads the notice.
                QMetaObject::invokeMethod(f.window->timer(), "timeout");
                QMetaObject::invokeMethod(f.window->timer(), "timeout");
            }
            --open;
            return notices::Answer::Ok;
        });
        f.window->cmdAvantiClick();
        QCOMPARE(shown, 1);
        // The held ticks make one more step once the notice is gone, not two.
        QTRY_COMPARE(shown, 2);
        // Gives any further held tick time to run, so a second extra step would show here as shown
        // == 3.
        QTest::qWait(50);
        QCOMPARE(shown, 2);
        // most == 1 means no notice opened while another was still showing.
        QCOMPARE(most, 1);
        // Stops the timer and clears the notice function, whose lambda holds references to this
        // test's locals.
        f.window->timer()->stop();
        notices::setForTesting({});
    }

    void clickCloses_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("picture") << QStringLiteral("imgFoto");
        QTest::newRow("panel") << QStringLiteral("panContainer");
    }

    // Clicking either the picture or the panel closes the show and stops its timer.
    void clickCloses()
    {
        QFETCH(QString, target);
        Fixture f(3);
        // One step first, so the click lands on a photo, not on the starting banner.
        f.run(1);
        auto* w = f.window->findChild<QWidget*>(target);
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!f.window->isVisible());
        QVERIFY(!f.window->timer()->isActive());
        QVERIFY(f.notices.verifyNoneLeft());
    }
};
ALBUMERO_TEST(SlideshowTest)

#include "SlideshowTest.moc"
