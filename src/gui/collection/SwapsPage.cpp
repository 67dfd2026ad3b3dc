/*
 * Matches a friend's pasted lists of missing cards and doubles against the album and records a
 * swap that was made. Typing in either list or in the friend box restarts a 250 ms single-shot
 * timer. When it fires, showSwaps first stores edited lists under the friend's name, then reads
 * and matches both lists on a background thread; only the newest reading reaches showSwapAnswer,
 * which fills the two result boxes and enables the record button. m_swapEdited marks edits not yet
 * stored, and m_swapAnswer keeps the last match for the swap dialog. Recording goes through the
 * dialog, a plan, a confirmation and a background write, then signals the window to read the album
 * again.
 */
#include "gui/collection/SwapsPage.h"

#include "core/collection/FriendLists.h"
#include "core/text/Text.h"
#include "gui/collection/AlbumContents.h"
#include "gui/collection/CollectionStyle.h"
#include "gui/collection/CollectionText.h"
#include "gui/collection/ListBox.h"
#include "gui/collection/RecordingNotices.h"
#include "gui/collection/RegistraScambio.h"
#include "gui/kit/Background.h"
#include "gui/kit/Notices.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using collection_style::caption;
using collection_style::textFont;
using collection_text::figurine;

// The friend's two lists at the left, the answers at the right, each taking half of the height.
const kit::SharesByName kShares = {
    {"cboAmico", {0, 0, 0.5, 0}},
    {"lblSuaMancolista", {0, 0, 0.5, 0}},         {"txtSuaMancolista", {0, 0, 0.5, 0.5}},
    {"lblIgnoratiSuaMancolista", {0, 0.5, 0.5, 0.5}}, {"lblSueDoppie", {0, 0.5, 0.5, 0.5}},
    {"txtSueDoppie", {0, 0.5, 0.5, 1}},           {"lblIgnoratiSueDoppie", {0, 1, 0.5, 1}},
    {"btnRegistraScambio", kit::kKeepsBottom},
    {"lblPossoDare", {0.5, 0, 1, 0}},             {"txtPossoDare", {0.5, 0, 1, 0.5}},
    {"btnCopiaPossoDare", {0.5, 0.5, 0.5, 0.5}},  {"btnStampaPossoDare", {0.5, 0.5, 0.5, 0.5}},
    {"lblPossoRicevere", {0.5, 0.5, 1, 0.5}},     {"txtPossoRicevere", {0.5, 0.5, 1, 1}},
    {"btnCopiaPossoRicevere", {0.5, 1, 0.5, 1}},  {"btnStampaPossoRicevere", {0.5, 1, 0.5, 1}},
};

// Words such as "mancano:" are passed over without a word; what looks like a position but is
// not one of the album's (or cannot be read) is named, so a slip is seen, and so is a list cut
// short or a count cut to its most.
QString ignoredText(const collection::PastedList& list)
{
    // Up to three notes are joined with "; ". A list that was read whole with nothing unknown
    // gives an empty string, which clears the label under its box.
    QStringList said;
    if (!list.unknown.isEmpty())
        said.append(QStringLiteral("Non considerati: %1").arg(list.unknown.join(QStringLiteral(", "))));
    if (list.cut)
        said.append(QStringLiteral("lista troppo lunga: letta fino a %1 figurine").arg(collection::kMaxTaken));
    if (list.countsCut)
        said.append(QStringLiteral("copie contate fino a %1 per figurina").arg(collection::kMaxCount));
    return said.join(QStringLiteral("; "));
}

} // namespace

