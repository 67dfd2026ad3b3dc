#include "gui/editor/EditorFixture.h"
#include "support/TestRegistry.h"

#include "gui/editor/PhotoPanel.h"

// The editor's two photo sides are one panel placed twice: the back's controls are the
// front's, named with "02" and standing 274 pixels lower.
class PhotoPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void backIsTheFrontMovedDown_data()
    {
        QTest::addColumn<QString>("front");
        QTest::addColumn<QString>("back");
        for (const char* stem : {"shpFoto", "imgFoto", "imgBianco", "btnCaricaFoto", "btnAcquisisciFoto",
                                 "btnSalvaFoto", "btnCancFoto", "btnZoomFoto"})
            QTest::newRow(stem) << QString::fromLatin1(stem) << QString::fromLatin1(stem) + QStringLiteral("02");
        QTest::newRow("badge") << QStringLiteral("ico01") << QStringLiteral("ico02");
    }
    void backIsTheFrontMovedDown()
    {
        QFETCH(QString, front);
        QFETCH(QString, back);
        EditorFixture f;
        QWidget* a = f.find(front);
        QWidget* b = f.find(back);
        QVERIFY(a && b);
        QCOMPARE(a->parentWidget(), f.find(QStringLiteral("panContainer")));
        QCOMPARE(b->parentWidget(), a->parentWidget());
        QCOMPARE(b->geometry(), a->geometry().translated(0, 274));
    }

    // The sheet's photos are the panels' pictures, and each side keeps its own placeholder.
    void sheetPhotosAreThePanels()
    {
        EditorFixture f;
        const QImage red = EditorFixture::filled(Qt::red);
        f.editor.setBackPhoto(red);
        QCOMPARE(f.find<PhotoBox>(QStringLiteral("imgFoto02"))->image(), red);
        QCOMPARE(f.editor.frontPhoto(), f.frontPlaceholder());
        f.notices.answerNext(notices::Answer::No); // the new photo is not kept
        f.click("cmdNuovo");
        QCOMPARE(f.notices.take().size(), 1);
        QCOMPARE(f.editor.backPhoto(), f.backPlaceholder());
    }
};

ALBUMERO_TEST(PhotoPanelTest)
#include "PhotoPanelTest.moc"
