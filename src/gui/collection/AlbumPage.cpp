/*
 * Builds and fills the album page of the collection window: the numbering line, the choice of
 * counting field and of view, the completion summary, the grid with the copies of the position
 * clicked, the box of stickers found and the cards outside the numbering. The page only reads the
 * album contents held by CollectionPage. Changes are asked for through signals (numberingApplied,
 * countingFieldChosen, cardChosen, newCardChosen) or come from PacketsBox. showAlbum fills
 * everything again from those contents. showGrid records in m_gridPositions the numbering index
 * behind each grid cell, and every cell handler maps back through it, so they rely on showGrid
 * having run since the grid's sections were last set.
 */
#include "gui/collection/AlbumPage.h"

#include "core/archive/CardArchive.h"
#include "gui/collection/AlbumContents.h"
#include "gui/collection/AlbumGrid.h"
#include "gui/collection/CollectionStyle.h"
#include "gui/collection/CollectionText.h"
#include "gui/collection/PacketsBox.h"
#include "gui/kit/Notices.h"

#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <numeric>

namespace {

using collection_style::caption;
using collection_style::textFont;
using collection_text::figurine;

// The keys are object names, so each must match a name given below by setObjectName, caption,
// button or kit::label.
const kit::SharesByName kShares = {
    {"txtNumerazione", kit::kWidens}, {"btnApplica", kit::kKeepsRight}, {"lblCampo", kit::kKeepsRight},
    {"cboCampo", kit::kKeepsRight},   {"lblErrore", kit::kWidens},      {"lblLegenda", kit::kKeepsRight},
    {"grdAlbum", {0, 0, 1, 0.8}},     {"lblCopie", {0, 0.8, 0, 0.8}},   {"lstCopie", {0, 0.8, 1, 1}},
    {"btnMostraScheda", {1, 0.8, 1, 0.8}}, {"panTrovate", kit::kKeepsRight}, {"lblFuori", kit::kKeepsRight},
    {"lstFuori", {1, 0, 1, 1}},       {"lblSenzaPosizione", {1, 1, 1, 1}},
};

// This prompt is shown whenever no position is chosen, including after every showGrid.
const QString kCopiesPrompt = QStringLiteral("Un clic su una casella ne elenca qui le copie.");

} // namespace

AlbumPage::AlbumPage(const AlbumContents& album, QWidget* parent)
    : CollectionPage(QStringLiteral("pagAlbum"), album, parent)
{
    // The builders only create widgets; nothing is filled until showAlbum.
    buildNumbering();
    buildGrid();
    buildOutside();
}

kit::SharesByName AlbumPage::shares() const
{
    return kShares;
}

