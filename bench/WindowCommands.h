#pragma once

#include <QElapsedTimer>

// The list and export windows' commands as the window benchmarks time them: each from the
// command up to the first paint of the view that shows the rows. The steps before a command
// (the window made, shown and the criteria typed) are apart, so a benchmark can leave them
// out of its time.
#include "BenchSupport.h"
#include "gui/export/ExpCartoline.h"
#include "gui/lists/InVendita.h"
#include "gui/lists/TrovaCartoline.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringList>
#include <QTableView>

#include <memory>

namespace window_commands {

// The view of a list window's lines.
inline QListView* listOf(QWidget& window)
{
    return window.findChild<QListView*>(QStringLiteral("lstRecords"));
}

// The search window open on its criteria and painted, `criteria` typed into its boxes of
// name, team and year, in that order.
inline void openWithCriteria(TfrmTrovaCartoline& window, const QStringList& criteria)
{
    static const char* boxes[] = {"txtDenominazione", "txtTipologia", "txtAnno"};
    window.show();
    bench::waitForPaint(window.findChild<QLineEdit*>(QString::fromLatin1(boxes[0])));
    for (int i = 0; i < criteria.size(); ++i)
        window.findChild<QLineEdit*>(QString::fromLatin1(boxes[i]))->setText(criteria.at(i));
    QCoreApplication::processEvents();
}

// The three criteria of bench/compare.sh as typed into the search window.
inline QStringList threeCriteria()
{
    return {QStringLiteral("ma"), QStringLiteral("in"), QStringLiteral("19")};
}

// The command: "Cerca" clicked, up to the first paint of the window with the lines listed.
// False when the lines were not painted.
inline bool searchAndPaint(TfrmTrovaCartoline& window)
{
    window.findChild<QPushButton*>(QStringLiteral("btnCerca"))->click();
    return bench::waitForPaint(listOf(window)->viewport());
}

// The for-sale window from its command: made and shown (which lists the cards for sale,
// sorted) up to its first full paint. Null when the lines were not painted.
inline std::unique_ptr<TfrmInVendita> openForSaleAndPaint(CardSheet& sheet)
{
    auto window = std::make_unique<TfrmInVendita>(sheet, nullptr);
    window->show();
    if (!bench::waitForPaint(listOf(*window)->viewport()))
        return nullptr;
    return window;
}

// The export window from its command: made and shown (which reads the archive into the grid)
// up to the grid's first full paint. Null when the grid was not painted.
inline std::unique_ptr<TfrmExpCartoline> openExportAndPaint(CardSheet& sheet)
{
    auto window = std::make_unique<TfrmExpCartoline>(sheet, sheet.sheetWindow());
    window->show();
    if (!bench::waitForPaint(window->grid()->viewport()))
        return nullptr;
    return window;
}

// Until the export grid holds every card: an album of many cards is read beside the window
// and comes in after the first paint. False when it did not within ten seconds.
inline bool waitUntilWhole(TfrmExpCartoline& window)
{
    const ExportGridModel* model = window.model();
    QElapsedTimer waited;
    waited.start();
    while (model->cardCount() < model->cardsCounted() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return model->cardCount() == model->cardsCounted();
}

} // namespace window_commands
