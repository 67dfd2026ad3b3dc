/*
 * Drives the archive list window through the real application windows on a throw-away program
 * folder, checking which files it lists, how it opens and deletes them, and which notices it
 * raises. Before each test function and data row, init builds a fresh TestProgramFolder,
 * NoticeRecorder and AppWindows. Afterwards, cleanup fails the test if a recorded notice was left
 * untaken, then destroys the three in reverse order. Tests reach the list through showList, which
 * goes via the start screen, pick an entry with select and press controls by object name with
 * click. They then read notices back with take or takeTexts and compare their kind, buttons and
 * text.
 */
#include "gui/catalogue/ApriCatalogo.h"
#include "core/archive/ArchiveFolder.h"

#include "core/archive/PhotoFiles.h"
#include "gui/editor/Cartoline.h"
#include "gui/start/AppWindows.h"
#include "gui/start/Avvio.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/Undeletable.h"
#include "support/gui/Guards.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QtTest>

#include <unistd.h>

namespace {

using notices::Answer;
using notices::Buttons;
using notices::Kind;
using notices::Notice;

// Confirmation text expected before any delete. It is compared exactly, CRLF pairs between
// paragraphs included.
const QString kDeleteQuestion =
    QStringLiteral("Si sta per eliminare l'archivio di figurine selezionato. Una copia dell'archivio e delle sue "
                   "foto resta tra le copie di sicurezza, da cui pu\u00F2 essere ripristinato.\r\n\r\nSi conferma "
                   "l'eliminazione dell'archivio?");
// Information notice expected after a successful delete.
const QString kDeleted = QStringLiteral("L'archivio di figurine \u00E8 stato eliminato con successo.");
// Error notice expected when the archive file itself cannot be removed.
const QString kNotDeleted =
    QStringLiteral("Attenzione: il sistema non permette di eliminare l'archivio di figurine selezionato.\r\n\r\n"
                   "Accertarsi che il file non sia di sola lettura e che non sia aperto su un'altra postazione.");

// Creates or truncates path and writes content into it. The default of 3555 bytes lets
// opensSelectedArchiveInEditor check afterwards that opening left the size unchanged. A failed
// QVERIFY2 returns only from this helper, so the calling test keeps running.
void touch(const QString& path, const QByteArray& content = QByteArray(3555, 'x'))
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// A null widget from a wrong object name fails here instead of reaching mouseClick. As with touch,
// the failure returns only from this helper.
void click(QWidget* w)
{
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

// Each private slot is one Qt Test function, and each _data slot feeds rows to the slot of the
// same name.
class ApriCatalogoTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsOnlyArchivesSorted();
    void nameBeginningWithADotIsListed();
    void entriesAreCourierBlack();
    void refillsOnEveryShow();
    void refusesOpenAndDelete_data();
    void refusesOpenAndDelete();
    void opensSelectedArchiveInEditor_data();
    void opensSelectedArchiveInEditor();
    void doubleClickOrEnterOpensTheEntry_data();
    void doubleClickOrEnterOpensTheEntry();
    void deletesOnlyOnYes_data();
    void deletesOnlyOnYes();
    void deletingLastArchiveLeavesEmptyList();
    void reportsFileThatCannotBeDeleted_data();
    void reportsFileThatCannotBeDeleted();
    void namesThePhotosThatCannotBeDeleted();
    void cancelAndCloseBoxGoBackToStartScreen_data();
    void cancelAndCloseBoxGoBackToStartScreen();

private:
    // Every lookup goes through the AppWindows owned by the current test, so these helpers are
    // valid only between init and cleanup.
    TfrmApriCatalogo& list() { return m_windows->archiveList(); }
    // Looked up by object name on every call. Callers dereference the result unchecked, so the
    // list widget must keep the name lstFiles.
    QListWidget* files() { return list().findChild<QListWidget*>("lstFiles"); }
    QStringList entries();
    // Dereferenced unchecked, so the count label must exist under the name lblCreati.
    QString countLabel() { return list().findChild<QLabel*>("lblCreati")->text(); }
    // Returns null for an unknown name, which click() turns into a test failure.
    QWidget* control(const char* name) { return list().findChild<QWidget*>(name); }
    void showList();
    void select(const QString& entry);

    // Reset last in cleanup, after the windows and the recorder.
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<NoticeRecorder> m_notices;
    std::unique_ptr<AppWindows> m_windows;
};

// A fresh set for each function and data row keeps files and notices from leaking from one test
// into the next.
void ApriCatalogoTest::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    m_notices = std::make_unique<NoticeRecorder>();
    m_windows = std::make_unique<AppWindows>();
}