// The numbering line with "Applica", the field that counts, the line of faults, the choice of
// view and the completion with the grid's legend.
void AlbumPage::buildNumbering()
{
    caption(this, QStringLiteral("lblNumerazione"), {8, 6, 600, 18},
            QStringLiteral("Numerazione dell'album (per esempio 1-640, X1-X20, 1A, 1B):"));
    m_txtNumerazione = new QLineEdit(this);
    m_txtNumerazione->setObjectName(QStringLiteral("txtNumerazione"));
    m_txtNumerazione->setGeometry(8, 26, 600, 26);
    m_txtNumerazione->setFont(textFont(13, true));
    kit::applyFieldHighlight(m_txtNumerazione);
    setHint(m_txtNumerazione, QStringLiteral("Le posizioni dell'album: numeri e intervalli separati da virgole."));
    m_txtNumerazione->installEventFilter(this); // Return applies the line
    QPushButton* apply = button(QStringLiteral("btnApplica"), {616, 25, 100, 28}, QStringLiteral("Applica"),
                                QStringLiteral("Conserva la numerazione e aggiorna le pagine."));
    // Both the apply button and Return in the field emit the raw line; the page neither parses nor
    // keeps it.
    connect(apply, &QPushButton::clicked, this, [this] { emit numberingApplied(numberingLine()); });

    caption(this, QStringLiteral("lblCampo"), {730, 6, 200, 18}, QStringLiteral("Conta le figurine per:"));
    m_cboCampo = new QComboBox(this);
    m_cboCampo->setObjectName(QStringLiteral("cboCampo"));
    m_cboCampo->setGeometry(730, 26, 200, 26);
    // Each item's data is the card field's number, which setCountingField looks up with findData.
    m_cboCampo->addItem(QStringLiteral("Posizione in album"), int(card::Periodo));
    m_cboCampo->addItem(QStringLiteral("Codice figurina"), int(card::Catalogo));
    setHint(m_cboCampo, QStringLiteral("Il campo della scheda che dice la posizione della figurina nell'album."));
    // activated fires only on the user's choice, so setCountingField's setCurrentIndex does not
    // send the signal back.
    connect(m_cboCampo, &QComboBox::activated, this,
            [this] { emit countingFieldChosen(card::Field(m_cboCampo->currentData().toInt())); });

    m_lblErrore = kit::label(this, QStringLiteral("lblErrore"), {8, 55, 920, 18}, QString(), textFont(12, true));
    m_cboVista = new QComboBox(this);
    m_cboVista->setObjectName(QStringLiteral("cboVista"));
    m_cboVista->setGeometry(450, 75, 150, 24);
    m_cboVista->addItems({QStringLiteral("Per numero"), QStringLiteral("Per squadra")});
    // The view choice stays hidden until showGrid finds a checklist.
    m_cboVista->setVisible(false);
    setHint(m_cboVista, QStringLiteral("La griglia in ordine di numero, oppure squadra per squadra come l'elenco "
                                       "dell'album."));
    connect(m_cboVista, &QComboBox::activated, this, &AlbumPage::viewChosen);
    m_lblErrore->setStyleSheet(QStringLiteral("color: #C00000;"));

    m_lblCompletamento =
        kit::label(this, QStringLiteral("lblCompletamento"), {8, 76, 436, 22}, QString(), textFont(14, true));
    kit::navy(m_lblCompletamento);
    QLabel* legend = kit::label(
        this, QStringLiteral("lblLegenda"), {612, 76, 320, 22},
        QStringLiteral(
            "<span style='color:#9AAABB'>\u25a1</span> manca &nbsp; <span style='color:#3C9A46'>\u25a0</span> "
            "posseduta &nbsp; <span style='color:#F08C00'>\u25a0</span> doppia (copie)"),
        textFont(12), Qt::AlignRight | Qt::AlignVCenter);
    // Rich text lets the three squares take the same colours that AlbumGrid paints.
    legend->setTextFormat(Qt::RichText);
}

// The grid and, below it, the copies of the position clicked.
void AlbumPage::buildGrid()
{
    m_grid = new AlbumGrid(this);
    m_grid->setObjectName(QStringLiteral("grdAlbum"));
    m_grid->setGeometry(8, 100, 700, 310);
    setHint(m_grid, QStringLiteral("Un clic su una figurina ne elenca le copie qui sotto; un doppio clic ne mostra "
                                   "la scheda, o su una mancante prepara una nuova scheda."));
    connect(m_grid, &AlbumGrid::cellClicked, this, &AlbumPage::grdAlbumCellClick);
    connect(m_grid, &AlbumGrid::cellDoubleClicked, this, &AlbumPage::grdAlbumCellDblClick);

    // The copies of the chosen position: number of card, player, value.
    m_lblCopie = caption(this, QStringLiteral("lblCopie"), {8, 414, 560, 18}, kCopiesPrompt, false);
    m_lstCopie = new QListWidget(this);
    m_lstCopie->setObjectName(QStringLiteral("lstCopie"));
    m_lstCopie->setGeometry(8, 434, 580, 70);
    m_lstCopie->setFont(textFont(12));
    setHint(m_lstCopie, QStringLiteral("Un doppio clic su una copia ne mostra la scheda."));
    connect(m_lstCopie, &QListWidget::itemDoubleClicked, this, &AlbumPage::btnMostraSchedaClick);
    m_btnMostraScheda =
        button(QStringLiteral("btnMostraScheda"), {596, 434, 112, 28}, QStringLiteral("Mostra scheda"),
               QStringLiteral("Porta la copia scelta nella finestra delle schede."));
    m_btnMostraScheda->setEnabled(false);
    connect(m_btnMostraScheda, &QPushButton::clicked, this, &AlbumPage::btnMostraSchedaClick);
    // The grid asks this page for a cell's extra tooltip lines through cardsAt.
    m_grid->setDescription([this](int section, int cell) { return cardsAt(section, cell); });
}