SwapsPage::SwapsPage(const AlbumContents& album, QWidget* parent)
    : CollectionPage(QStringLiteral("pagScambi"), album, parent)
{
    // The lists are read again once typing pauses, not at every keystroke.
    m_swapPause = new QTimer(this);
    m_swapPause->setSingleShot(true);
    // Each keystroke restarts the 250 ms count, so a reading starts only after a quarter second
    // without typing. A paste is a single change and is read after the same delay.
    m_swapPause->setInterval(250);
    connect(m_swapPause, &QTimer::timeout, this, &SwapsPage::showSwaps);
    caption(this, QStringLiteral("lblAmico"), {8, 9, 90, 20}, QStringLiteral("Scambi con:"));
    m_cboAmico = new QComboBox(this);
    m_cboAmico->setObjectName(QStringLiteral("cboAmico"));
    m_cboAmico->setGeometry(100, 6, 364, 26);
    m_cboAmico->setEditable(true);
    m_cboAmico->setFont(textFont(13));
    m_cboAmico->lineEdit()->setPlaceholderText(QStringLiteral("nome dell'amico"));
    setHint(m_cboAmico, QStringLiteral("Le liste incollate restano con l'archivio sotto il nome dell'amico, per la "
                                       "prossima volta."));
    // activated fires only when the user picks an entry, not when code sets the text, so
    // showFriends clearing the box loads no lists.
    connect(m_cboAmico, &QComboBox::activated, this, &SwapsPage::cboAmicoChange);
    // A typed name only schedules a reading. It does not mark the lists edited, so lists are
    // stored under the new name only once a list box changes.
    connect(m_cboAmico->lineEdit(), &QLineEdit::textEdited, this, [this] { m_swapPause->start(); });
    m_txtSuaMancolista = pasteBox(QStringLiteral("SuaMancolista"), QStringLiteral("Mancolista dell'amico"), 38, 160,
                                  m_lblIgnoratiMancolista);
    m_txtSueDoppie =
        pasteBox(QStringLiteral("SueDoppie"), QStringLiteral("Doppie dell'amico"), 262, 160, m_lblIgnoratiDoppie);
    m_btnRegistraScambio =
        button(QStringLiteral("btnRegistraScambio"), {8, 470, 200, 28}, QStringLiteral("Registra scambio"),
               QStringLiteral("Registra lo scambio fatto: le doppie date escono dall'archivio, le figurine "
                              "ricevute entrano. Prima viene fatta una copia dell'archivio."));
    // Enabled only by showSwapAnswer, once a reading finds something to exchange.
    m_btnRegistraScambio->setEnabled(false);
    connect(m_btnRegistraScambio, &QPushButton::clicked, this, &SwapsPage::btnRegistraScambioClick);
    m_possoDare = new ListBox(this, QStringLiteral("PossoDare"), QStringLiteral("Posso dare"), {476, 6, 456, 244},
                              ListBox::Copy | ListBox::Print);
    m_possoRicevere = new ListBox(this, QStringLiteral("PossoRicevere"), QStringLiteral("Posso ricevere"),
                                  {476, 258, 456, 244}, ListBox::Copy | ListBox::Print);
}

kit::SharesByName SwapsPage::shares() const
{
    return kShares;
}

// One of the friend's lists: its caption, the box to paste into, and the line naming what was
// passed over in it.
QPlainTextEdit* SwapsPage::pasteBox(const QString& name, const QString& title, int top, int height, QLabel*& ignored)
{
    // The ignored-items label is handed back through the reference, so each box fills its own
    // member.
    caption(this, QStringLiteral("lbl") + name, {8, top, 456, 20}, title)->setFont(textFont(13, true));
    auto* box = new QPlainTextEdit(this);
    box->setObjectName(QStringLiteral("txt") + name);
    box->setGeometry(8, top + 22, 456, height);
    box->setFont(textFont(13));
    box->setPlaceholderText(QStringLiteral("Incolla qui la lista dell'amico, per esempio: 1-3, 7, 12 x2, X5"));
    // Every change, including setPlainText from cboAmicoChange, marks the lists edited and
    // restarts the timer. cboAmicoChange clears the mark afterwards, so lists it has just loaded
    // are not written back.
    connect(box, &QPlainTextEdit::textChanged, this, [this] {
        m_swapEdited = true;
        m_swapPause->start();
    });
    // Placed 2 pixels below the box, which starts at top + 22 and is height tall.
    ignored = kit::label(this, QStringLiteral("lblIgnorati") + name, {8, top + height + 24, 456, 18}, QString(),
                         textFont(11));
    ignored->setStyleSheet(QStringLiteral("color: #6F6F6F;"));
    return box;
}

