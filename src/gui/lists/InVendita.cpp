#include "gui/lists/InVendita.h"

#include "gui/kit/Notices.h"

#include "core/values/ProcessFormats.h"
#include "core/archive/CardArchive.h"
#include "core/lists/CardSearch.h"
#include "gui/kit/CardSheet.h"

#include <QLineEdit>
#include <QShowEvent>

TfrmInVendita::TfrmInVendita(CardSheet& sheet, QWidget* parent)
    : SummaryListDialog({QStringLiteral(" Riepilogo figurine in vendita"), QSize(862, 560), QSize(833, 529)}, sheet,
                        parent, {QStringLiteral("Riepilogo figurine in vendita"), "banner_forsale", 67})
{
    process_formats::applyProcessFormats();
    buildListControls(panel());
}

void TfrmInVendita::showEvent(QShowEvent* event)
{
    SummaryListDialog::showEvent(event);
    if (!event->spontaneous())
        fillList();
}

void TfrmInVendita::fillList()
{
    resetFind();
    clearLines();
    summary::LineList found;
    try {
        card_search::collectLines(sheet().archivePath(), card_search::listedForSale, found);
    } catch (const ArchiveError&) {
        // The list keeps the cards read before the failure, and says that it is not whole:
        // an album that cannot be read is never shown as one without cards for sale.
        showLines(std::move(found));
        notices::plain(this, notices::accessFailureText());
        findBox()->setFocus();
        return;
    }
    showLines(std::move(found));
    findBox()->setFocus();
}