// At the right: "Figurine trovate", then the cards outside the numbering.
void AlbumPage::buildOutside()
{
    // PacketsBox reads the album through a callback, so it sees the contents current when it asks,
    // not a copy made now.
    m_packets = new PacketsBox(
        this, album().archivePath, [this] { return album().stickerAlbum(); },
        [this](QWidget* w, const QString& hint) { setHint(w, hint); });
    m_packets->setGeometry(716, 100, 216, 204);
    connect(m_packets, &PacketsBox::status, this, &AlbumPage::status);
    // Changes that PacketsBox makes to the album reach the window through albumWritten.
    connect(m_packets, &PacketsBox::albumChanged, this, &AlbumPage::albumWritten);

    m_lblFuori = caption(this, QStringLiteral("lblFuori"), {716, 310, 216, 18}, QStringLiteral("Fuori numerazione"));
    m_lstFuori = new QListWidget(this);
    m_lstFuori->setObjectName(QStringLiteral("lstFuori"));
    m_lstFuori->setGeometry(716, 330, 216, 150);
    setHint(m_lstFuori,
            QStringLiteral("Le schede con una posizione che la numerazione non comprende: un doppio clic ne "
                           "mostra la scheda."));
    connect(m_lstFuori, &QListWidget::itemDoubleClicked, this, &AlbumPage::lstFuoriDblClick);
    m_lblSenzaPosizione =
        kit::label(this, QStringLiteral("lblSenzaPosizione"), {716, 484, 216, 18}, QString(), textFont(11));
}

bool AlbumPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtNumerazione && event->type() == QEvent::KeyPress &&
        kit::isEnter(static_cast<QKeyEvent*>(event)->key())) {
        emit numberingApplied(numberingLine());
        return true;
    }
    return CollectionPage::eventFilter(watched, event);
}

QString AlbumPage::numberingLine() const
{
    return m_txtNumerazione->text();
}

void AlbumPage::setNumberingLine(const QString& line)
{
    m_txtNumerazione->setText(line);
}

void AlbumPage::showFault(const QString& message)
{
    m_lblErrore->setText(message);
}

void AlbumPage::clearFault()
{
    m_lblErrore->clear();
}

void AlbumPage::setCountingField(card::Field field)
{
    // findData gives -1 for a field not in the list, which leaves the combo with no current item.
    m_cboCampo->setCurrentIndex(m_cboCampo->findData(int(field)));
}

void AlbumPage::showAlbum()
{
    const collection::Completion& completion = album().completion;
    // The packets box is refreshed first, then the summary, the grid and the outside list, all
    // from the same contents.
    m_packets->refresh();
    const collection::Progress& all = completion.overall;
    // With an empty numbering, the summary asks for one instead of showing counts.
    m_lblCompletamento->setText(album().numbering.isEmpty()
                                    ? QStringLiteral("Nessuna numerazione: scrivere le posizioni dell'album.")
                                    : QStringLiteral("Possedute %1 su %2 (%3), mancano %4")
                                          .arg(all.held)
                                          .arg(all.total)
                                          .arg(collection::percentText(all))
                                          .arg(completion.missingCount()));
    showGrid();
    showOutside();
}