void ApriCatalogoTest::cleanup()
{
    // Checked while everything still exists, so a notice the test did not take fails it. The
    // members are then reset in the reverse of their creation.
    QVERIFY(m_notices->verifyNoneLeft());
    m_windows.reset();
    m_notices.reset();
    m_folder.reset();
}

// Item texts in the list's display order, so tests compare order as well as content.
QStringList ApriCatalogoTest::entries()
{
    QStringList texts;
    for (int i = 0; i < files()->count(); ++i)
        texts.append(files()->item(i)->text());
    return texts;
}

void ApriCatalogoTest::showList()
{
    // As the start screen's right tile does it.
    m_windows->startScreen().showWindow();
    // The list is reached by switching away from the start screen. refillsOnEveryShow shows that
    // each such showing fills the list again from the folder.
    AppWindows::switchTo(m_windows->startScreen(), list());
    QVERIFY(list().isVisible());
}

// Clicks the centre of the entry's rectangle in the viewport rather than setting the selection
// directly, so the list's own click handling runs. The check fails unless exactly one item has
// that text and it ends up as the first selected item.
void ApriCatalogoTest::select(const QString& entry)
{
    const QList<QListWidgetItem*> found = files()->findItems(entry, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const QRect r = files()->visualItemRect(found.first());
    QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(files()->selectedItems().value(0), found.first());
}

void ApriCatalogoTest::listsOnlyArchivesSorted()
{
    // Only regular files directly in the folder whose extension is alb in any letter case are
    // expected. They are ordered without regard to case or accents: 2024 comes first, lower-case
    // beta sits between Alfa and Delta, and É sorts as E after Delta.
    for (const char* name : {"beta.alb", "Alfa.ALB", "gamma.Alb", "Delta.alb", "\u00C9lite.alb", "2024.alb"})
        touch(m_folder->file(QString::fromUtf8(name)));
    // Not archives: a longer extension, other extensions, no dot, a folder named like an
    // archive, an archive inside a sub-folder.
    for (const char* name : {"Coppa.albx", "Coppa.alb.bak", "note.txt", "alb"})
        touch(m_folder->file(QString::fromUtf8(name)));
    // A folder whose name ends in .alb must not be listed.
    QVERIFY(QDir(m_folder->path()).mkpath("Cartella.alb"));
    QVERIFY(QDir(m_folder->path()).mkpath("Sotto"));
    // Sub-folders are not searched.
    touch(m_folder->file("Sotto/Dentro.alb"));

    showList();

    // Alphabetical as a collector reads it: capitals and accents do not split the list.
    const QStringList expected{"2024.alb", "Alfa.ALB", "beta.alb", "Delta.alb", QString::fromUtf8("\u00C9lite.alb"),
                               "gamma.Alb"};
    QCOMPARE(entries(), expected);
    // The count is of listed entries, 6 here, not of all ten files and folders created.
    QCOMPARE(countLabel(), QStringLiteral("Sono stati creati 6 archivi di figurine."));
    // With nothing opened, lblFile holds the folder path and lblMemory reads avvio.
    // opensSelectedArchiveInEditor sees lblMemory change to figurine once an archive is opened.
    QCOMPARE(list().findChild<QLabel*>("lblFile")->text(), m_folder->path());
    QCOMPARE(list().findChild<QLabel*>("lblMemory")->text(), QStringLiteral("avvio"));
    // The core listing function is held to the same names and the same order as the window.
    QCOMPARE(archive_folder::archiveFileNames(m_folder->path()), expected);
}

// The creation window accepts a name that begins with a dot; on systems where such a file
// counts as hidden the archive must still be listed and open.
void ApriCatalogoTest::nameBeginningWithADotIsListed()
{
    touch(m_folder->file(".Riserva.alb"));
    showList();
    QCOMPARE(entries(), QStringList{".Riserva.alb"});
    // The count sentence keeps the plural form even for 1.
    QCOMPARE(countLabel(), QStringLiteral("Sono stati creati 1 archivi di figurine."));
}

void ApriCatalogoTest::entriesAreCourierBlack()
{
    touch(m_folder->file("Calciatori.alb"));
    showList();
    QCOMPARE(files()->count(), 1);
    // Entries take the list's font and text colour.
    QCOMPARE(files()->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(files()->font().pixelSize(), 14);
    // 0xFF000000 is opaque black in ARGB.
    QCOMPARE(files()->palette().color(QPalette::Text).rgba(), 0xFF000000u);
    // Only one entry can be selected at a time.
    QCOMPARE(files()->selectionMode(), QAbstractItemView::SingleSelection);
}

void ApriCatalogoTest::refillsOnEveryShow()
{
    // With an empty folder, the list and the count start at zero.
    showList();
    QCOMPARE(entries(), QStringList());
    QCOMPARE(countLabel(), QStringLiteral("Sono stati creati 0 archivi di figurine."));

    // Archives created or removed while the window was away appear or disappear.
    click(control("btnAnnulla"));
    // The file is created while the list is hidden, so only the next showList can pick it up.
    touch(m_folder->file("Nuovo.alb"));
    showList();
    QCOMPARE(entries(), QStringList{"Nuovo.alb"});
    QCOMPARE(countLabel(), QStringLiteral("Sono stati creati 1 archivi di figurine."));

    click(control("btnAnnulla"));
    // Removed while the list is hidden. The next showing must drop it.
    QVERIFY(QFile::remove(m_folder->file("Nuovo.alb")));
    showList();
    QCOMPARE(entries(), QStringList());
    QCOMPARE(countLabel(), QStringLiteral("Sono stati creati 0 archivi di figurine."));
}

// Each row presses one button, either with no archives at all or with one archive but no
// selection. The open and delete buttons word the same two cases differently.
void ApriCatalogoTest::refusesOpenAndDelete_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("withArchive");
    QTest::addColumn<QString>("notice");

    QTest::newRow("open, empty list") << "btnApri" << false << "Attenzione: l'elenco non contiene nessun archivio.";
    QTest::newRow("open, nothing selected")
        << "btnApri" << true
        << "Attenzione: selezionare l'archivio di figurine dall'elenco prima di premere il pulsante Apri archivio.";
    QTest::newRow("delete, empty list") << "btnElimina" << false
                                        << "Attenzione: l'elenco non contiene nessun archivio di figurine.";
    QTest::newRow("delete, nothing selected")
        << "btnElimina" << true
        << "Attenzione: selezionare dall'elenco l'archivio da eliminare prima di premere il pulsante del cestino.";
}

void ApriCatalogoTest::refusesOpenAndDelete()
{
    QFETCH(QString, button);
    QFETCH(bool, withArchive);
    QFETCH(QString, notice);

    // With a file present nothing is selected, because select is never called.
    if (withArchive)
        touch(m_folder->file("Calciatori.alb"));
    showList();
    click(control(qPrintable(button)));

    // Exactly one warning with OK and Cancel. take also empties the recorder, so cleanup passes.
    QCOMPARE(m_notices->take(), (QList<Notice>{{Kind::Warning, Buttons::OkCancel, notice}}));
    QVERIFY(list().isVisible());
    QVERIFY(!m_windows->editor().isVisible());
    QCOMPARE(entries(), withArchive ? QStringList{"Calciatori.alb"} : QStringList());
    // lblMemory is the routing flag (see the end of opensSelectedArchiveInEditor). A refused
    // action must leave it at avvio.
    QCOMPARE(list().findChild<QLabel*>("lblMemory")->text(), QStringLiteral("avvio"));
    if (withArchive)
        QVERIFY(QFile::exists(m_folder->file("Calciatori.alb")));

    // Cancelling after a refused open goes back to the start screen, not to the editor.
    click(control("btnAnnulla"));
    QVERIFY(m_windows->startScreen().isVisible());
    QVERIFY(!m_windows->editor().isVisible());
    QVERIFY(!list().isVisible());
}

void ApriCatalogoTest::opensSelectedArchiveInEditor_data()
{
    // The editor's name is the entry without its extension, whatever the extension's case, with
    // spaces and accents kept.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "Calciatori.alb"
                           << "Calciatori";
    QTest::newRow("capital extension") << "Mondiali 1982.ALB"
                                       << "Mondiali 1982";
    QTest::newRow("accented") << QString::fromUtf8("Nazionale \u00E8 gi\u00E0.alb")
                              << QString::fromUtf8("Nazionale \u00E8 gi\u00E0");
}

void ApriCatalogoTest::opensSelectedArchiveInEditor()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);

    // A second archive makes the result depend on which entry is selected rather than on the only
    // one.
    touch(m_folder->file("Altro.alb"));
    touch(m_folder->file(entry));
    showList();
    select(entry);
    click(control("btnApri"));

    // Opening raises no notice.
    QVERIFY(m_notices->take().isEmpty());
    QVERIFY(m_windows->editor().isVisible());
    QVERIFY(!list().isVisible());
    QVERIFY(!m_windows->startScreen().isVisible());
    auto* editorFile = m_windows->editor().findChild<QLabel*>("lblFile");
    auto* editorName = m_windows->editor().findChild<QLabel*>("lblNome");
    QVERIFY(editorFile && editorName);
    // The editor gets the full path in the program folder, and lblNome gets the name without the
    // extension.
    QCOMPARE(editorFile->text(), m_folder->file(entry));
    QCOMPARE(editorName->text(), name);
    QVERIFY(QFile::exists(editorFile->text()));
    // Once opened, the hidden list's lblMemory reads figurine and its lblFile holds the opened
    // path.
    QCOMPARE(list().findChild<QLabel*>("lblMemory")->text(), QStringLiteral("figurine"));
    QCOMPARE(list().findChild<QLabel*>("lblFile")->text(), m_folder->file(entry));

    // The archive is opened, not read or changed, here.
    QCOMPARE(QFileInfo(m_folder->file(entry)).size(), 3555);

    // Coming back later shows a fresh list with the routing flag reset.
    showList();
    QCOMPARE(list().findChild<QLabel*>("lblMemory")->text(), QStringLiteral("avvio"));
    // No selection carries over from the earlier visit.
    QVERIFY(files()->selectedItems().isEmpty());
}