void SwapsPage::showFriends()
{
    fillFriends();
    // With the text cleared no friend is named, so keepFriendLists stores nothing until a name is
    // typed.
    m_cboAmico->setCurrentText(QString());
}

void SwapsPage::showSwaps()
{
    // The friend's lists are read off the window's thread once typing pauses: a pasted list of
    // any length never holds the window. A reading overtaken by a newer one is dropped.
    struct Reading
    {
        collection::PastedList missing;
        collection::PastedList doubles;
        collection::SwapAnswer answer;
    };
    // Edits pending since the last pause are stored before each reading, under the name in the
    // box.
    keepFriendLists();
    // Each call takes a new number, and a result is shown only if no later call has taken another
    // in the meantime. For example, if readings 4 and 5 are running and 5 finishes first, 5 is
    // shown and 4 is dropped when it arrives.
    const int reading = ++m_swapReading;
    kit::runInBackground(
        this,
        [missingText = m_txtSuaMancolista->toPlainText(), doublesText = m_txtSueDoppie->toPlainText(),
         numbering = album().numbering, completion = album().completion] {
            Reading r;
            r.missing = collection::readPastedList(missingText, numbering);
            r.doubles = collection::readPastedList(doublesText, numbering);
            r.answer = collection::matchSwaps(numbering, completion, r.missing, r.doubles);
            return r;
        },
        [this, reading](const Reading& r) {
            // Runs with the result once the background work ends; the number check drops readings
            // that a newer one has overtaken.
            if (reading == m_swapReading)
                showSwapAnswer(r.missing, r.doubles, r.answer);
        });
}

void SwapsPage::showSwapAnswer(const collection::PastedList& missing, const collection::PastedList& doubles,
                               const collection::SwapAnswer& answer)
{
    // Kept for TfrmRegistraScambio, which lists these copies for ticking.
    m_swapAnswer = answer;
    // Recording needs an album that was read without failure and at least one copy in either
    // direction: 0 to give and 2 to receive still enables the button.
    m_btnRegistraScambio->setEnabled(!album().readFailed && (answer.giveCopies > 0 || answer.receiveCopies > 0));
    m_lblIgnoratiMancolista->setText(ignoredText(missing));
    m_lblIgnoratiDoppie->setText(ignoredText(doubles));
    m_possoDare->show(QStringLiteral("Posso dare: %1").arg(figurine(answer.giveCopies)),
                      QStringLiteral("%1 da dare").arg(figurine(answer.giveCopies)), answer.giveText);
    m_possoRicevere->show(QStringLiteral("Posso ricevere: %1").arg(figurine(answer.receiveCopies)),
                          QStringLiteral("%1 da ricevere").arg(figurine(answer.receiveCopies)), answer.receiveText);
}

void SwapsPage::fillFriends()
{
    // Signals are blocked so that rebuilding the items emits nothing to the page. The typed text
    // is put back after the rebuild.
    const QSignalBlocker quiet(m_cboAmico);
    const QString current = m_cboAmico->currentText();
    m_cboAmico->clear();
    for (const collection::FriendLists& f : collection::readFriendLists(album().archivePath))
        m_cboAmico->addItem(f.name);
    m_cboAmico->setCurrentText(current);
}

