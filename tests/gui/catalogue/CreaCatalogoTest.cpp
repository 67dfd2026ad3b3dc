/*
 * Tests the archive creation window reached from the start screen. The tests cover what the name
 * box lets through while typing, which confirmed names create an empty archive file, which are
 * refused with a warning, and how a failed creation is reported. Each test builds its own
 * Creation, which sets up a throw-away program folder, a notice recorder and the windows, then
 * switches from the start screen to the creation window. Tests type or set a name and press
 * btnApplica through confirm. They then compare the recorded notices and the folder's sorted
 * listing with what they expect.
 */
#include "gui/catalogue/CreaCatalogo.h"
#include "core/system/ProgramFolder.h"
#include "gui/start/AppWindows.h"
#include "gui/start/Avvio.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/Guards.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {
// Warning for an empty name or one of blanks only.
const QString kNoName = QStringLiteral("Attenzione: per creare l'archivio di figurine è necessario indicarne il nome.");
// Warning when an archive of that name already exists in any letter case, or a folder takes the
// name.
const QString kNameUsed = QStringLiteral(
    "Attenzione: il nome dell'archivio di figurine indicato è già stato utilizzato in precedenza.\r\n\r\n"
    "Inserire un nome diverso oppure, se si desidera aprire un archivio di figurine già creato, premere il "
    "pulsante Apri archivio esistente.");
// Information notice after a successful creation.
const QString kCreated =
    QStringLiteral("Il file relativo al nuovo archivio di figurine è stato creato con successo.\r\n\r\n"
                   "E' ora possibile visualizzarlo nell'elenco degli archivi esistenti.");
// Warning when the name would be too long for file names.
const QString kNameTooLong =
    QStringLiteral("Attenzione: il nome dell'archivio di figurine indicato è troppo lungo.\r\n\r\n"
                   "Inserire un nome più breve (le lettere accentate occupano più spazio delle altre).");
// Warning for refused names and characters.
const QString kNameRefused =
    QStringLiteral("Attenzione: il nome dell'archivio di figurine indicato non è valido.\r\n\r\n"
                   "Il nome non può essere \".\" o \"..\" e non può contenere caratteri di controllo né i caratteri "
                   "\" * / : < > ? \\ ° Ç Ñ ç ñ.");

// The creation window reached from the start screen, on a throw-away program folder.
struct Creation
{
    // Members are built in declaration order. The folder and recorder therefore exist before the
    // windows, and window and box are looked up only after windows is built. Moving these lines
    // would break that.
    TestProgramFolder folder;
    NoticeRecorder notices;
    AppWindows windows;
    TfrmCreaCatalogo& window = windows.archiveCreation();
    // Tests dereference this without a check, so the name box must keep the object name txtFile.
    QLineEdit* box = window.findChild<QLineEdit*>(QStringLiteral("txtFile"));

    // Every test therefore starts with the creation window shown and the start screen hidden.
    Creation()
    {
        windows.startScreen().showWindow();
        AppWindows::switchTo(windows.startScreen(), window);
    }
    // Every entry, hidden ones and folders included, sorted, so a stray file or folder left by a
    // refusal is caught.
    QStringList entries() const
    {
        QStringList e = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        e.sort();
        return e;
    }
    // A real mouse click on the picture button, so the window's own click handling runs.
    void confirm() { QTest::mouseClick(window.findChild<kit::Picture*>(QStringLiteral("btnApplica")), Qt::LeftButton); }
    QString lblFile() const { return window.findChild<QLabel*>(QStringLiteral("lblFile"))->text(); }
};

using fixtures::readFile;
using fixtures::writeFile;

} // namespace

class CreaCatalogoTest : public QObject
{
    Q_OBJECT

private slots:
    void showsEmptyAndFocused()
    {
        Creation c;
        QVERIFY(c.window.isVisible());
        QVERIFY(!c.windows.startScreen().isVisible());
        QCOMPARE(c.window.windowTitle(), QStringLiteral(" Albumero - Creazione archivio figurine"));
        QCOMPARE(c.box->text(), QString());
        // The box's exact place and size in the window.
        QCOMPARE(c.box->geometry(), QRect(438, 240, 526, 34));
        // QTRY_COMPARE retries while processing events, because focus may arrive after the window
        // is shown.
        QTRY_COMPARE(QApplication::focusWidget(), c.box);
        // The background colour is checked through the style sheet text.
        QVERIFY(c.box->styleSheet().contains(QStringLiteral("#F0F8FF")));
    }

    // Coming back from the task bar is not a new showing: the name typed so far stays.
    void restoringKeepsTheTypedName()
    {
        Creation c;
        QTest::keyClicks(c.box, QStringLiteral("Coppa"));
        QWindowStateChangeEvent restored(Qt::WindowMinimized); // as the desktop reports it
        QCoreApplication::sendEvent(&c.window, &restored);
        QCOMPARE(c.box->text(), QStringLiteral("Coppa"));
    }