// A double-click or Enter on an entry opens it as "Apri archivio" does; Enter with nothing
// selected says so, as the button does.
void ApriCatalogoTest::doubleClickOrEnterOpensTheEntry_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("return") << "return";
    QTest::newRow("keypad enter") << "enter";
}

void ApriCatalogoTest::doubleClickOrEnterOpensTheEntry()
{
    QFETCH(QString, how);
    touch(m_folder->file("Altro.alb"));
    touch(m_folder->file("Calciatori.alb"));
    showList();
    // The keyboard rows first press the key with nothing selected. That must give the same warning
    // as the Apri archivio button and keep the list shown.
    if (how != QLatin1String("double-click")) {
        files()->setFocus();
        QTest::keyClick(files(), how == QLatin1String("return") ? Qt::Key_Return : Qt::Key_Enter);
        QCOMPARE(m_notices->takeTexts(),
                 QStringList{"Attenzione: selezionare l'archivio di figurine dall'elenco prima di premere il pulsante "
                             "Apri archivio."});
        QVERIFY(list().isVisible());
    }
    // Both ways then act on the entry selected by a real click.
    select("Calciatori.alb");
    if (how == QLatin1String("double-click")) {
        const QRect r = files()->visualItemRect(files()->findItems("Calciatori.alb", Qt::MatchExactly).first());
        QTest::mouseDClick(files()->viewport(), Qt::LeftButton, {}, r.center());
    } else {
        // Keypad Enter is sent as Key_Enter with KeypadModifier. Return goes without a modifier.
        QTest::keyClick(files(), how == QLatin1String("return") ? Qt::Key_Return : Qt::Key_Enter,
                        how == QLatin1String("enter") ? Qt::KeypadModifier : Qt::NoModifier);
    }
    QVERIFY(m_windows->editor().isVisible());
    QVERIFY(!list().isVisible());
    // The editor shows Calciatori, the selected entry, not Altro.
    QCOMPARE(m_windows->editor().findChild<QLabel*>("lblNome")->text(), QStringLiteral("Calciatori"));
}

