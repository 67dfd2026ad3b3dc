#include "gui/webcam/WebCam.h"

#include "gui/kit/PhotoBox.h"
#include "gui/kit/PhotoDialogs.h"
#include "support/FileSizeLimit.h"
#include "support/PhotoFixtures.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCamera.h"
#include "support/gui/FakeCardSheet.h"
#include "support/gui/Guards.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {

using fixtures::readFile;
using fixtures::writeFile;

// The webcam window over a fake card sheet, with the camera and every notice taken over.
struct WebCamFixture
{
    NoticeRecorder notices;
    FakeCamera camera;
    FakeCardSheet sheet;
    TfrmWebCam window{sheet, &sheet.window};

    explicit WebCamFixture(bool present = true, std::chrono::milliseconds interval = 2ms,
                           FakeFrameSource::Picture picture = FakeFrameSource::frame)
        : camera(present, interval, std::move(picture))
    {}
    FakeFrameSource* source() const { return camera.last(); }
    QImage placeholder() const { return window.findChild<PhotoBox*>(QStringLiteral("imgBianco"))->image(); }
    QPushButton* button(const char* name) const { return window.findChild<QPushButton*>(QLatin1String(name)); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Which of Cattura, Salva and Importa can be pressed.
    QList<bool> captureButtons() const
    {
        return {button("btnCattura")->isEnabled(), button("btnSalvaFotogramma")->isEnabled(),
                button("btnImportaFoto")->isEnabled()};
    }
    int liveFrame() const { return FakeFrameSource::frameNumber(window.liveView()); }
};

} // namespace

class WebCamTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutAndStartingPictures()
    {
        WebCamFixture f;
        QCOMPARE(f.window.windowTitle(), QStringLiteral(" Cattura foto con webcam"));
        QCOMPARE(f.window.size(), QSize(807, 405));
        const struct
        {
            const char* name;
            QRect rect;
            const char* text;
        } buttons[] = {
            {"btnAccendi", {16, 312, 382, 34}, "Accendi webcam"},
            {"btnSpegni", {16, 352, 382, 34}, "Spegni webcam"},
            {"btnCattura", {408, 312, 188, 34}, "Cattura foto"},
            {"btnSalvaFotogramma", {603, 312, 188, 34}, "Salva foto su disco"},
            {"btnImportaFoto", {408, 352, 188, 34}, "Importa foto in scheda"},
            {"btnClose", {603, 352, 188, 34}, "Annulla"},
        };
        for (const auto& b : buttons) {
            QPushButton* button = f.button(b.name);
            QVERIFY2(button, b.name);
            QCOMPARE(button->geometry(), b.rect);
            QCOMPARE(button->text(), QString::fromUtf8(b.text));
        }
        auto* imgCamera = f.window.findChild<PhotoBox*>(QStringLiteral("imgCamera"));
        QCOMPARE(imgCamera->geometry(), QRect(8, 8, 366, 274));
        QCOMPARE(imgCamera->parentWidget()->objectName(), QStringLiteral("panCamera"));
        QCOMPARE(f.window.liveView().size(), QSize(366, 274));
        QCOMPARE(f.window.liveView(), f.placeholder());
        QCOMPARE(f.window.capturedPhoto().size(), QSize(366, 274));
        QVERIFY(f.window.capturedPhoto() != f.placeholder()); // the photo-camera drawing
        QVERIFY(!f.source()->isOn());                         // the camera waits for "Accendi webcam"
    }

    // Frames come from the camera's own thread and are shown one after the other.
    // The window opens in the middle of the editor that opened it, wherever that stands.
    void centredOnTheEditor()
    {
        WebCamFixture f;
        f.sheet.window.setGeometry(40, 30, 700, 500);
        f.sheet.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.sheet.window));
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QPoint offset = f.window.frameGeometry().center() - f.sheet.window.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1 %2").arg(offset.x()).arg(offset.y())));
    }

    void framesReachTheLiveView()
    {
        WebCamFixture f;
        f.click("btnAccendi");
        QVERIFY(f.source()->isOn());
        QTRY_VERIFY(f.liveFrame() > 0);
        const int first = f.liveFrame();
        QTRY_VERIFY(f.liveFrame() > first + 3);
        QCOMPARE(f.window.liveView().size(), FakeFrameSource::kFrameSize);
        f.click("btnAccendi"); // already on: nothing changes
        QVERIFY(f.source()->isOn());
        f.click("btnClose");
    }

    // Switching off keeps the last frame on screen, and "Cattura foto" still copies it.
    void switchingOffKeepsTheLastFrame()
    {
        WebCamFixture f;
        f.click("btnAccendi");
        QTRY_VERIFY(f.liveFrame() > 2);
        f.click("btnSpegni");
        QVERIFY(!f.source()->isOn());
        const int last = f.liveFrame();
        QVERIFY(last > 0);
        QCOMPARE(f.source()->framesStarted(), f.source()->framesFinished());
        QTest::qWait(60); // anything still posted is run now, and must not show
        QCOMPARE(f.liveFrame(), last);
        f.click("btnCattura");
        QCOMPARE(FakeFrameSource::frameNumber(f.window.capturedPhoto()), last);

        f.click("btnAccendi"); // and on again
        QTRY_VERIFY(f.liveFrame() > last);
        f.click("btnSpegni");
    }

    // Only a frame that came from the camera is captured, and only a captured frame is saved
    // or imported: before that the three buttons are greyed and do nothing, with the camera
    // off, with no camera at all (which switching on says), or with one that sends nothing.
    void nothingToCaptureBeforeAFrame_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::newRow("camera not switched on") << "off";
        QTest::newRow("no camera") << "none";
        QTest::newRow("camera sends no frame") << "silent";
    }
    void nothingToCaptureBeforeAFrame()
    {
        QFETCH(QString, camera);
        WebCamFixture f(camera != QLatin1String("none"), 2ms, [camera](int n) {
            return camera == QLatin1String("silent") ? QImage() : FakeFrameSource::frame(n);
        });
        f.window.setRoutingFlag(QStringLiteral("foto01"));
        f.sheet.window.show();
        f.window.show();
        const QImage drawing = f.window.capturedPhoto();
        QCOMPARE(f.captureButtons(), QList<bool>({false, false, false}));
        if (camera != QLatin1String("off")) {
            f.click("btnAccendi");
            if (camera == QLatin1String("none"))
                QCOMPARE(f.notices.take(),
                         (QList<notices::Notice>{{notices::Kind::Information, notices::Buttons::OkCancel,
                                                  QStringLiteral("Nessuna webcam trovata.")}}));
            QTest::qWait(30);
        }
        QCOMPARE(f.window.liveView(), f.placeholder());
        QCOMPARE(f.captureButtons(), QList<bool>({false, false, false}));

        // Driven directly as well, the commands do nothing.
        NextFileName chooses(QStringLiteral("/nessuna/cartella/scatto.jpg"));
        f.window.btnCatturaClick();
        f.window.btnSalvaFotogrammaClick();
        f.window.btnImportaFotoClick();
        QCOMPARE(f.window.capturedPhoto(), drawing);
        QCOMPARE(chooses.requests.size(), 0);
        QVERIFY(f.sheet.front.isNull() && f.sheet.back.isNull());
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.captureButtons(), QList<bool>({false, false, false}));
        QVERIFY(f.notices.verifyNoneLeft());
        f.click("btnClose");
    }

    // The first frame makes "Cattura foto" pressable; the first capture the other two.
    void buttonsWakeWithTheFirstFrameAndCapture()
    {
        WebCamFixture f;
        f.click("btnAccendi");
        QTRY_VERIFY(f.liveFrame() > 0);
        QCOMPARE(f.captureButtons(), QList<bool>({true, false, false}));
        f.click("btnSpegni");
        QCOMPARE(f.captureButtons(), QList<bool>({true, false, false}));
        f.click("btnCattura");
        QCOMPARE(FakeFrameSource::frameNumber(f.window.capturedPhoto()), f.liveFrame());
        QCOMPARE(f.captureButtons(), QList<bool>({true, true, true}));
    }

    // The routing flag names the one panel the captured photo goes into.
    void importGoesWhereTheFlagSays_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("front");
        QTest::addColumn<bool>("back");
        QTest::newRow("front button") << "foto01" << true << false;
        QTest::newRow("back button") << "foto02" << false << true;
        QTest::newRow("blanks around") << " foto02\t" << false << true;
        QTest::newRow("any other word") << "foto03" << false << false;
        QTest::newRow("no flag") << "" << false << false;
    }
    void importGoesWhereTheFlagSays()
    {
        QFETCH(QString, flag);
        QFETCH(bool, front);
        QFETCH(bool, back);
        WebCamFixture f;
        const QImage before = FakeFrameSource::frame(9999);
        f.sheet.front = before;
        f.sheet.back = before;
        f.window.setRoutingFlag(flag);
        f.click("btnAccendi");
        QTRY_VERIFY(f.liveFrame() > 0);
        f.click("btnCattura");
        const QImage captured = f.window.capturedPhoto();
        QVERIFY(FakeFrameSource::frameNumber(captured) > 0);
        f.click("btnImportaFoto");
        QVERIFY(!f.source()->isOn());
        QVERIFY(!f.window.isVisible());
        QCOMPARE(f.sheet.front, front ? captured : before);
        QCOMPARE(f.sheet.back, back ? captured : before);
    }

    void cancelChangesNothing()
    {
        WebCamFixture f;
        f.window.setRoutingFlag(QStringLiteral("foto01"));
        f.click("btnAccendi");
        QTRY_VERIFY(f.liveFrame() > 0);
        f.click("btnCattura");
        f.click("btnClose");
        QVERIFY(!f.source()->isOn());
        QVERIFY(f.sheet.front.isNull() && f.sheet.back.isNull());
    }

    // A captured frame is saved at quality 95; a name without extension gets ".jpg".
    void saveWritesTheCapturedFrame()
    {
        TestProgramFolder folder;
        WebCamFixture f;
        f.click("btnAccendi");
        QTRY_VERIFY(f.liveFrame() > 0);
        f.click("btnCattura");
        f.click("btnSpegni");
        const QImage captured = f.window.capturedPhoto();
        NextFileName chooses(folder.file(QStringLiteral("scatto")));
        f.click("btnSalvaFotogramma");
        QCOMPARE(chooses.requests.size(), 1);
        const file_dialogs::Request asked = chooses.requests.first();
        QVERIFY(asked.save);
        QCOMPARE(asked.title, QStringLiteral("Selezionare la cartella in cui si desidera salvare il file Jpeg."));
        QCOMPARE(asked.filter, QStringLiteral("File Jpeg (*.jpg)"));
        QCOMPARE(asked.defaultSuffix, QStringLiteral("jpg"));
        QCOMPARE(asked.suggested, QStringLiteral("Foto.jpg"));
        QCOMPARE(readFile(folder.file(QStringLiteral("scatto.jpg"))), photo_fixtures::encode(captured, "jpeg", 95));
        QCOMPARE(f.window.capturedPhoto(), captured);

        f.click("btnSalvaFotogramma"); // cancelled: nothing written, nothing changed
        QCOMPARE(f.window.capturedPhoto(), captured);
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // A save the disk refuses keeps the captured photo and warns, naming the file; the
    // previous file of that name stays whole.
    void failedSaveKeepsThePhotoAndWarns()
    {
        TestProgramFolder folder;
        QImage big(1200, 900, QImage::Format_RGB32);
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                big.setPixel(x, y, qRgb(x * 13 % 256, y * 7 % 256, (x ^ y) % 256));
        WebCamFixture f(true, 2ms, [big](int) { return big; });
        const QString path = folder.file(QStringLiteral("scatto.jpg"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("vecchia foto") > 0);
        old.close();
        f.click("btnAccendi");
        QTRY_COMPARE(f.window.liveView(), big);
        f.click("btnSpegni");
        f.click("btnCattura");
        NextFileName chooses(path);
        {
            FileSizeLimit limit(8 * 1024);
            f.click("btnSalvaFotogramma");
        }
        QCOMPARE(f.notices.take(), (QList<notices::Notice>{{notices::Kind::Warning, notices::Buttons::OkCancel,
                                                            photo_dialogs::saveFailedText(path)}}));
        QCOMPARE(f.window.capturedPhoto(), big);
        QCOMPARE(readFile(path), QByteArray("vecchia foto"));
    }

    // A frame waiting for the user-interface thread does not hold up switching off, and is
    // never shown afterwards.
    void switchingOffReleasesAWaitingFrame()
    {
        WebCamFixture f(true, 0ms);
        f.click("btnAccendi");
        // This thread does not take the frame: the camera's thread waits in its emission.
        QElapsedTimer waited;
        waited.start();
        while (f.source()->framesStarted() == 0 && waited.elapsed() < 5000)
            QThread::msleep(1);
        QThread::msleep(20);
        QCOMPARE(f.source()->framesFinished(), 0);
        QElapsedTimer timer;
        timer.start();
        f.window.btnSpegniClick();
        QVERIFY(timer.elapsed() < 2000);
        QCOMPARE(f.source()->framesStarted(), f.source()->framesFinished());
        QTest::qWait(30);
        QCOMPARE(f.window.liveView(), f.placeholder());
    }

    // Closing the window while frames pour in: no hang, no crash, no frame after it closed.
    void closingWhileFramesArrive_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Annulla") << "cancel";
        QTest::newRow("Importa foto in scheda") << "import";
        QTest::newRow("destroyed while on") << "destroy";
    }
    void closingWhileFramesArrive()
    {
        QFETCH(QString, how);
        NoticeRecorder notices;
        FakeCamera camera(true, 0ms);
        FakeCardSheet sheet;
        for (int round = 0; round < 15; ++round) {
            auto* window = new TfrmWebCam(sheet, &sheet.window);
            window->setRoutingFlag(QStringLiteral("foto02"));
            QPointer<FakeFrameSource> source = camera.last();
            onModal<TfrmWebCam>([&, round](TfrmWebCam* w) {
                w->btnAccendiClick();
                QTimer::singleShot(round % 5, w, [w, how] {
                    if (how == QLatin1String("cancel")) {
                        w->btnCloseClick();
                    } else if (how == QLatin1String("import")) {
                        // Before the first frame there is nothing to import: then Annulla.
                        w->btnCatturaClick();
                        w->btnImportaFotoClick();
                        if (w->isVisible())
                            w->btnCloseClick();
                    } else {
                        w->reject();
                    }
                });
            });
            window->exec();
            QVERIFY(source);
            QVERIFY(!source->isOn());
            QCOMPARE(source->framesStarted(), source->framesFinished());
            const QImage shown = window->liveView();
            QTest::qWait(5);
            QCOMPARE(window->liveView(), shown); // nothing reached the closed window
            if (how == QLatin1String("destroy")) {
                window->btnAccendiClick(); // switched on again, then destroyed while frames come
                QTest::qWait(2);
            }
            delete window;
            QVERIFY(!source); // the camera went with its window
        }
        QVERIFY(notices.verifyNoneLeft());
    }
};
ALBUMERO_TEST(WebCamTest)

#include "WebCamTest.moc"
