#include "gui/editor/EditorFixture.h"
#include "support/TestRegistry.h"

#include "core/collection/Numbering.h"
#include "gui/collection/AlbumGrid.h"
#include "gui/collection/Collezione.h"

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
        QTest::newRow("import") << "cmdImporta"
                                << "TfrmImportaFoglio";
        QTest::newRow("slideshow") << "cmdSlideShow"
                                   << "TfrmSlideshow_Euro_01";
        QTest::newRow("collection") << "cmdCollezione"
                                    << "TfrmCollezione";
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

    // A click on a missing position of the album starts a new card with that position, after
    // the question about the changes on the sheet; a click on a held one brings its card.
    void collectionWindowStartsOrBringsACard_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("position"); // of the sheet afterwards
        QTest::addColumn<QString>("name");     // on the sheet afterwards
        QTest::addColumn<QString>("inAlbum");  // the sheet's "Posizione in album"
        QTest::newRow("missing") << QStringLiteral("3") << QString() << QString() << QStringLiteral("3");
        QTest::newRow("held") << QStringLiteral("2") << QStringLiteral("2") << QStringLiteral("Giocatore 2")
                              << QStringLiteral("2");
    }

    void collectionWindowStartsOrBringsACard()
    {
        QFETCH(QString, cell);
        QFETCH(QString, position);
        QFETCH(QString, name);
        QFETCH(QString, inAlbum);
        EditorFixture f;
        f.writeCards(2, [](int i, card::CardRecord& r) { r[card::Periodo] = QString::number(i); });
        QVERIFY(collection::writeNumberingFile(f.archive, QStringLiteral("1-3")));
        f.box(card::Note)->setText(QStringLiteral("appunto da non perdere"));
        f.notices.answerNext(notices::Answer::No);
        onModal<TfrmCollezione>([cell](TfrmCollezione* window) {
            auto* grid = window->findChild<AlbumGrid*>(QStringLiteral("grdAlbum"));
            const QList<AlbumGrid::Cell>& cells = grid->sections().value(0).cells;
            // A double click on the cell, as the collector gives it.
            for (int c = 0; c < cells.size(); ++c)
                if (cells[c].label == cell) {
                    const QPoint at = grid->showCell(0, c).center();
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
                }
        });
        f.click("cmdCollezione");
        QCOMPARE(f.notices.takeTexts(),
                 QStringList{
                     QStringLiteral("Le modifiche alla scheda non sono state salvate. Salvarle prima di continuare?")});
        QCOMPARE(f.position(), position);
        QCOMPARE(f.text(card::Denominazione), name);
        QCOMPARE(f.text(card::Periodo), inAlbum);
        QCOMPARE(f.text(card::Note), QString());
        QCOMPARE(f.editor.findChildren<QDialog*>().size(), 0);
    }
};
ALBUMERO_TEST(EditorCompanionTest)

#include "EditorCompanionTest.moc"