    void createsAnEmptyArchive_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain name") << "Serie A 1990"
                                    << "Serie A 1990.alb";
        // Blanks and tabs at both ends are trimmed, and inner spaces stay.
        QTest::newRow("blanks and controls around") << " \t Mondiali 82  "
                                                    << "Mondiali 82.alb";
        QTest::newRow("accents and case kept") << "Càlcio Più"
                                               << "Càlcio Più.alb";
        QTest::newRow("bar") << "Coppa|Italia"
                             << "Coppa|Italia.alb";
        // Leading dots are kept when the name is more than just dots.
        QTest::newRow("dots inside") << "...a"
                                     << "...a.alb";
        QTest::newRow("CJK") << "\u8DB3\u7403 1970"
                             << "\u8DB3\u7403 1970.alb";
        QTest::newRow("emoji") << "Mondiali \U0001F3C6"
                               << "Mondiali \U0001F3C6.alb";
    }

    void createsAnEmptyArchive()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        Creation c;
        // setText bypasses the typing filter, so the rows reach the confirm check exactly as
        // given.
        c.box->setText(typed);
        c.confirm();

        const auto seen = c.notices.take();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].kind, notices::Kind::Information);
        QCOMPARE(seen[0].buttons, notices::Buttons::OkCancel);
        QCOMPARE(seen[0].text, kCreated);
        QCOMPARE(c.entries(), QStringList{file});
        // The archive is created empty, 0 bytes.
        QCOMPARE(QFileInfo(c.folder.file(file)).size(), 0);
        // lblFile shows the created path with the platform's separators.
        QCOMPARE(c.lblFile(), QDir::toNativeSeparators(c.folder.file(file)));

        // Back to the start screen; the next visit starts empty.
        QVERIFY(!c.window.isVisible());
        QVERIFY(c.windows.startScreen().isVisible());
        // The next visit must start with an empty box.
        AppWindows::switchTo(c.windows.startScreen(), c.window);
        QCOMPARE(c.box->text(), QString());
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("existing"); // files already in the program folder
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty") << QStringList{} << "" << kNoName;
        QTest::newRow("blanks only") << QStringList{} << "   " << kNoName;
        QTest::newRow("same name") << QStringList{"Calcio.alb"} << "Calcio" << kNameUsed;
        QTest::newRow("name in other case") << QStringList{"CALCIO.alb"} << "calcio" << kNameUsed;
        QTest::newRow("extension in other case") << QStringList{"Calcio.ALB"} << " Calcio " << kNameUsed;
        QTest::newRow("accented letter in other case") << QStringList{"Città.alb"} << "CITTÀ" << kNameUsed;
        // A trailing slash marks a folder, which refusals() makes with mkdir.
        QTest::newRow("a folder of that name") << QStringList{"Foto.alb/"} << "Foto" << kNameUsed;
        QTest::newRow("slash") << QStringList{} << "../Fuori" << kNameRefused;
        QTest::newRow("backslash") << QStringList{} << "a\\b" << kNameRefused;
        QTest::newRow("dot") << QStringList{} << "." << kNameRefused;
        // Blanks are trimmed first, so " .. " is refused as "..".
        QTest::newRow("two dots") << QStringList{} << " .. " << kNameRefused;
        QTest::newRow("inner control character") << QStringList{} << "Serie\tA" << kNameRefused;
        QTest::newRow("pasted colon") << QStringList{} << "C:Calcio" << kNameRefused;
        QTest::newRow("pasted n tilde") << QStringList{} << "Espa\u00F1a" << kNameRefused;
        QTest::newRow("pasted degree") << QStringList{} << "90\u00B0" << kNameRefused;
        // An invisible format character would show a name in the list that is not the file's.
        QTest::newRow("pasted right-to-left override") << QStringList{} << "Figurine\u202Egpj" << kNameRefused;
        QTest::newRow("pasted zero-width space") << QStringList{} << "Coppa\u200BItalia" << kNameRefused;
        // The name box takes 250 characters, but the file system holds 255 bytes in a name,
        // photo file names included ("_Foto_A_<position>.jpg"), and an accented letter takes two.
        QTest::newRow("250 letters") << QStringList{} << QString(250, u'a') << kNameTooLong;
        // Each è takes two bytes in UTF-8, so 120 of them take 240 bytes before any suffix, twice
        // what 120 plain letters take.
        QTest::newRow("120 accented letters") << QStringList{} << QString(120, QChar(0xE8)) << kNameTooLong;
    }

    void refusals()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, typed);
        QFETCH(QString, notice);
        Creation c;
        // Data rows ending in a slash become folders. The rest become files holding the four bytes
        // "dati".
        for (const QString& name : existing) {
            if (name.endsWith(u'/'))
                QVERIFY(QDir(c.folder.path()).mkdir(name.chopped(1)));
            else
                QVERIFY(writeFile(c.folder.file(name), "dati"));
        }
        // Taken before confirming, so any file a refusal created or removed would show.
        const QStringList before = c.entries();
        // setText skips the typing filter, as pasting would, so the pasted rows reach the name
        // check.
        c.box->setText(typed);
        c.confirm();

        const auto seen = c.notices.take();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].kind, notices::Kind::Warning);
        QCOMPARE(seen[0].buttons, notices::Buttons::OkCancel);
        QCOMPARE(seen[0].text, notice);
        QCOMPARE(c.entries(), before);
        for (const QString& name : existing) {
            if (!name.endsWith(u'/'))
                QCOMPARE(QFileInfo(c.folder.file(name)).size(), 4); // untouched
        }
        QVERIFY(c.window.isVisible());
        // A refusal keeps the typed text, so the collector can correct it.
        QCOMPARE(c.box->text(), typed);
        // Focus is expected back in the box only for empty and too-long names.
        if (notice == kNoName || notice == kNameTooLong)
            QTRY_COMPARE(QApplication::focusWidget(), c.box);
    }

    void creationFailureReachesTheErrorReport_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("folderGone");
        QTest::newRow("program folder gone") << "Calcio" << true;
    }

    void creationFailureReachesTheErrorReport()
    {
        QFETCH(QString, typed);
        QFETCH(bool, folderGone);
        Creation c;
        // A path under the throw-away folder that does not exist. The trailing slash makes it a
        // folder path.
        const QString gone = c.folder.path() + QStringLiteral("sparita/");
        // The program folder is pointed at the missing path, so the new file has nowhere to go.
        if (folderGone)
            program_folder::setForTesting(gone);
        c.box->setText(typed);

        // A real click, as the collector confirms.
        c.confirm();

        const auto seen = c.notices.take();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].kind, notices::Kind::Error);
        // Only the start of the error text and the .alb extension in it are checked.
        QVERIFY2(seen[0].text.startsWith(QStringLiteral("Impossibile creare il file")), qPrintable(seen[0].text));
        QVERIFY(seen[0].text.contains(QStringLiteral(".alb")));
        QCOMPARE(c.entries(), QStringList());
        // Creating must not make the missing folder.
        QVERIFY(!QFileInfo::exists(gone));
        QVERIFY(c.window.isVisible());
        QCOMPARE(c.box->text(), typed);
    }

    void typingFilter_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<bool>("typed");
        // One row for each character blocked while typing, named by its code point.
        for (QChar ch : QStringLiteral("\"*/:<>?\\\u00B0\u00C7\u00D1\u00E7\u00F1"))
            QTest::addRow("U+%04X", ch.unicode()) << QString(ch) << false;
        QTest::newRow("bar") << "|" << true;
        QTest::newRow("letter") << "x" << true;
        QTest::newRow("e grave") << "\u00E8" << true;
        QTest::newRow("dot") << "." << true;
    }

    void typingFilter()
    {
        QFETCH(QString, character);
        QFETCH(bool, typed);
        Creation c;
        QTest::keyClicks(c.box, QStringLiteral("ab"));
        // Key code 0 carrying only text, so the box sees the character whatever the keyboard.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QApplication::sendEvent(c.box, &press);
        // Blocked characters leave "ab" as it was, and allowed ones are appended.
        QCOMPARE(c.box->text(), typed ? QStringLiteral("ab") + character : QStringLiteral("ab"));
        QVERIFY(c.notices.verifyNoneLeft());
    }

    void enterHasNoCommand()
    {
        Creation c;
        QTRY_COMPARE(QApplication::focusWidget(), c.box);
        QTest::keyClicks(c.box, QStringLiteral("Calcio"));
        // Return in the box neither creates an archive nor raises a notice, and focus stays in the
        // box.
        QTest::keyClick(c.box, Qt::Key_Return);
        QVERIFY(c.notices.verifyNoneLeft());
        QCOMPARE(c.entries(), QStringList());
        QCOMPARE(QApplication::focusWidget(), c.box);
    }

    void takes250Characters()
    {
        Creation c;
        // Typing 251 characters keeps 250. A setText of 300 is cut to 250 as well, so the limit
        // also holds for pasted text.
        QTest::keyClicks(c.box, QString(251, u'a'));
        QCOMPARE(c.box->text(), QString(250, u'a'));
        c.box->clear();
        c.box->setText(QString(300, u'b'));
        QCOMPARE(c.box->text().size(), 250);
    }

    void cancelCreatesNothing()
    {
        Creation c;
        c.box->setText(QStringLiteral("Calcio"));
        // Cancel returns to the start screen, creating no file and raising no notice.
        QTest::mouseClick(c.window.findChild<kit::Picture*>(QStringLiteral("btnAnnulla")), Qt::LeftButton);
        QVERIFY(!c.window.isVisible());
        QVERIFY(c.windows.startScreen().isVisible());
        QCOMPARE(c.entries(), QStringList());
        QVERIFY(c.notices.verifyNoneLeft());
    }
};

ALBUMERO_TEST(CreaCatalogoTest)
#include "CreaCatalogoTest.moc"