// The grid's sections: the numbering's own, or with the checklist one per team; each cell
// knows the position it shows. The copies below it are cleared.
void AlbumPage::showGrid()
{
    const AlbumContents& a = album();
    m_cboVista->setVisible(!a.checklist.isEmpty());
    m_gridPositions.clear();
    QList<AlbumGrid::Section> sections;
    // addSection builds one grid section and appends its numbering indexes to m_gridPositions at
    // the same time, so grid section s and m_gridPositions[s] stay matched; for example, 3 of 4
    // positions held gives 3 / 4 followed by the percent text.
    const auto addSection = [&](const QString& title, const QList<int>& positions) {
        AlbumGrid::Section section;
        section.title = title;
        collection::Progress progress;
        progress.total = int(positions.size());
        section.cells.reserve(positions.size());
        for (int i : positions) {
            section.cells.append({a.numbering.at(i).key, a.completion.copies.at(i)});
            progress.held += a.completion.copies.at(i) > 0 ? 1 : 0;
        }
        section.completion = QStringLiteral("%1 / %2 (%3)")
                                 .arg(progress.held)
                                 .arg(progress.total)
                                 .arg(collection::percentText(progress));
        sections.append(std::move(section));
        m_gridPositions.append(positions);
    };
    // The team view is used only when there is a checklist and the second view is chosen;
    // otherwise the numbering's own sections are shown.
    if (!a.checklist.isEmpty() && m_cboVista->currentIndex() == 1) {
        for (const collection::TeamSection& team : collection::teamSections(a.numbering, a.checklist))
            addSection(team.team, team.positions);
    } else {
        for (const collection::Section& part : a.numbering.sections()) {
            // A numbering section covers consecutive indexes: one starting at 20 with count 5
            // gives 20 to 24.
            QList<int> positions(part.count);
            std::iota(positions.begin(), positions.end(), part.first);
            // A section with a prefix is titled Serie followed by its title.
            addSection(part.prefix.isEmpty() ? part.title : QStringLiteral("Serie %1").arg(part.title), positions);
        }
    }
    m_grid->setSections(std::move(sections));
    // New sections change what each cell index means, so the old copies list is cleared.
    m_lstCopie->clear();
    m_btnMostraScheda->setEnabled(false);
    m_lblCopie->setText(kCopiesPrompt);
}

// The cards outside the numbering, in the order of their positions ("9" before "10"), and the
// count of those without a position.
void AlbumPage::showOutside()
{
    const AlbumContents& a = album();
    QList<int> outside = a.completion.outside;
    // Numeric, case-blind collation puts 9 before 10 and treats x2 and X2 as equal, and
    // stable_sort keeps such ties in their earlier order.
    QCollator order;
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(outside.begin(), outside.end(), [&](int x, int y) {
        return order.compare(a.scan.holdings.at(x).key, a.scan.holdings.at(y).key) < 0;
    });
    m_lstFuori->clear();
    for (int h : std::as_const(outside)) {
        const collection::Holding& holding = a.scan.holdings.at(h);
        // A holding with several records shows its count, and a double click opens its first
        // record.
        auto* item = new QListWidgetItem(
            holding.records.size() > 1 ? QStringLiteral("%1 (%2 copie)").arg(holding.text).arg(holding.records.size())
                                       : holding.text,
            m_lstFuori);
        item->setData(Qt::UserRole, holding.records.first());
    }
    m_lblFuori->setText(QStringLiteral("Fuori numerazione: %1").arg(figurine(a.completion.outsideCards)));
    m_lblSenzaPosizione->setText(
        QStringLiteral("Senza %1: %2")
            .arg(a.scan.field == card::Catalogo ? QStringLiteral("codice") : QStringLiteral("posizione"))
            .arg(figurine(int(a.scan.withoutPosition.size()))));
}

