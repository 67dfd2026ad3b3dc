/*
 * Checks the editor window's appearance and movement between screens: that every picture draws,
 * that toolbar buttons sit inside their white group boxes, that opening an archive or pressing
 * cmdNuovo empties the sheet, that closing shows the start screen, and that hovering controls sets
 * the status line and tooltips. putCardOnSheet fills every part of the sheet so that clearing it
 * can be seen. hover sends enter and move events straight to a widget. verifyEmptySheet asserts
 * each part of an empty sheet.
 */
#include "gui/editor/EditorFixture.h"
#include "support/TestRegistry.h"

#include "gui/start/Avvio.h"

#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

namespace {
// Writes two cards that are for sale and have a first attachment file and a third attachment
// description, adds red and blue photos for card 2, then shows the last card, so every part of the
// sheet holds something that clearing must remove.
void putCardOnSheet(EditorFixture& f)
{
    f.writeCards(2, [](int, card::CardRecord& r) {
        r[card::InVendita] = card::forSaleYes();
        r[card::File01] = QStringLiteral("a.pdf");
        r[card::Desc03] = QStringLiteral("descrizione");
    });
    f.writePhotos(2, Qt::red, Qt::blue);
    f.click("cmdUltimo");
    QCOMPARE(f.position(), QStringLiteral("2"));
}

// The pointer arrives over a widget and moves on it. (Sent directly: the headless screen
// is smaller than the maximised editor, so real pointer positions would miss.)
void hover(QWidget* w, QPoint local = {-1, -1})
{
    // A negative x means no point was given; the default {-1,-1} falls back to the widget's
    // centre.
    if (local.x() < 0)
        local = w->rect().center();
    const QPoint global = w->mapToGlobal(local);
    // The enter event carries the same spot in widget, window and global coordinates, all worked
    // out from one global point.
    QEnterEvent enter(local, w->window()->mapFromGlobal(global), global);
    QApplication::sendEvent(w, &enter);
    // A buttonless move follows, so widgets that react to motion rather than to entry also update
    // the status line.
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

void verifyEmptySheet(EditorFixture& f)
{
    // Every box must be empty except Valore, which shows 0,00 on an empty sheet.
    for (int i = 0; i < card::kSheetFieldCount; ++i)
        QCOMPARE(f.text(card::Field(i)), i == card::Valore ? QStringLiteral("0,00") : QString());
    QVERIFY(!f.forSale()->isChecked());
    // All three attachment slots, indices 0 to 2, must have no file and no description.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(f.editor.attachmentFile(i), QString());
        QCOMPARE(f.editor.attachmentDescription(i), QString());
    }
    QCOMPARE(f.editor.frontPhoto(), f.frontPlaceholder());
    QCOMPARE(f.editor.backPhoto(), f.backPlaceholder());
    QCOMPARE(f.position(), QString());
    // The focus goes back to Denominazione, the first box of the sheet.
    QCOMPARE(QApplication::focusWidget(), f.box(card::Denominazione));
}
} // namespace

class EditorWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Every picture of the window is drawn: a misspelt resource would leave a blank button.
    void picturesAreDrawn()
    {
        EditorFixture f;
        const auto pictures = f.editor.findChildren<kit::Picture*>();
        // The count is exact, so a picture added or lost fails here before any is drawn.
        QCOMPARE(pictures.size(), 18 + 10 + 3 + 1); // toolbar, photo buttons, icons, banner
        for (const kit::Picture* p : pictures) {
            const QImage image = p->pixmap().toImage();
            // A centre pixel with zero alpha counts as not drawn, and the failure names the
            // picture's object name.
            QVERIFY2(image.pixelColor(image.width() / 2, image.height() / 2).alpha() > 0, qPrintable(p->objectName()));
        }
        QCOMPARE(f.frontPlaceholder().size(), QSize(366, 260));
        QCOMPARE(f.backPlaceholder().size(), QSize(366, 260));
        // The two placeholders have the same size but must differ, so front and back can be told
        // apart.
        QVERIFY(f.frontPlaceholder() != f.backPlaceholder());
        QVERIFY(!f.find(QStringLiteral("imgBianco"))->isVisible());
        QVERIFY(!f.find(QStringLiteral("lblFile"))->isVisible());
    }

    // Every toolbar button lies inside one of the white group boxes and overlaps no other button.
    void toolbarButtonsSitInTheirGroupsAndOverlapNothing()
    {
        EditorFixture f;
        QList<QRect> groups;
        // The group boxes are shpPulsanti01 to shpPulsanti06, numbered with two digits padded with
        // a zero.
        for (int i = 1; i <= 6; ++i)
            groups.append(f.find(QStringLiteral("shpPulsanti%1").arg(i, 2, 10, QLatin1Char('0')))->geometry());
        QList<QWidget*> buttons;
        // Pictures whose top is above y = 80 are taken as toolbar buttons; exactly 18 must be
        // found.
        for (kit::Picture* p : f.editor.findChildren<kit::Picture*>())
            if (p->geometry().top() < 80)
                buttons.append(p);
        QCOMPARE(buttons.size(), 18);
        for (QWidget* b : std::as_const(buttons)) {
            QVERIFY2(
                std::any_of(groups.begin(), groups.end(), [b](const QRect& g) { return g.contains(b->geometry()); }),
                qPrintable(b->objectName()));
            for (QWidget* other : std::as_const(buttons))
                QVERIFY2(other == b || !other->geometry().intersects(b->geometry()),
                         qPrintable(b->objectName() + QStringLiteral(" / ") + other->objectName()));
        }
        // The group boxes must not overlap one another either.
        for (int i = 0; i < groups.size(); ++i)
            for (int j = i + 1; j < groups.size(); ++j)
                QVERIFY(!groups[i].intersects(groups[j]));
    }

    // Opening an archive always starts on an empty sheet, whatever was on it before.
    void showingTheEditorClearsTheSheet()
    {
        EditorFixture f;
        QVERIFY(f.active());
        putCardOnSheet(f);
        f.click("cmdEsci");
        QVERIFY(!f.editor.isVisible());
        QVERIFY(f.windows.startScreen().isVisible());

        const QString other = f.folder.file(QStringLiteral("Altro.alb"));
        // A different archive path and name are set while the editor is hidden, then the editor is
        // switched back from the start screen and made active.
        f.editor.setArchive(other, QStringLiteral("Altro"));
        AppWindows::switchTo(f.windows.startScreen(), f.editor);
        QApplication::setActiveWindow(&f.editor);
        QVERIFY(f.active());
        verifyEmptySheet(f);
        QCOMPARE(f.editor.archivePath(), other);
        // lblNome shows the name of the newly set archive.
        QCOMPARE(f.find<QLabel>(QStringLiteral("lblNome"))->text(), QStringLiteral("Altro"));
    }

    // New empties a shown card but keeps the archive; saving then appends a new card.
    void newMakesANewCard()
    {
        EditorFixture f;
        QVERIFY(f.active());
        putCardOnSheet(f);
        f.click("cmdNuovo");
        verifyEmptySheet(f);
        // cmdNuovo keeps both the archive path and the archive name.
        QCOMPARE(f.editor.archivePath(), f.archive);
        QCOMPARE(f.editor.archiveName(), f.archiveName);

        const card::CardRecord again = fixtures::card(2);
        for (int i = 0; i < card::kSheetFieldCount; ++i)
            f.box(card::Field(i))->setText(again.values[i]);
        f.click("cmdSalva");
        QCOMPARE(f.notices.takeTexts(),
                 QStringList{QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.")});
        // Two cards are already stored, so the save appends at position 3 and the file grows to
        // three records.
        QCOMPARE(f.position(), QStringLiteral("3"));
        QCOMPARE(f.archiveBytes().size(), 3 * card::kRecordSize);
    }

    void closingShowsTheStartScreen_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cmdEsci") << false;
        QTest::newRow("close box") << true;
    }
    void closingShowsTheStartScreen()
    {
        QFETCH(bool, closeBox);
        EditorFixture f;
        putCardOnSheet(f);
        // The window's close box and cmdEsci must behave the same.
        if (closeBox)
            f.editor.close();
        else
            f.click("cmdEsci");
        QVERIFY(!f.editor.isVisible());
        QVERIFY(f.windows.startScreen().isVisible());
        // The editor is only hidden: its state stays until the next archive is opened.
        QCOMPARE(f.position(), QStringLiteral("2"));
        QCOMPARE(f.editor.archivePath(), f.archive);
        // The sheet was only shown and never changed, so closing raises no notice.
        QVERIFY(f.notices.verifyNoneLeft());
    }

    void focusButtonTrimsTheName()
    {
        EditorFixture f;
        auto* focus = f.find<QPushButton>(QStringLiteral("btnFocus"));
        QVERIFY(focus);
        // The button is 25x20; clicking it strips the spaces and the tab from both ends of
        // Denominazione.
        QCOMPARE(focus->size(), QSize(25, 20));
        f.box(card::Denominazione)->setText(QStringLiteral("  Rossi \t"));
        focus->click();
        QCOMPARE(f.text(card::Denominazione), QStringLiteral("Rossi"));
    }

    void buttonsShowTheirHints_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        // Each photo button and its 02 counterpart share one hint.
        const QString load = QStringLiteral("Carica una foto esistente.");
        const QString webcam = QStringLiteral("Acquisisci la foto da WebCam.");
        const QString save = QStringLiteral("Salva la foto su disco.");
        const QString clear = QStringLiteral("Cancella la foto.");
        const QString zoom = QStringLiteral("Visualizza la foto nelle sue dimensioni reali.");
        const QList<std::pair<const char*, QString>> rows = {
            {"cmdNuovo", "Prepara la schermata per l'inserimento di una nuova scheda."},
            {"cmdSalva", "Salva la scheda in archivio."},
            {"cmdTrova", "Trova schede in archivio."},
            {"cmdCercaDisponibili", "Visualizza il riepilogo delle figurine in vendita."},
            {"cmdCollezione", "Statistiche, mancolista, doppie e scambi dell'archivio."},
            {"cmdFile", "Allega file alla scheda corrente."},
            {"cmdAnteprima", "Visualizza l'anteprima di stampa della scheda corrente."},
            {"cmdStampa", "Stampa la scheda corrente."},
            {"cmdPrimo", "Visualizza la prima scheda in archivio."},
            {"cmdIndietro", "Visualizza la scheda precedente in archivio."},
            {"cmdAvanti", "Visualizza la scheda successiva in archivio."},
            {"cmdUltimo", "Visualizza l'ultima scheda in archivio."},
            {"cmdEsporta", "Esporta l'archivio in un file di Excel."},
            {"cmdImporta", "Importa schede da un foglio di calcolo (.xlsx, .ods, .csv)."},
            {"cmdSlideShow", "Esegui lo slide show delle figurine in archivio."},
            {"cmdGuida", "Visualizza la pagina della guida sensibile al contesto."},
            {"cmdEsci", "Esci da questa schermata."},
            {"chkInVendita", QStringLiteral("Spunta questa casella per annotare che la figurina \u00E8 in vendita.")},
            {"btnCaricaFoto", load},
            {"btnCaricaFoto02", load},
            {"btnAcquisisciFoto", webcam},
            {"btnAcquisisciFoto02", webcam},
            {"btnSalvaFoto", save},
            {"btnSalvaFoto02", save},
            {"btnCancFoto", clear},
            {"btnCancFoto02", clear},
            {"btnZoomFoto", zoom},
            {"btnZoomFoto02", zoom},
        };
        // Each row is named after its control, so a failure names the control that broke.
        for (const auto& [name, hint] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << hint;
    }
    void buttonsShowTheirHints()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        EditorFixture f;
        QVERIFY(f.active());
        QWidget* w = f.find(control);
        QVERIFY(w);
        // Controls named btn or cmd are commands, which show a pointing-hand cursor and a tooltip;
        // chkInVendita gets only the status hint.
        const bool command = control.startsWith(QLatin1String("btn")) || control.startsWith(QLatin1String("cmd"));
        if (command)
            QCOMPARE(w->cursor().shape(), Qt::PointingHandCursor);
        hover(w);
        QCOMPARE(f.status(), hint);
        if (command) {
            // The pointer resting on a command shows the same hint as its tooltip.
            const QPoint centre = w->rect().center();
            QHelpEvent rest(QEvent::ToolTip, centre, w->mapToGlobal(centre));
            QApplication::sendEvent(w, &rest);
            // QTRY_COMPARE retries until the tooltip text shows or its timeout ends.
            QTRY_COMPARE(QToolTip::text(), hint);
            // Hides the tooltip so that the next row starts without one.
            QToolTip::hideText();
        }
    }

    // The design text stays until the first movement over the background; a hint stays
    // over edit boxes and labels, and the background clears it.
    void backgroundClearsTheStatusLine()
    {
        EditorFixture f;
        QVERIFY(f.active());
        const QString design = QStringLiteral("Pronto per archiviare una nuova scheda...");
        QCOMPARE(f.status(), design);
        // Hovering an edit box and then a label leaves the design text in place.
        hover(f.box(card::Tipologia));
        hover(f.find(QStringLiteral("lblCampo005")));
        QCOMPARE(f.status(), design);

        hover(f.find(QStringLiteral("cmdSalva")));
        QCOMPARE(f.status(), QStringLiteral("Salva la scheda in archivio."));
        hover(f.box(card::Paese));
        hover(f.find(QStringLiteral("lblCampo019")));
        hover(f.find(QStringLiteral("ico01")));
        // After a command has set a hint, boxes, labels and an icon leave that hint in place.
        QCOMPARE(f.status(), QStringLiteral("Salva la scheda in archivio."));

        // The sheet area between two boxes is background (the panel under a shape).
        QWidget* pan = f.find(QStringLiteral("panContainer"));
        // The point (455, 90) inside panContainer falls between boxes, so hovering it must clear
        // the status line.
        hover(pan, QPoint(455, 90));
        QCOMPARE(f.status(), QString());

        // Before each background is hovered, a command hint is set again, so each of the three
        // must clear the status line by itself.
        for (const char* background : {"imgFoto", "imgFoto02", "lblNome"}) {
            hover(f.find(QStringLiteral("cmdEsci")));
            QCOMPARE(f.status(), QStringLiteral("Esci da questa schermata."));
            hover(f.find(QLatin1String(background)));
            QCOMPARE(f.status(), QString());
        }
    }
};

// The .moc include that follows is needed because this Q_OBJECT class is declared in a .cpp file.
ALBUMERO_TEST(EditorWindowTest)
#include "EditorWindowTest.moc"
