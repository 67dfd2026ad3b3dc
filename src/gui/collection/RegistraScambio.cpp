/*
 * Builds the dialog that confirms a swap: "Ho dato" and "Ho ricevuto" lists, each with one ticked
 * line per copy of every position in the swap answer. The collector unticks whatever did not
 * change hands; given and received then fold the ticked lines back into one count per position,
 * for the caller to read after the dialog is accepted. Registra accepts only when at least one
 * line is ticked, while Annulla and the exit button reject. The hint line falls back to kHint
 * whenever the status text is empty.
 */
#include "gui/collection/RegistraScambio.h"

#include "gui/collection/CollectionStyle.h"
#include "gui/kit/HelpSeam.h"

#include <QListWidget>
#include <QMap>
#include <QPushButton>

namespace {

// The hint line's resting text; setStatus returns to it whenever it is given an empty text.
const QString kHint = QStringLiteral("Togliere la spunta a ci\u00f2 che non \u00e8 passato di mano.");

// One line per copy, ticked: "101 Lautaro (Inter)".
void fill(QListWidget* list, const collection::Numbering& numbering, const collection::Checklist& checklist,
          const QList<collection::Counted>& positions)
{
    // A Counted with index 5 and count 2 adds two identical lines, each storing 5 as its data.
    for (const collection::Counted& c : positions) {
        const QString key = numbering.at(c.index).key;
        QString text = checklist.named(key);
        // The Tipologia value is appended in parentheses only when the checklist has an entry for
        // the key and that value is not empty.
        if (const collection::ChecklistEntry* e = checklist.find(key); e && !e->values[card::Tipologia].isEmpty())
            text += QStringLiteral(" (%1)").arg(e->values[card::Tipologia]);
        // One line per copy lets the collector untick part of a position's copies, e.g. only one
        // of two doubles given.
        for (int i = 0; i < c.count; ++i) {
            auto* item = new QListWidgetItem(text, list);
            // Leaving out ItemIsSelectable means lines can be ticked but not selected.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            // The position index, not the text, is stored so that ticked can regroup lines that
            // read alike.
            item->setData(Qt::UserRole, c.index);
        }
    }
}

// QMap keeps its keys sorted, so the result is in ascending position order whatever the list's
// order; positions with no ticked line are left out. Lines for 5, 5, 5 and 9, with two of the 5s
// and the 9 ticked, give {5, 2} and {9, 1}.
QList<collection::Counted> ticked(const QListWidget* list)
{
    QMap<int, int> counts;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ++counts[list->item(i)->data(Qt::UserRole).toInt()];
    }
    QList<collection::Counted> positions;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        positions.append({it.key(), it.value()});
    return positions;
}

} // namespace

TfrmRegistraScambio::TfrmRegistraScambio(const collection::Numbering& numbering,
                                         const collection::Checklist& checklist,
                                         const collection::SwapAnswer& answer, QWidget* parent)
    : kit::FormDialog(kit::companionForm(QStringLiteral(" Registra scambio"), {780, 560}, {760, 540}), parent)
{
    using collection_style::caption;
    using collection_style::textFont;
    QWidget* pan = panel();
    kit::topBar(pan, {8, 8, 744, 65});
    kit::navy(kit::label(pan, QStringLiteral("lblTitolo"), QRect(18, 12, 560, 26), QStringLiteral("Registra scambio"),
                         textFont(18, true)));
    QLabel* about = kit::label(pan, QStringLiteral("lblSpiegazione"), QRect(18, 40, 580, 30),
                               QStringLiteral("Per ogni figurina data sar\u00e0 eliminata una copia doppia; per ogni "
                                              "figurina ricevuta sar\u00e0 aggiunta una scheda."),
                               textFont(11), Qt::AlignLeft | Qt::AlignTop);
    about->setWordWrap(true);
    // The toolbar buttons' handlers are the dialog's help and cancel slots; setStatus is passed in
    // as the status handler.
    kit::place<TfrmRegistraScambio>(this, pan, QStringLiteral("import"),
                                    {
                                        {"cmdGuida", QRect(612, 13, 50, 55), "views_export/help",
                                         &TfrmRegistraScambio::cmdGuidaClick,
                                         "Visualizza la pagina della guida sensibile al contesto."},
                                        {"cmdEsci", QRect(690, 15, 40, 50), "views_export/exit",
                                         &TfrmRegistraScambio::cmdAnnullaClick, "Esce senza registrare nulla."},
                                    },
                                    &TfrmRegistraScambio::setStatus);
    caption(pan, QStringLiteral("lblDato"), {10, 80, 366, 18}, QStringLiteral("Ho dato"));
    m_lstDato = new QListWidget(pan);
    m_lstDato->setObjectName(QStringLiteral("lstDato"));
    m_lstDato->setGeometry(8, 100, 368, 346);
    m_lstDato->setFont(textFont(13));
    // The lists are filled once here from the answer, so they reflect the answer as it was when
    // the dialog was built.
    fill(m_lstDato, numbering, checklist, answer.give);
    caption(pan, QStringLiteral("lblRicevuto"), {386, 80, 366, 18}, QStringLiteral("Ho ricevuto"));
    m_lstRicevuto = new QListWidget(pan);
    m_lstRicevuto->setObjectName(QStringLiteral("lstRicevuto"));
    m_lstRicevuto->setGeometry(384, 100, 368, 346);
    m_lstRicevuto->setFont(textFont(13));
    fill(m_lstRicevuto, numbering, checklist, answer.receive);

    QPushButton* record =
        kit::button(pan, QStringLiteral("cmdRegistra"), {460, 454, 140, 30}, QStringLiteral("Registra"));
    record->setFont(textFont(12, true));
    record->setToolTip(QStringLiteral("Registra lo scambio dopo una domanda di conferma."));
    connect(record, &QPushButton::clicked, this, &TfrmRegistraScambio::cmdRegistraClick);
    QPushButton* cancel =
        kit::button(pan, QStringLiteral("cmdAnnulla"), {612, 454, 140, 30}, QStringLiteral("Annulla"));
    cancel->setFont(textFont(12, true));
    connect(cancel, &QPushButton::clicked, this, &TfrmRegistraScambio::cmdAnnullaClick);
    // The hint line opens with kHint, the same text setStatus restores.
    m_status = kit::hintLine(pan, {8, 498, 744, 32}, {14, 504, 732, 21}, kHint);
}

QList<collection::Counted> TfrmRegistraScambio::given() const
{
    return ticked(m_lstDato);
}

QList<collection::Counted> TfrmRegistraScambio::received() const
{
    return ticked(m_lstRicevuto);
}

void TfrmRegistraScambio::setStatus(const QString& text)
{
    m_status->setText(text.isEmpty() ? kHint : text);
}

void TfrmRegistraScambio::cmdRegistraClick()
{
    // With nothing ticked in either list the dialog stays open with a message instead of accepting
    // an empty swap.
    if (given().isEmpty() && received().isEmpty()) {
        setStatus(QStringLiteral("Nessuna figurina spuntata: non c'\u00e8 nulla da registrare."));
        return;
    }
    accept();
}

void TfrmRegistraScambio::cmdAnnullaClick()
{
    reject();
}

void TfrmRegistraScambio::cmdGuidaClick()
{
    // Opens the collection topic of the guide over this dialog.
    help_seam::open(this, help::Topic::Collection);
}