void SwapsPage::cboAmicoChange()
{
    // The lists kept for the friend chosen take the boxes' place.
    const QString name = m_cboAmico->currentText();
    // Names match regardless of case. If no kept friend matches, the boxes are left as they are.
    for (const collection::FriendLists& f : collection::readFriendLists(album().archivePath)) {
        if (f.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        m_txtSuaMancolista->setPlainText(f.missing);
        m_txtSueDoppie->setPlainText(f.doubles);
        // setPlainText has just set the edit mark. It is cleared so the lists just loaded are not
        // stored again, and the reading starts at once instead of after the pause.
        m_swapEdited = false;
        showSwaps();
        return;
    }
}

void SwapsPage::keepFriendLists()
{
    const QString name = text::trimmed(m_cboAmico->currentText());
    // Nothing is written without a name or without changes since the last store.
    if (name.isEmpty() || !m_swapEdited)
        return;
    // The mark is cleared before writing, so a failed write is reported once and not tried again
    // until the next edit.
    m_swapEdited = false;
    QString reason;
    if (!collection::keepFriendLists(album().archivePath,
                                     {name, m_txtSuaMancolista->toPlainText(), m_txtSueDoppie->toPlainText()},
                                     &reason))
        emit status(QStringLiteral("Le liste di %1 non sono state conservate (%2).").arg(name, reason));
    else
        fillFriends();
}

void SwapsPage::btnRegistraScambioClick()
{
    // Taken once so that the plan, the messages and the write all use the same sticker album.
    const stickers::Album sticker = album().stickerAlbum();
    TfrmRegistraScambio dialog(album().numbering, album().checklist, m_swapAnswer, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The plan is built from the copies ticked in the dialog and the album's scan as last read.
    const stickers::SwapPlan plan = stickers::planSwap(sticker, album().scan, dialog.given(), dialog.received());
    // Cards that lack fields stop the swap before any question. The lack is described with the
    // packet preview's text, of which only the lacking counts are filled.
    if (plan.lackingCards > 0) {
        stickers::PacketPreview lacking;
        lacking.lackingFields = plan.lackingFields;
        lacking.lackingCards = plan.lackingCards;
        notices::warning(window(), QStringLiteral("Lo scambio non pu\u00f2 essere registrato.\r\n\r\n") +
                                             stickers::previewText(sticker, lacking));
        return;
    }
    // When the plan has nothing recordable, the method returns without a message; otherwise the
    // collector must answer Yes.
    if (!plan.recordable() ||
        notices::ask(window(), stickers::swapQuestion(sticker, plan)) != notices::Answer::Yes)
        return;
    emit status(QStringLiteral("Registrazione dello scambio in corso..."));
    // The button stays off while writing; showSwapAnswer turns it on again after the next reading.
    m_btnRegistraScambio->setEnabled(false);
    // recordSwap runs off the window's thread, and its result is used here as the value of the
    // call.
    const stickers::Recorded r = kit::waitInBackground(
        this, [path = album().archivePath, sticker, plan] { return stickers::recordSwap(path, sticker, plan); });
    emit status(QString());
    if (recording_notices::saidFailure(window(), r))
        return;
    // A Changed failure means the archive changed on disk after it was read. Nothing was written,
    // so the window is told to read the album again rather than treat it as written.
    if (r.failure == stickers::Recorded::Failure::Changed) {
        notices::warning(window(),
                         QStringLiteral("L'archivio \u00e8 cambiato da quando \u00e8 stato letto: lo scambio "
                                        "non \u00e8 stato registrato. Le pagine mostrano ora l'archivio com'\u00e8."));
        emit albumOutdated();
        return;
    }
    // Forcing the edit mark stores the friend's lists with the album just written, provided a name
    // is given.
    m_swapEdited = true;
    keepFriendLists();
    // albumWritten is emitted before showSwaps, so the new reading matches against album() as it
    // stands after the window has handled the signal.
    emit albumWritten();
    showSwaps();
    // The given count is the number of deleted entries and the received count is the appended
    // count, both as reported by recordSwap.
    emit status(QStringLiteral("Scambio registrato: %1 date, %2 ricevute.")
                    .arg(figurine(int(r.deleted.size())), figurine(r.appended)));
}
