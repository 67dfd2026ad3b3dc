/*
 * Builds and runs the album's fixed-values window. The constructor reads the values already stored
 * for the archive and lays out one labelled edit box per field, in screen order without Periodo.
 * The boxes are kept in m_edits by field. Salva reads them back: it trims each box, drops the
 * empty ones and turns Valore into the amount form the import uses. It then saves them and closes
 * only once the save succeeds. Annulla and Esci close without writing anything.
 */
#include "gui/import/ValoriFissi.h"

#include "core/archive/CardRecord.h"
#include "core/formats/CardImport.h"
#include "core/formats/ColumnMatch.h"
#include "core/text/Text.h"
#include "gui/kit/HelpSeam.h"
#include "gui/kit/Notices.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

QFont textFont(int pixels, bool bold = false)
{
    return kit::pixelFont(QStringLiteral("Verdana"), pixels, bold);
}

// Shown in the status line at the start, and again whenever setStatus gets an empty text.
const QString kHint = QStringLiteral("I campi lasciati vuoti restano vuoti, o li d\u00e0 l'elenco dell'album.");

} // namespace

TfrmValoriFissi::TfrmValoriFissi(const QString& archivePath, QWidget* parent)
    : kit::FormDialog(kit::companionForm(QStringLiteral(" Valori fissi dell'album"), {780, 520}, {760, 500}), parent),
      m_archivePath(archivePath)
{
    QWidget* pan = panel();
    kit::topBar(pan, {8, 8, 744, 65});
    kit::navy(kit::label(pan, QStringLiteral("lblTitolo"), QRect(18, 12, 560, 26), QStringLiteral("Valori fissi"),
                         textFont(18, true)));
    QLabel* about = kit::label(pan, QStringLiteral("lblSpiegazione"), QRect(18, 40, 580, 30),
                               QStringLiteral("Ogni figurina registrata dai pacchetti o da uno scambio prende questi "
                                              "valori nei campi che l'elenco dell'album non le d\u00e0."),
                               textFont(11), Qt::AlignLeft | Qt::AlignTop);
    about->setWordWrap(true);
    kit::place<TfrmValoriFissi>(this, pan, QStringLiteral("import"),
                                {
                                    {"cmdGuida", QRect(612, 13, 50, 55), "views_export/help",
                                     &TfrmValoriFissi::cmdGuidaClick,
                                     "Visualizza la pagina della guida sensibile al contesto."},
                                    {"cmdEsci", QRect(690, 15, 40, 50), "views_export/exit",
                                     &TfrmValoriFissi::cmdAnnullaClick, "Esce senza cambiare i valori fissi."},
                                },
                                &TfrmValoriFissi::setStatus);

    // The twenty boxes of the sheet, in its order, in two columns; the position is each
    // sticker's own and has none.
    const column_match::FixedValues fixed = column_match::loadFixedValues(archivePath);
    // Counts the boxes placed rather than the fields walked, so skipping Periodo leaves no gap in
    // the grid.
    int row = 0;
    for (card::Field f : card::screenOrder()) {
        if (f == card::Periodo)
            continue;
        // Ten boxes per column, 32 pixels apart: row 0 sits at left 12, top 84; row 13 goes to
        // column 1, at left 384 and top 84 + 3 × 32 = 180.
        const int column = row / 10;
        const int top = 84 + (row % 10) * 32;
        const int left = 12 + column * 372;
        // Label and box share the field's stem in their object names ("lbl" and "txt" plus the
        // stem), so each pair can be found by field.
        kit::label(pan, QStringLiteral("lbl") + QLatin1String(card::info(f).stem), QRect(left, top + 3, 150, 20),
                   column_match::fieldName(f) + u':', textFont(12), Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new QLineEdit(pan);
        edit->setObjectName(QStringLiteral("txt") + QLatin1String(card::info(f).stem));
        edit->setGeometry(left + 158, top, 200, 26);
        edit->setFont(textFont(13));
        // The box accepts no more characters than the field's capacity in the card record.
        edit->setMaxLength(card::info(f).capacity);
        edit->setText(fixed.value(f));
        kit::applyFieldHighlight(edit);
        // Keyed by the field as an int; cmdSalvaClick turns the key back into a card::Field to
        // know what each box fills.
        m_edits.insert(f, edit);
        ++row;
    }
    QPushButton* save = kit::button(pan, QStringLiteral("cmdSalva"), {460, 412, 140, 30}, QStringLiteral("Salva"));
    save->setFont(textFont(12, true));
    save->setToolTip(QStringLiteral("Conserva i valori fissi con l'archivio."));
    connect(save, &QPushButton::clicked, this, &TfrmValoriFissi::cmdSalvaClick);
    QPushButton* cancel =
        kit::button(pan, QStringLiteral("cmdAnnulla"), {612, 412, 140, 30}, QStringLiteral("Annulla"));
    cancel->setFont(textFont(12, true));
    connect(cancel, &QPushButton::clicked, this, &TfrmValoriFissi::cmdAnnullaClick);
    m_status = kit::hintLine(pan, {8, 458, 744, 32}, {14, 464, 732, 21}, kHint);
}

void TfrmValoriFissi::setStatus(const QString& text)
{
    // An empty text brings the hint back in place of the last message.
    m_status->setText(text.isEmpty() ? kHint : text);
}

void TfrmValoriFissi::cmdSalvaClick()
{
    // Starts empty, so a box left blank leaves its field out of the saved values entirely.
    column_match::FixedValues values;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        // A box holding only spaces counts as empty.
        const QString text = text::trimmed((*it)->text());
        if (text.isEmpty())
            continue;
        // A value is stored as the import stores it: an amount with its two decimals.
        if (it.key() == card::Valore) {
            // A text that amount() rejects stops the whole save before anything is written. The
            // warning names the text, and the focus moves to that box so it can be corrected.
            const std::optional<QString> amount = card_import::amount(text);
            if (!amount) {
                notices::warning(this, QStringLiteral("Il valore \"%1\" non \u00e8 un importo (per esempio 1,50).")
                                           .arg(text));
                (*it)->setFocus();
                return;
            }
            values.insert(card::Valore, *amount);
            continue;
        }
        values.insert(card::Field(it.key()), text);
    }
    QString reason;
    // On failure the window stays open with everything still typed, so the collector can try
    // again; reason carries the cause into the warning.
    if (!column_match::saveFixedValues(m_archivePath, values, &reason)) {
        notices::warning(this, QStringLiteral("I valori fissi non sono stati salvati (%1).").arg(reason));
        return;
    }
    // The dialog is accepted only after the values were stored.
    accept();
}

void TfrmValoriFissi::cmdAnnullaClick()
{
    // Both Annulla and the exit button come here; nothing typed is kept.
    reject();
}

void TfrmValoriFissi::cmdGuidaClick()
{
    // The help goes through the seam, so a test can catch the request for the Collection topic.
    help_seam::open(this, help::Topic::Collection);
}