void ApriCatalogoTest::deletesOnlyOnYes_data()
{
    // answer is the reply the recorder gives to the delete confirmation.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("yes") << Answer::Yes << true;
    QTest::newRow("no") << Answer::No << false;
}

void ApriCatalogoTest::deletesOnlyOnYes()
{
    QFETCH(Answer, answer);
    QFETCH(bool, deleted);

    for (const char* name : {"Alfa.alb", "Beta.alb", "Gamma.alb"})
        touch(m_folder->file(name));
    // Photos of the archive to delete go with it, so an album created later under the same
    // name does not show them; those of an album whose name only begins with it stay.
    const Photo photo(QImage(8, 8, QImage::Format_RGB32));
    QVERIFY(photo_files::write("Beta", "1", photo, photo).ok());
    QVERIFY(photo_files::write("Beta", "27", photo, photo).ok());
    QVERIFY(photo_files::write("Beta_Foto_A", "1", photo, photo).ok());
    QVERIFY(photo_files::write("Alfa", "1", photo, photo).ok());
    // Beta_Foto_A also gets an archive file, so it appears in the list and in the expected
    // entries.
    touch(m_folder->file("Beta_Foto_A.alb"));

    showList();
    select("Beta.alb");
    // Must be queued before the click that raises the confirmation.
    m_notices->answerNext(answer);
    click(control("btnElimina"));

    // The question's default button is No.
    QList<Notice> expected{{Kind::Confirmation, Buttons::YesNo, kDeleteQuestion, Answer::No}};
    // The success notice follows only on Yes. On No, nothing more is raised.
    if (deleted)
        expected.append({Kind::Information, Buttons::OkCancel, kDeleted});
    QCOMPARE(m_notices->take(), expected);

    QCOMPARE(QFile::exists(m_folder->file("Beta.alb")), !deleted);
    QStringList listed = entries(); // the list's own order is another test's
    listed.sort();
    QCOMPARE(listed, deleted ? (QStringList{"Alfa.alb", "Beta_Foto_A.alb", "Gamma.alb"})
                             : (QStringList{"Alfa.alb", "Beta.alb", "Beta_Foto_A.alb", "Gamma.alb"}));
    QCOMPARE(countLabel(), deleted ? QStringLiteral("Sono stati creati 3 archivi di figurine.")
                                   : QStringLiteral("Sono stati creati 4 archivi di figurine."));
    QVERIFY(QFile::exists(m_folder->file("Alfa.alb")));
    // Front and back of both Beta positions, 1 and 27, go exactly when the archive goes.
    for (const char* position : {"1", "27"}) {
        QCOMPARE(QFile::exists(photo_files::frontPath("Beta", position)), !deleted);
        QCOMPARE(QFile::exists(photo_files::backPath("Beta", position)), !deleted);
    }
    // The photos of other albums, including the one whose name begins with Beta, always stay.
    for (const char* album : {"Beta_Foto_A", "Alfa"}) {
        QVERIFY(QFile::exists(photo_files::frontPath(album, "1")));
        QVERIFY(QFile::exists(photo_files::backPath(album, "1")));
    }
    QVERIFY(list().isVisible());
    // After a delete, the refilled list has no selection, lblFile is empty and the routing label
    // is back at avvio. After No, Beta.alb stays selected.
    if (deleted) {
        QVERIFY(files()->selectedItems().isEmpty());
        QCOMPARE(list().findChild<QLabel*>("lblFile")->text(), QString());
        QCOMPARE(list().findChild<QLabel*>("lblMemory")->text(), QStringLiteral("avvio"));
    } else {
        QCOMPARE(files()->selectedItems().value(0)->text(), QStringLiteral("Beta.alb"));
    }
}

