#include "gui/editor/EditorFixture.h"
#include "gui/editor/Zoom.h"
#include "gui/kit/PhotoDialogs.h"
#include "gui/webcam/WebCam.h"
#include "support/FifoWatchdog.h"
#include "support/FileSizeLimit.h"
#include "support/PhotoFixtures.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCamera.h"

#include <QScreen>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

using photo_fixtures::detailed;
using photo_fixtures::encode;

using fixtures::readFile;
using fixtures::writeFile;

void fillRequired(EditorFixture& f)
{
    const card::CardRecord r = fixtures::card(1);
    for (int i = 0; i < card::kSheetFieldCount; ++i)
        f.box(card::Field(i))->setText(r.values[i]);
}

// Saves the sheet and takes the saving notice.
void save(EditorFixture& f)
{
    f.click("cmdSalva");
    QCOMPARE(f.notices.take().size(), 1);
}

QString stored(EditorFixture& f, bool front, int position = 1)
{
    return front ? photo_files::frontPath(f.archiveName, QString::number(position))
                 : photo_files::backPath(f.archiveName, QString::number(position));
}

} // namespace

class EditorPhotoTest : public QObject
{
    Q_OBJECT

private slots:
    void sides_data()
    {
        QTest::addColumn<bool>("front");
        QTest::newRow("front") << true;
        QTest::newRow("back") << false;
    }

