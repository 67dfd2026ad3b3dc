/*
 * Search window. The constructor builds the results panel from SummaryListDialog, hides it, then
 * lays the criteria panel over the same area. btnCercaClick reads the ten criterion boxes into a
 * card_search::Criteria and scans the archive at the sheet's archive path for matching records. On
 * success it puts the found summary lines in the list and swaps the criteria panel for the results
 * panel. Each non-spontaneous show resets the find and focuses the first box. Whether a
 * double-clicked card is copied depends on the text of the hidden lblMemory.
 */
#include "gui/lists/TrovaCartoline.h"

#include "core/values/ProcessFormats.h"
#include "core/archive/CardArchive.h"
#include "core/lists/CardSearch.h"
#include "core/text/Text.h"
#include "gui/kit/CardSheet.h"
#include "gui/kit/Notices.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr QRgb kDarkCyan = 0xFF008B8B;
constexpr QRgb kBandTop = 0xFF8DB2D1;
constexpr QRgb kOutline = 0xFFACC9E1;

// The criterion boxes in their order (the order of the search fields and of Enter), with
// the top-left corner of each box; the label stands 21 pixels above the box and the
// highlight frame 4 pixels up and left of it.
struct CriterionBox
{
    const char* box;
    QPoint at;
    const char* caption;
    const char* frame;
};

// Every box has this size. Its frame starts 4 pixels up and left and measures 328 by 30 (320+8 by
// 22+8), so it surrounds the box by 4 pixels on each side.
constexpr QSize kBoxSize(320, 22);
// Index i here is also the index into m_boxes and into the typed texts in btnCercaClick. This
// order is therefore the order in which the criteria reach card_search::Criteria, and the order
// Enter moves through.
const std::array<CriterionBox, card_search::kCriteriaCount> kBoxes = {{
    {"txtDenominazione", {144, 141}, "Nome giocatore:", "effCampo01"},
    {"txtTipologia", {488, 141}, "Squadra:", "effCampo02"},
    {"txtPaese", {144, 211}, "Nazionalit\u00E0:", "effCampo09"},
    {"txtSerie", {488, 211}, "Data di nascita:", "effCampo10"},
    {"txtFronte", {144, 281}, "Descrizione figurina:", "effCampo05"},
    {"txtAnno", {488, 281}, "Anno di uscita:", "effCampo06"},
    {"txtCatalogo", {144, 351}, "Codice figurina:", "effCampo07"},
    {"txtRetro", {488, 351}, "Descrizione retro:", "effCampo08"},
    {"txtProvenienza", {144, 421}, "Provenienza:", "effCampo03"},
    {"txtNote", {488, 421}, "Note:", "effCampo04"},
}};

} // namespace

TfrmTrovaCartoline::TfrmTrovaCartoline(CardSheet& sheet, QWidget* parent)
    : SummaryListDialog({QStringLiteral(" Trova figurine in archivio"), QSize(862, 560), QSize(833, 529)}, sheet,
                        parent, {QStringLiteral("Riepilogo figurine in archivio"), "banner_search", 66})
{
    process_formats::applyProcessFormats();

    // The results panel, hidden until a search has run.
    QWidget* results = panel();
    buildListControls(results);
    // The text starts at zero and is replaced with the real count only after a search that did not
    // fail.
    m_lblTrovate =
        kit::label(results, QStringLiteral("lblTrovate"), QRect(168, 494, 497, 22),
                   QStringLiteral("Il presente riepilogo contiene 0 schede"), kit::pixelFont({}, 12), Qt::AlignCenter);
    m_lblTrovate->setStyleSheet(QStringLiteral("color: #008B8B;"));
    // Stays hidden until btnCercaClick shows it.
    results->hide();

    buildCriteriaPanel();
}