void ApriCatalogoTest::deletingLastArchiveLeavesEmptyList()
{
    // An upper-case extension checks that deletion works on a name that is not in lower case.
    touch(m_folder->file("Unico.ALB"));
    showList();
    select("Unico.ALB");
    // No answer is queued here. Both the question and the success notice are still expected, and
    // the file is expected gone.
    click(control("btnElimina"));

    QCOMPARE(m_notices->takeTexts(), (QStringList{kDeleteQuestion, kDeleted}));
    QVERIFY(!QFile::exists(m_folder->file("Unico.ALB")));
    QCOMPARE(entries(), QStringList());
    QCOMPARE(countLabel(), QStringLiteral("Sono stati creati 0 archivi di figurine."));
}

void ApriCatalogoTest::reportsFileThatCannotBeDeleted_data()
{
    QTest::addColumn<bool>("readOnlyFolder");

    // The usual case: no right to remove entries from the program folder. Running with
    // rights that ignore permissions makes it impossible to arrange.
    QTest::newRow("read-only program folder") << true;
    // Works with any rights: between the fill and the delete the archive's name came to
    // belong to a folder holding a file, which cannot be removed as a file.
    QTest::newRow("name now belongs to a folder") << false;
}

void ApriCatalogoTest::reportsFileThatCannotBeDeleted()
{
    QFETCH(bool, readOnlyFolder);

    touch(m_folder->file("Alfa.alb"));
    touch(m_folder->file("Bloccato.alb"));
    showList();
    select("Bloccato.alb");

    const QString folder = m_folder->path();
    // Saved so the folder's permissions can be put back after the click.
    const QFileDevice::Permissions original = QFile::permissions(folder);
    if (readOnlyFolder) {
        // With owner read and execute only, entries can still be listed and opened, but none can
        // be created or removed.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // If the process can still write, as when running as root, the delete cannot be made to
        // fail. The permissions are restored before skipping.
        if (::access(qPrintable(folder), W_OK) == 0) {
            QFile::setPermissions(folder, original);
            QSKIP("running with rights that ignore folder permissions");
        }
    } else {
        // Replaced after the list was filled, so the window still shows Bloccato.alb as an entry
        // when the delete is pressed.
        QVERIFY(QFile::remove(m_folder->file("Bloccato.alb")));
        QVERIFY(QDir(folder).mkdir("Bloccato.alb"));
        // The file inside keeps the folder from being removed.
        touch(m_folder->file("Bloccato.alb/dentro.txt"));
    }

    click(control("btnElimina"));
    // Restored right after the click, before any check below can fail and return early.
    QFile::setPermissions(folder, original);

    // The question is followed by one error notice and no success notice.
    QCOMPARE(m_notices->take(), (QList<Notice>{{Kind::Confirmation, Buttons::YesNo, kDeleteQuestion, Answer::No},
                                               {Kind::Error, Buttons::OkCancel, kNotDeleted}}));
    // Whatever blocked the delete, the name still exists in the folder.
    QVERIFY(QFileInfo::exists(m_folder->file("Bloccato.alb")));
    // The list is filled again from the folder as it now is.
    const QStringList expected = readOnlyFolder ? QStringList{"Alfa.alb", "Bloccato.alb"} : QStringList{"Alfa.alb"};
    QCOMPARE(entries(), expected);
    QCOMPARE(countLabel(), QStringLiteral("Sono stati creati %1 archivi di figurine.").arg(expected.size()));
    QVERIFY(list().isVisible());
}