// The players of the cards at a held position, for the grid's tooltip: read when asked, a
// few cards at most; nothing when the album cannot be read now.
QString AlbumPage::cardsAt(int section, int cell) const
{
    const AlbumContents& a = album();
    // The grid cell is mapped back to a numbering index; value gives -1 when no holding is
    // recorded there.
    const int index = m_gridPositions.at(section).at(cell);
    const int holding = a.completion.holding.value(index, -1);
    if (holding < 0) {
        // A missing sticker: what the checklist says it is.
        const collection::ChecklistEntry* entry = a.checklist.find(a.numbering.at(index).key);
        if (!entry || entry->values[card::Denominazione].isEmpty())
            return {};
        return entry->values[card::Tipologia].isEmpty()
                   ? entry->values[card::Denominazione]
                   : QStringLiteral("%1 (%2)").arg(entry->values[card::Denominazione], entry->values[card::Tipologia]);
    }
    const QList<int>& records = a.scan.holdings.at(holding).records;
    QStringList lines;
    try {
        // The archive is opened read-only for each tooltip, and at most three records are read;
        // any more show as a line of dots.
        CardArchive archive(a.archivePath, CardArchive::Mode::ReadOnly);
        for (int i = 0; i < std::min<qsizetype>(records.size(), 3); ++i) {
            const card::CardRecord card = archive.read(records.at(i));
            lines.append(QStringLiteral("%1 (%2)").arg(card[card::Denominazione], card[card::Tipologia]));
        }
        archive.close();
    } catch (const ArchiveError&) {
        return {}; // the tooltip is left out; a click on the cell reports what cannot be read
    }
    if (records.size() > 3)
        lines.append(QStringLiteral("..."));
    return lines.join(u'\n');
}

void AlbumPage::grdAlbumCellClick(int section, int cell)
{
    // Every copy of the position, the one added first chosen.
    const AlbumContents& a = album();
    const int index = m_gridPositions.at(section).at(cell);
    const int holding = a.completion.holding.at(index);
    const QString key = a.numbering.at(index).key;
    m_lstCopie->clear();
    m_btnMostraScheda->setEnabled(false);
    // A missing position lists nothing and leaves Mostra scheda disabled.
    if (holding < 0) {
        m_lblCopie->setText(QStringLiteral("%1: manca (un doppio clic prepara una nuova scheda)").arg(key));
        return;
    }
    const QList<int>& records = a.scan.holdings.at(holding).records;
    m_lblCopie->setText(records.size() == 1 ? QStringLiteral("%1: 1 copia").arg(key)
                                            : QStringLiteral("%1: %2 copie").arg(key).arg(records.size()));
    try {
        CardArchive archive(a.archivePath, CardArchive::Mode::ReadOnly);
        for (int record : records) {
            // Record numbers above archive.count() are left out, so the list can be shorter than
            // the count in the caption.
            if (record > archive.count())
                continue;
            const card::CardRecord c = archive.read(record);
            auto* item = new QListWidgetItem(QStringLiteral("scheda n. %1   %2 (%3)   %4")
                                                 .arg(record)
                                                 .arg(c[card::Denominazione], c[card::Tipologia],
                                                      collection_text::euro(c[card::Valore])),
                                             m_lstCopie);
            item->setData(Qt::UserRole, record);
        }
        archive.close();
    } catch (const ArchiveError&) {
        // A read failure stops the listing and is reported to the window; items added before it
        // stay, with the button still disabled.
        notices::accessFailure(window());
        return;
    }
    // The first copy is chosen, so Mostra scheda works at once.
    if (m_lstCopie->count() > 0) {
        m_lstCopie->setCurrentRow(0);
        m_btnMostraScheda->setEnabled(true);
    }
}

void AlbumPage::grdAlbumCellDblClick(int section, int cell)
{
    const AlbumContents& a = album();
    const int index = m_gridPositions.at(section).at(cell);
    const int holding = a.completion.holding.at(index);
    // On a held position, the first record is opened; on a missing one, a new card is asked for
    // with the counting field and the position's key.
    if (holding >= 0)
        emit cardChosen(a.scan.holdings.at(holding).records.first());
    else
        emit newCardChosen(a.scan.field, a.numbering.at(index).key);
}

void AlbumPage::btnMostraSchedaClick()
{
    // The record number stored in the item's data is the one sent.
    if (QListWidgetItem* item = m_lstCopie->currentItem())
        emit cardChosen(item->data(Qt::UserRole).toInt());
}

void AlbumPage::lstFuoriDblClick()
{
    if (QListWidgetItem* item = m_lstFuori->currentItem())
        emit cardChosen(item->data(Qt::UserRole).toInt());
}