    // A 4000 x 3000 JPEG: held at full size, drawn fitted and centred; the card keeps the
    // file's own bytes; the other side gets its placeholder at quality 95.
    void loadedJpegKeepsSizeAndBytes_data() { sides_data(); }
    void loadedJpegKeepsSizeAndBytes()
    {
        QFETCH(bool, front);
        EditorFixture f;
        const QString sfx = front ? QString() : QStringLiteral("02");
        const QByteArray original = encode(detailed({4000, 3000}), "jpeg", 85);
        const QString source = f.folder.file(QStringLiteral("scansione.jpg"));
        QVERIFY(writeFile(source, original));
        fillRequired(f);
        NextFileName chooses(source);
        f.click(qPrintable(QStringLiteral("btnCaricaFoto") + sfx));
        QCOMPARE(chooses.requests.size(), 1);
        QCOMPARE(chooses.requests[0].title,
                 QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap."));
        QCOMPARE(chooses.requests[0].filter,
                 QStringLiteral("Immagine JPEG (*.jpg *.jpeg);;Immagine Bitmap (*.bmp);;Immagine PNG (*.png)"));
        auto* box = f.find<PhotoBox>(QStringLiteral("imgFoto") + sfx);
        QCOMPARE(box->image().size(), QSize(4000, 3000));
        QCOMPARE(box->fittedRect(), QRect(10, 0, 346, 260));
        save(f);
        QCOMPARE(readFile(stored(f, front)), original);
        QCOMPARE(readFile(stored(f, !front)), encode(front ? f.backPlaceholder() : f.frontPlaceholder(), "jpeg", 95));
    }

    // A small picture is enlarged to fill the box; a PNG, which the dialog offers too, loads
    // as it is; a file that is not a picture gives the placeholder; a cancelled dialog changes
    // nothing.
    void loadEdges()
    {
        EditorFixture f;
        const QString small = f.folder.file(QStringLiteral("piccola.bmp"));
        QVERIFY(writeFile(small, encode(EditorFixture::filled(Qt::red, {100, 100}), "bmp")));
        const QImage drawn = detailed({120, 90});
        const QString png = f.folder.file(QStringLiteral("disegno.png"));
        QVERIFY(writeFile(png, encode(drawn, "png")));
        const QString text = f.folder.file(QStringLiteral("nota.jpg"));
        QVERIFY(writeFile(text, "non una foto"));
        auto* box = f.find<PhotoBox>(QStringLiteral("imgFoto"));

        NextFileName chooses;
        chooses.queue(small);
        f.click("btnCaricaFoto");
        QCOMPARE(box->image().size(), QSize(100, 100));
        QCOMPARE(box->fittedRect(), QRect(53, 0, 260, 260));
        chooses.queue(QString()); // cancel
        f.click("btnCaricaFoto");
        QCOMPARE(box->image().size(), QSize(100, 100));
        chooses.queue(png);
        f.click("btnCaricaFoto");
        QCOMPARE(box->image().convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
        chooses.queue(text);
        f.click("btnCaricaFoto");
        QCOMPARE(box->image(), f.frontPlaceholder());
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // Saving a photo to a file: "Foto.jpg" suggested, ".jpg" added to a bare name, the JPEG's
    // own bytes written; a failed save keeps the photo and warns.
    void saveToFile()
    {
        EditorFixture f;
        const QByteArray original = encode(detailed({300, 200}), "jpeg", 80);
        const QString source = f.folder.file(QStringLiteral("origine.jpg"));
        QVERIFY(writeFile(source, original));
        NextFileName chooses(source);
        f.click("btnCaricaFoto02");
        const QImage shown = f.editor.backPhoto();

        chooses.queue(f.folder.file(QStringLiteral("copia")));
        f.click("btnSalvaFoto02");
        const file_dialogs::Request asked = chooses.requests.last();
        QVERIFY(asked.save);
        QCOMPARE(asked.title, QStringLiteral("Selezionare la cartella in cui si desidera salvare il file Jpeg."));
        QCOMPARE(asked.filter, QStringLiteral("File Jpeg (*.jpg)"));
        QCOMPARE(asked.suggested, QStringLiteral("Foto.jpg"));
        QCOMPARE(readFile(f.folder.file(QStringLiteral("copia.jpg"))), original);

        chooses.queue(QString());
        f.click("btnSalvaFoto02"); // cancelled
        QCOMPARE(f.editor.backPhoto(), shown);

        const QString blocked = f.folder.file(QStringLiteral("manca/copia.jpg"));
        chooses.queue(blocked);
        f.click("btnSalvaFoto02");
        QCOMPARE(f.notices.take(), (QList<notices::Notice>{{notices::Kind::Warning, notices::Buttons::OkCancel,
                                                            photo_dialogs::saveFailedText(blocked)}}));
        QCOMPARE(f.editor.backPhoto(), shown);
    }

    // Clearing then saving stores the placeholder; clearing then moving on without saving
    // leaves the file.
    void clearThenSaveOrMove()
    {
        EditorFixture f;
        f.writeCards(2);
        f.writePhotos(1, Qt::red, Qt::blue);
        f.writePhotos(2, Qt::green, Qt::yellow);
        const QByteArray front2 = readFile(stored(f, true, 2));
        f.click("cmdUltimo");
        f.click("btnCancFoto");
        QCOMPARE(f.editor.frontPhoto(), f.frontPlaceholder());
        f.notices.answerNext(notices::Answer::No); // the changed sheet is not saved
        f.click("cmdPrimo");
        QCOMPARE(f.notices.take().size(), 1);
        QCOMPARE(readFile(stored(f, true, 2)), front2);
        f.click("btnCancFoto");
        save(f);
        QCOMPARE(readFile(stored(f, true, 1)), encode(f.frontPlaceholder(), "jpeg", 95));
        QVERIFY(EditorFixture::looksLike(photo_files::load(f.archiveName, QStringLiteral("1")).back.image(), Qt::blue));
    }

    // A 50-megapixel photo in the photo folder is shown, and a save that changed only the
    // text writes it back bit for bit; so is a file no decoder takes.
    void textOnlySaveKeepsPhotoFiles()
    {
        EditorFixture f;
        f.writeCards(1);
        QVERIFY(QDir().mkpath(photo_files::folder()));
        QImage big(8160, 6120, QImage::Format_RGB32);
        big.fill(QColor(200, 40, 40));
        const QByteArray bigBytes = encode(big, "jpeg", 90);
        big = QImage();
        QVERIFY(writeFile(stored(f, true), bigBytes));
        const QByteArray damaged = "garbage" + encode(detailed({60, 40}), "jpeg", 90).mid(7);
        QVERIFY(writeFile(stored(f, false), damaged));

        f.click("cmdPrimo");
        QCOMPARE(f.editor.frontPhoto().size(), QSize(8160, 6120));
        QCOMPARE(f.editor.backPhoto(), f.backPlaceholder()); // shown as the placeholder...
        f.box(card::Note)->setText(QStringLiteral("solo il testo"));
        save(f);
        QCOMPARE(readFile(stored(f, true)), bigBytes);
        QCOMPARE(readFile(stored(f, false)), damaged); // ...but never written over
    }

    // Ten saves of a card leave both photo files as the first save wrote them.
    void tenSavesLeaveThePhotosAlone()
    {
        EditorFixture f;
        fillRequired(f);
        f.editor.setFrontPhoto(detailed({320, 240}));
        save(f);
        const QByteArray front = readFile(stored(f, true)), back = readFile(stored(f, false));
        for (int i = 0; i < 10; ++i) {
            save(f);
            if (i == 4)
                f.click("cmdPrimo"); // and shown again from the files
        }
        QCOMPARE(readFile(stored(f, true)), front);
        QCOMPARE(readFile(stored(f, false)), back);
    }

    // A card save on a full disk leaves the previous photo files whole and warns.
    void fullDiskKeepsThePreviousPhotos()
    {
        EditorFixture f;
        f.writeCards(1);
        f.writePhotos(1, Qt::red, Qt::blue);
        const QByteArray front = readFile(stored(f, true)), back = readFile(stored(f, false));
        f.click("cmdPrimo");
        f.editor.setFrontPhoto(detailed({900, 700}));
        f.editor.setBackPhoto(detailed({900, 700}));
        {
            FileSizeLimit limit(32 * 1024);
            f.click("cmdSalva");
        }
        const QStringList texts = f.notices.takeTexts();
        QCOMPARE(texts.size(), 2); // the record saved, the photos not
        QVERIFY(texts.join(u'|').contains(QStringLiteral("non sono state salvate")));
        QCOMPARE(readFile(stored(f, true)), front);
        QCOMPARE(readFile(stored(f, false)), back);
    }

    // A FIFO planted in place of a card's back photo does not hold the editor: "last card"
    // shows the card at once, with the back placeholder as for a missing photo.
    void fifoInPlaceOfAPhotoShowsThePlaceholder()
    {
        EditorFixture f;
        f.writeCards(1);
        f.writePhotos(1, Qt::red, Qt::blue);
        const QString back = stored(f, false);
        QVERIFY(QFile::remove(back));
        QCOMPARE(mkfifo(QFile::encodeName(back).constData(), 0666), 0);

        QVERIFY(returnsWithinASecond(back, [&] { f.click("cmdUltimo"); }));
        QCOMPARE(f.editor.backPhoto(), f.backPlaceholder());
        QVERIFY(f.editor.frontPhoto() != f.frontPlaceholder()); // the front file is shown
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // A symbolic link planted in place of a photo file is never written through: the save
    // warns as for a full disk, and the link's target stays as it was.
    void linkInPlaceOfAPhotoIsNotWrittenThrough()
    {
        EditorFixture f;
        QTemporaryDir elsewhere;
        f.writeCards(1);
        f.writePhotos(1, Qt::red, Qt::blue);
        const QString target = elsewhere.filePath(QStringLiteral("fuori.jpg"));
        QVERIFY(writeFile(target, "not a photo of this folder"));
        QVERIFY(QFile::remove(stored(f, false)));
        QVERIFY(QFile::link(target, stored(f, false)));
        f.click("cmdPrimo");
        f.editor.setBackPhoto(detailed({90, 70}));
        f.click("cmdSalva");
        const QStringList texts = f.notices.takeTexts();
        QCOMPARE(texts.size(), 2); // the record saved, the back photo not
        QVERIFY2(texts.join(u'|').contains(QStringLiteral("la foto del retro non \u00e8 stata salvata")),
                 qPrintable(texts.join(u'|')));
        QCOMPARE(readFile(target), QByteArray("not a photo of this folder"));
        QVERIFY(QFileInfo(stored(f, false)).isSymLink());
    }

    // A webcam frame imported from the back button changes only the back panel, and is stored
    // at quality 95 when the card is saved.
    void webcamFrameIsStoredAtQuality95()
    {
        EditorFixture f;
        FakeCamera camera;
        fillRequired(f);
        QImage frame;
        onModal<TfrmWebCam>([&](TfrmWebCam* w) {
            w->btnAccendiClick();
            QTRY_VERIFY(FakeFrameSource::frameNumber(w->liveView()) > 0);
            w->btnCatturaClick();
            frame = w->capturedPhoto();
            w->btnImportaFotoClick();
        });
        f.click("btnAcquisisciFoto02");
        QVERIFY(FakeFrameSource::frameNumber(frame) > 0);
        QCOMPARE(f.editor.backPhoto(), frame);
        QCOMPARE(f.editor.frontPhoto(), f.frontPlaceholder());
        save(f);
        QCOMPARE(readFile(stored(f, false)), encode(frame, "jpeg", 95));
    }

    // The zoom window: a copy of the photo, fitted to the screen less 60 x 90; a click on the
    // background leaves it open, a click on the photo closes it.
    void zoomSizeAndClicks()
    {
        EditorFixture f;
        f.editor.setBackPhoto(EditorFixture::filled(Qt::green, {400, 300}));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        bool checked = false;
        onModal<TfrmZoom>([&](TfrmZoom* z) {
            QCOMPARE(z->windowTitle(), QStringLiteral(" Fai clic sulla foto per chiudere questa finestra"));
            QCOMPARE(z->photo()->image(), f.editor.backPhoto());
            QCOMPARE(z->photo()->size(), screen - QSize(60, 90));
            QCOMPARE(z->panel()->size(), screen - QSize(60, 90));
            QTest::mouseClick(z, Qt::LeftButton, {}, QPoint(2, 2)); // the background
            QVERIFY(z->isVisible());
            QTest::mouseClick(z->photo(), Qt::LeftButton, {}, z->photo()->rect().center());
            checked = true;
        });
        f.click("btnZoomFoto02");
        QVERIFY(checked);
        QVERIFY(!QApplication::activeModalWidget());
    }
};
ALBUMERO_TEST(EditorPhotoTest)

#include "EditorPhotoTest.moc"