// The archive is deleted but one of its photos cannot be: the error notice names it, and the
// list no longer shows the album.
void ApriCatalogoTest::namesThePhotosThatCannotBeDeleted()
{
    touch(m_folder->file("Prova.alb"));
    const Photo photo(QImage(8, 8, QImage::Format_RGB32));
    QVERIFY(photo_files::write("Prova", "3", photo, photo).ok());
    // Only the back photo of position 3 is left.
    QVERIFY(QFile::remove(photo_files::frontPath("Prova", "3"))); // the back alone: it may take the folder's rights
    showList();
    select("Prova.alb");
    {
        // The guard lives only across the click, so its scope ends before the checks.
        Undeletable stuck(photo_files::backPath("Prova", "3"));
        // When holds() is false no way to block the deletion was found, and the test is skipped.
        if (!stuck.holds())
            QSKIP("no way to keep a file from being deleted here");
        click(control("btnElimina"));
    }
    // The notice names the photo by its path relative to the program folder, with the platform's
    // separators. Prova_Foto_B_3.jpg is the back of position 3, the one left in place.
    const QString named = QDir::toNativeSeparators(QStringLiteral("Foto_Figurine/Prova_Foto_B_3.jpg"));
    QList<Notice> seen = m_notices->take();
    // Exactly the question and one error. The error takes the place of the success notice.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].text, kDeleteQuestion);
    QCOMPARE(seen[1].kind, Kind::Error);
    QCOMPARE(seen[1].text,
             QStringLiteral("Attenzione: l'archivio di figurine \u00E8 stato eliminato, ma il sistema non "
                            "permette di eliminare questi file:\r\n\r\n%1\r\n\r\nAccertarsi che i file "
                            "non siano di sola lettura e che non siano aperti su un'altra postazione.")
                 .arg(named));
    QVERIFY(!QFile::exists(m_folder->file("Prova.alb")));
    QVERIFY(QFile::exists(photo_files::backPath("Prova", "3")));
    // The archive file is gone, so the list is empty even though one of its photos remains.
    QCOMPARE(entries(), QStringList());
}

void ApriCatalogoTest::cancelAndCloseBoxGoBackToStartScreen_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("cancel") << false;
    QTest::newRow("close box") << true;
}

void ApriCatalogoTest::cancelAndCloseBoxGoBackToStartScreen()
{
    QFETCH(bool, closeBox);

    touch(m_folder->file("Calciatori.alb"));
    showList();
    select("Calciatori.alb");
    // close() stands for the window's close box.
    if (closeBox)
        list().close();
    else
        click(control("btnAnnulla"));

    QVERIFY(m_windows->startScreen().isVisible());
    QVERIFY(!list().isVisible());
    QVERIFY(!m_windows->editor().isVisible());
    // Leaving the list neither opens nor deletes the selected archive.
    QVERIFY(QFile::exists(m_folder->file("Calciatori.alb")));
}

// The moc file included right after supplies the meta-object code that Q_OBJECT needs for a class
// declared in a .cpp file.
ALBUMERO_TEST(ApriCatalogoTest)
#include "ApriCatalogoTest.moc"
