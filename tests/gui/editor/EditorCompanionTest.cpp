#include "gui/editor/EditorFixture.h"
#include "support/TestRegistry.h"

#include <QDialog>
#include <QListView>
#include <QPushButton>
#include <QTimer>

// The toolbar opens each companion window fresh and modal over the editor, and the
// companion works on the editor's archive.
class EditorCompanionTest : public QObject
{
    Q_OBJECT

private slots:
    void toolbarOpensItsWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("windowClass");
        QTest::newRow("search") << "cmdTrova"
                                << "TfrmTrovaCartoline";
        QTest::newRow("for sale") << "cmdCercaDisponibili"
                                  << "TfrmInVendita";
        QTest::newRow("export") << "cmdEsporta"
                                << "TfrmExpCartoline";
        QTest::newRow("slideshow") << "cmdSlideShow"
                                   << "TfrmSlideshow_Euro_01";
    }

    void toolbarOpensItsWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, windowClass);
        EditorFixture f;
        f.writeCards(2);

        QStringList opened;
        for (int use = 0; use < 2; ++use) {
            QTimer::singleShot(0, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal)
                    return;
                opened.append(QLatin1String(modal->metaObject()->className()));
                QCOMPARE(modal->parentWidget(), &f.editor);
                modal->close();
            });
            f.click(button.toLatin1().constData());
        }
        QCOMPARE(opened, QStringList({windowClass, windowClass}));
        // Each use was destroyed when it closed.
        QCOMPARE(f.editor.findChildren<QDialog*>().size(), 0);
        f.notices.take(); // the slideshow may report on its own; not the subject here
    }

    void searchBringsACardOntoTheSheet()
    {
        EditorFixture f;
        f.writeCards(3);
        f.writePhotos(2, Qt::red, Qt::blue);
        f.bringFromSearch(QStringLiteral("Giocatore 2"), 3);
        QCOMPARE(f.position(), QStringLiteral("2"));
        QCOMPARE(f.text(card::Denominazione), QStringLiteral("Giocatore 2"));
        QCOMPARE(f.find<PhotoBox>(QStringLiteral("imgFoto"))->image().pixelColor(10, 10).red() > 200, true);
        QVERIFY(f.notices.verifyNoneLeft());
    }
};
ALBUMERO_TEST(EditorCompanionTest)

#include "EditorCompanionTest.moc"
