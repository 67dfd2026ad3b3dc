/*
 * Sets up the program's windows in a temporary program folder and points the editor at an archive
 * path inside it, then shows and activates the editor before any test step runs. Tests reach the
 * editor's widgets by object name, press its pictures by emitting their clicked signal, and
 * prepare archive and photo files that the editor then reads. Notices are recorded so that tests
 * can take them and compare them. Member order matters: folder and archiveName are declared before
 * archive is built from them, and windows is declared before editor is bound to it.
 */
#pragma once

#include "core/archive/CardArchive.h"
#include "core/archive/PhotoFiles.h"
#include "gui/editor/Cartoline.h"
#include "gui/kit/PhotoBox.h"
#include "gui/start/AppWindows.h"
#include "support/TestKit.h"
#include "support/gui/Guards.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtGlobal>

// The program's windows in a throw-away program folder, with the editor shown on the
// archive "Calciatori 1970" (the file need not exist yet) and every notice recorded.
struct EditorFixture
{
    TestProgramFolder folder;
    NoticeRecorder notices;
    AppWindows windows;
    TfrmCartoline& editor = windows.editor();
    const QString archiveName = QStringLiteral("Calciatori 1970");
    const QString archive = folder.file(archiveName + QStringLiteral(".alb"));

    EditorFixture()
    {
        editor.setArchive(archive, archiveName);
        editor.showWindow();
        QApplication::setActiveWindow(&editor);
    }
    // Returns false if the editor does not become the active window before QTest's timeout.
    bool active() { return QTest::qWaitForWindowActive(&editor); }

    // findChild searches the whole widget tree and returns nullptr when no child of that type has
    // the name, and the accessors below use the result without checking it.
    template <typename T = QWidget> T* find(const QString& name) const { return editor.findChild<T*>(name); }
    QLineEdit* box(card::Field f) const
    {
        // The object name is "txt" followed by the field's stem, so a stem S maps to the line edit
        // "txtS".
        return find<QLineEdit>(QStringLiteral("txt") + QLatin1String(card::info(f).stem));
    }
    QString text(card::Field f) const { return box(f)->text(); }
    QString position() const { return find<QLabel>(QStringLiteral("lblPosizione"))->text(); }
    QCheckBox* forSale() const { return find<QCheckBox>(QStringLiteral("chkInVendita")); }
    QString status() const { return find<QLabel>(QStringLiteral("panInfo"))->text(); }
    QImage frontPlaceholder() const { return find<PhotoBox>(QStringLiteral("imgBianco"))->image(); }
    QImage backPlaceholder() const { return find<PhotoBox>(QStringLiteral("imgBianco02"))->image(); }

    // Emits the signal instead of sending a mouse event, so the picture's position and visibility
    // do not matter.
    void click(const char* button) { emit find<kit::Picture>(QLatin1String(button))->clicked(); }

    // Opens the search window from the toolbar, searches with no criteria (every card of the
    // archive, `cards` of them) and double-clicks the one line that holds `text`.
    void bringFromSearch(const QString& text, int cards)
    {
        // The search window is modal, so click() does not return until it closes; a zero-delay
        // timer queued before the click runs inside the modal's event loop and drives the dialog
        // from there.
        QTimer::singleShot(0, [text, cards] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(modal);
            auto* list = modal->findChild<QListView*>(QStringLiteral("lstRecords"));
            QVERIFY(list);
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("btnCerca")), Qt::LeftButton);
            // Polls because the rows of the result list may arrive after the click returns.
            QTRY_COMPARE(list->model()->rowCount(), cards);
            // A hit count of -1 returns every row whose text contains `text`, and exactly one is
            // required so the double-click cannot pick the wrong card.
            const auto found =
                list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, -1, Qt::MatchContains);
            QCOMPARE(found.size(), 1);
            list->setCurrentIndex(found.first());
            // Item views take mouse events on their viewport, so the double-click goes to the
            // centre of the row's rectangle there.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found.first()).center());
        });
        click("cmdTrova");
    }

    // Writes cards 1..n of fixtures::card to the archive file.
    void writeCards(int n, const std::function<void(int, card::CardRecord&)>& adjust = {})
    {
        // The archive is closed explicitly before returning, so the editor reads a finished file.
        CardArchive a(archive);
        for (int i = 1; i <= n; ++i) {
            card::CardRecord r = fixtures::card(i);
            // An empty adjust function leaves each fixture card unchanged.
            if (adjust)
                adjust(i, r);
            a.append(r);
        }
        a.close();
    }

    void writePhotos(int position, QColor front, QColor back)
    {
        // Photos are keyed by the archive name and the position as text, so position 3 is stored
        // under "3".
        QVERIFY(
            photo_files::write(archiveName, QString::number(position), Photo(filled(front)), Photo(filled(back))).ok());
    }

    QByteArray archiveBytes() const
    {
        QFile f(archive);
        // A file that cannot be opened gives an empty array, the same result as a file of zero
        // bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QImage filled(QColor colour, QSize size = QSize(64, 48))
    {
        // RGB32 carries no alpha channel, and the default size is 64 x 48.
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // JPEG changes colours slightly: compares the middle pixel within a tolerance.
    static bool looksLike(const QImage& image, QColor colour)
    {
        if (image.isNull())
            return false;
        // Samples the centre pixel, which is (32, 24) for the default 64 x 48 image.
        const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
        // Each channel must differ by less than 30, so pure red accepts (230, 20, 10) but not
        // (225, 0, 0).
        return qAbs(c.red() - colour.red()) < 30 && qAbs(c.green() - colour.green()) < 30 &&
               qAbs(c.blue() - colour.blue()) < 30;
    }
};
