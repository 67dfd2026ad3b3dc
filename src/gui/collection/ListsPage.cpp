/*
 * Lays out the missing list and the doubles list as two ListBox halves with every command, plus a
 * checkbox for the named, team-by-team form. showLists reads the page's album each time it runs,
 * so it must be called after the album is read, and ticking the checkbox runs it again. kShares
 * tells the page how each control follows the window's growth; its keys are the names ListBox
 * builds from a stem plus the box's name.
 */
#include "gui/collection/ListsPage.h"

#include "gui/collection/AlbumContents.h"
#include "gui/collection/CollectionStyle.h"
#include "gui/collection/CollectionText.h"
#include "gui/collection/ListBox.h"

#include <QCheckBox>

namespace {

using collection_text::figurine;

// The two lists side by side, each taking half of the room.
const kit::SharesByName kShares = {
    {"lblMancolista", {0, 0, 0.5, 0}},      {"txtMancolista", {0, 0, 0.5, 1}},
    {"btnCopiaMancolista", kit::kKeepsBottom}, {"btnSalvaMancolista", kit::kKeepsBottom},
    {"btnAnteprimaMancolista", kit::kKeepsBottom}, {"btnStampaMancolista", kit::kKeepsBottom},
    {"lblDoppie", {0.5, 0, 1, 0}},          {"txtDoppie", {0.5, 0, 1, 1}},
    {"btnCopiaDoppie", {0.5, 1, 0.5, 1}},   {"btnSalvaDoppie", {0.5, 1, 0.5, 1}},
    {"btnAnteprimaDoppie", {0.5, 1, 0.5, 1}}, {"btnStampaDoppie", {0.5, 1, 0.5, 1}},
};

} // namespace

ListsPage::ListsPage(const AlbumContents& album, QWidget* parent)
    : CollectionPage(QStringLiteral("pagMancolista"), album, parent)
{
    const int all = ListBox::Copy | ListBox::Save | ListBox::Preview | ListBox::Print;
    // The message agrees with its list: "Mancolista copiata", "Doppie copiate".
    m_mancolista = new ListBox(this, QStringLiteral("Mancolista"), QStringLiteral("Mancolista"), {8, 32, 456, 468},
                               all, QStringLiteral("Mancolista copiata negli appunti."));
    // The two boxes start at x 8 and 476, each 456 px wide, leaving 12 px between them.
    m_doppie = new ListBox(this, QStringLiteral("Doppie"), QStringLiteral("Doppie"), {476, 32, 456, 468}, all,
                           QStringLiteral("Doppie copiate negli appunti."));
    m_chkPerSquadra = new QCheckBox(QStringLiteral("Con i nomi, per squadra"), this);
    m_chkPerSquadra->setObjectName(QStringLiteral("chkPerSquadra"));
    m_chkPerSquadra->setGeometry(8, 6, 300, 20);
    m_chkPerSquadra->setFont(collection_style::textFont(12));
    // Hidden until showLists finds a checklist in the album.
    m_chkPerSquadra->setVisible(false);
    setHint(m_chkPerSquadra, QStringLiteral("Le liste con il nome di ogni figurina dall'elenco dell'album, squadra "
                                            "per squadra (\"Inter: 101 Lautaro, 104 Barella\")."));
    // Each toggle rebuilds both lists at once from the current album.
    connect(m_chkPerSquadra, &QCheckBox::toggled, this, &ListsPage::showLists);
}

kit::SharesByName ListsPage::shares() const
{
    return kShares;
}

void ListsPage::showLists()
{
    const AlbumContents& a = album();
    // With the checklist the lists can name each sticker, grouped by team.
    m_chkPerSquadra->setVisible(!a.checklist.isEmpty());
    // A box left ticked while hidden is ignored, because both a checklist and the tick are needed.
    const bool named = !a.checklist.isEmpty() && m_chkPerSquadra->isChecked();
    const int missing = a.completion.missingCount();
    // The doubles list and its count come from the positions returned here, while the extra copies
    // come from spareCount.
    const QList<collection::Counted> doubles = collection::doublePositions(a.completion);
    const int spare = a.completion.spareCount();
    // The caption is shown on the page, and the separate counts line goes into the saved and
    // printed report.
    m_mancolista->show(QStringLiteral("Mancolista: %1").arg(figurine(missing)),
                       QStringLiteral("%1 mancanti su %2").arg(figurine(missing)).arg(a.completion.overall.total),
                       named ? collection::groupedText(a.numbering, a.checklist,
                                                       collection::missingPositions(a.completion))
                             : collection::missingText(a.numbering, a.completion));
    const QString doubleCounts =
        QStringLiteral("%1, %2 in pi\u00f9")
            .arg(figurine(int(doubles.size())))
            .arg(spare == 1 ? QStringLiteral("1 copia") : QStringLiteral("%1 copie").arg(spare));
    // The same counts text serves as the caption's suffix and the report's counts line.
    m_doppie->show(QStringLiteral("Doppie: %1").arg(doubleCounts), doubleCounts,
                   named ? collection::groupedText(a.numbering, a.checklist, doubles)
                         : collection::doublesText(a.numbering, a.completion));
}