void TfrmTrovaCartoline::buildCriteriaPanel()
{
    m_panAvvio = new QWidget(this);
    m_panAvvio->setObjectName(QStringLiteral("panAvvio"));
    // Taking the results panel's exact geometry lets the two panels swap in place; resizeEvent
    // keeps them matched.
    m_panAvvio->setGeometry(panel()->geometry());
    QWidget* p = m_panAvvio;

    new kit::Shape(p, QStringLiteral("shpSpiega"), QRect(8, 8, 817, 78), Qt::white, {}, QColor::fromRgba(kOutline));
    kit::place<TfrmTrovaCartoline>(this, p, QStringLiteral("views_search"),
                                   {{"imgSpiega", QRect(8, 8, 817, 78), "explain_criteria"}});
    new kit::Shape(p, QStringLiteral("shpSfondoCampi"), QRect(8, 96, 817, 382), QColor::fromRgba(kBandTop), Qt::white,
                   QColor::fromRgba(kOutline));
    kit::place<TfrmTrovaCartoline>(this, p, QStringLiteral("views_search"),
                                   {{"icoTrova01", QRect(24, 112, 98, 350), "search_column"}});

    const QFont captionFont = kit::pixelFont({}, 12);
    const QFont boxFont = kit::pixelFont(QStringLiteral("Verdana"), 12, true);
    for (int i = 0; i < card_search::kCriteriaCount; ++i) {
        const CriterionBox& c = kBoxes[i];
        // The label's name drops the box name's first three characters ("txtPaese" gives
        // "lblPaese"). The label sits 21 pixels above the box: a box at (144, 141) gets its label
        // at (144, 120).
        kit::label(p, QStringLiteral("lbl%1").arg(QLatin1String(c.box + 3)), c.at - QPoint(0, 21),
                   QString::fromUtf8(c.caption), captionFont);
        auto* box = new QLineEdit(p);
        box->setObjectName(QLatin1String(c.box));
        box->setGeometry(QRect(c.at, kBoxSize));
        box->setFont(boxFont);
        // Without the filter, Enter in a box would never reach eventFilter to move focus on.
        box->installEventFilter(this);
        new kit::FocusFrame(p, QLatin1String(c.frame), QRect(c.at - QPoint(4, 4), QSize(328, 30)), box);
        m_boxes[i] = box;
    }

    auto* close = button(p, QStringLiteral("btnAnnulla"), QRect(8, 488, 150, 30), QStringLiteral("Chiudi"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* search = button(p, QStringLiteral("btnCerca"), QRect(675, 488, 150, 30), QStringLiteral("Cerca"));
    // pressed fires before clicked, so the wait notice is set visible before the search runs; done
    // hides it again.
    connect(search, &QPushButton::pressed, this, [this] { m_lblAttendere->show(); });
    connect(search, &QPushButton::clicked, this, &TfrmTrovaCartoline::btnCercaClick);

    m_lblAttendere = kit::label(p, QStringLiteral("lblAttendere"), QPoint(177, 494),
                                QStringLiteral("Ricerca schede in corso. Attendere..."), kit::pixelFont({}, 12));
    m_lblAttendere->setStyleSheet(QStringLiteral("color: #008B8B;"));
    m_lblAttendere->hide();
    // Holds the number of criteria counted by Criteria, set on each search; never shown.
    m_lblConta = kit::label(p, QStringLiteral("lblConta"), QPoint(400, 494), QStringLiteral("0"));
    m_lblConta->hide();
    // Holds the routing flag read by copiesCards; never shown.
    m_lblMemory = kit::label(p, QStringLiteral("lblMemory"), QPoint(420, 494), QString());
    m_lblMemory->hide();
}

void TfrmTrovaCartoline::setRoutingFlag(const QString& flag)
{
    m_lblMemory->setText(flag);
}

bool TfrmTrovaCartoline::copiesCards() const
{
    // Surrounding blanks are ignored, so " cartoline " also matches. Any other text, empty
    // included, keeps double-clicked cards off the sheet.
    return text::trimmed(m_lblMemory->text()) == QLatin1String("cartoline");
}

void TfrmTrovaCartoline::showEvent(QShowEvent* event)
{
    SummaryListDialog::showEvent(event);
    // A spontaneous show, such as a restore from minimised, keeps the find text, selection and
    // focus as they were.
    if (event->spontaneous())
        return;
    resetFind();
    m_boxes[0]->setFocus();
}

void TfrmTrovaCartoline::resizeEvent(QResizeEvent* event)
{
    SummaryListDialog::resizeEvent(event);
    // m_panAvvio is null until buildCriteriaPanel runs at the end of the constructor; a resize
    // before then moves only the results panel.
    if (m_panAvvio)
        m_panAvvio->setGeometry(panel()->geometry());
}

void TfrmTrovaCartoline::done(int result)
{
    // Hidden on every close so the next opening does not start with the wait notice showing.
    m_lblAttendere->hide();
    SummaryListDialog::done(result);
}

bool TfrmTrovaCartoline::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves on to the next box (the last wraps to the first); it does not search.
    if (kit::returnMovesOn(watched, event, m_boxes))
        return true;
    return SummaryListDialog::eventFilter(watched, event);
}

void TfrmTrovaCartoline::btnCercaClick()
{
    std::array<QString, card_search::kCriteriaCount> typed;
    for (int i = 0; i < card_search::kCriteriaCount; ++i)
        typed[i] = m_boxes[i]->text();
    const card_search::Criteria criteria(typed);
    // Set from the criteria, before the scan, so it is set even when the scan fails.
    m_lblConta->setText(QString::number(criteria.count()));

    // Emptied first so the list never mixes old results with new ones.
    clearLines();
    summary::LineList found;
    try {
        // Called once per archive record; each record the criteria accept adds a line to found.
        card_search::collectLines(
            sheet().archivePath(), [&](const char* record) { return criteria.matches(record); }, found);
    } catch (const ArchiveError&) {
        // The search stops; the window stays on the criteria, so "Cerca" can be pressed again.
        showLines(std::move(found));
        notices::plain(this, notices::accessFailureText());
        return;
    }
    showLines(std::move(found));
    // Counts the lines actually shown: three found lines give "...contiene 3 schede."
    m_lblTrovate->setText(QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(lineCount()));

    // Results panel shown before the criteria panel is hidden, then the find box is emptied and
    // takes focus.
    panel()->show();
    m_panAvvio->hide();
    findBox()->clear();
    findBox()->setFocus();
}
