/*
 * Paginates a list of summary lines for an A4 landscape report and paints it. paginate() works
 * out, from fixed millimetre measures, which page carries the title, which lines each page holds
 * and where the single footer goes. print() then draws only those pages the print dialog selected.
 * The footer's date and time are read once, so every drawn footer matches.
 */
#include "core/print/SummaryReport.h"

#include "core/system/Clock.h"
#include "core/values/ProcessFormats.h"
#include "core/print/Millimetres.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <stdexcept>
#include <utility>

namespace summary_report {

namespace {

// 210 − 2×10 = 190 mm of height inside the margins.
constexpr double kContentHeight = kPageHeight - 2 * kMargin;
// Lets a line or footer that ends exactly at 190 mm still fit despite floating-point rounding.
constexpr double kEpsilon = 1e-6;
constexpr QRgb kSlateGrey = 0xFF708090;

QFont reportFont(const QString& family, int pointSize, bool bold, QFont::StyleHint hint)
{
    QFont f(family);
    f.setStyleHint(hint);
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

// A text on a slate-grey box, white, bold and centred: the title and the footer.
void drawBanner(QPainter& p, const QRectF& box, const QFont& font, const QString& text)
{
    p.fillRect(box, QColor::fromRgba(kSlateGrey));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace

// Walks the lines down the page, opening a new page whenever the next line would pass 190 mm. With
// 8 mm of title, page 1 takes 53 lines (8 + 53 × 3.3925 ≈ 187.8), and each later page takes 56 (56
// × 3.3925 ≈ 189.98). Zero lines still gives one page, with the title and footer.
QList<Page> paginate(int lineCount)
{
    QList<Page> pages;
    Page page;
    page.title = true;
    double y = kTitleBandHeight; // the lines' band starts under the title
    int next = 0;
    while (next < lineCount) {
        if (y + kLineHeight > kContentHeight + kEpsilon) {
            // The band splits here and goes on at the top of the next page.
            pages.append(page);
            page = Page();
            page.firstLine = next;
            y = 0.0;
        }
        ++page.lineCount;
        ++next;
        y += kLineHeight;
    }
    // The band's extra 10 units, ≈ 2.65 mm, come before the footer.
    y += kBandExtra;
    // If the footer's 8 mm no longer fit, it goes alone on a new page with no lines. With 53
    // lines, for example, y ≈ 187.8 + 2.65 = 190.45, so the footer moves to page 2 at the top.
    if (y + kFooterBandHeight > kContentHeight + kEpsilon) {
        pages.append(page);
        page = Page();
        // firstLine = lineCount keeps lines.at() untouched, since lineCount is 0 on this page.
        page.firstLine = lineCount;
        y = 0.0;
    }
    page.footer = true;
    page.footerTop = y;
    pages.append(page);
    return pages;
}

QString footerText(const QDateTime& at)
{
    return QStringLiteral("Stampa eseguita in data ") + process_formats::shortDate(at.date()) + QStringLiteral(" alle ore ") +
           process_formats::time(at.time());
}

QPageLayout pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(kMargin, kMargin, kMargin, kMargin),
                       QPageLayout::Millimeter);
}

bool print(QPagedPaintDevice& device, const QString& title, const QStringList& lines)
{
    device.setPageLayout(pageLayout());
    const QString footer = footerText(clock_seam::now());
    const QList<Page> pages = paginate(int(lines.size()));
    // Only the pages chosen in the print dialog are printed (all of them when none were
    // chosen); pages chosen beyond the end print nothing, not a blank sheet.
    const QPageRanges chosen = device.pageRanges();
    const auto isChosen = [&](qsizetype i) { return chosen.isEmpty() || chosen.contains(int(i + 1)); };
    bool any = false;
    for (qsizetype i = 0; i < pages.size() && !any; ++i)
        any = isChosen(i);
    // Returns before QPainter::begin, so the device gets no page at all; this still counts as
    // success.
    if (!any)
        return true;

    QPainter p;
    if (!p.begin(&device))
        return false;
    const Millimetres mm(device);
    const QFont titleFont = reportFont(QStringLiteral("Verdana"), 9, true, QFont::SansSerif);
    const QFont lineFont = reportFont(QStringLiteral("Courier New"), 8, false, QFont::TypeWriter);
    const QFont footerFont = reportFont(QStringLiteral("Verdana"), 8, true, QFont::SansSerif);

    bool first = true;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (!isChosen(i))
            continue;
        const Page& page = pages.at(i);
        if (!std::exchange(first, false))
            device.newPage();
        double y = 0.0;
        if (page.title) {
            // The title banner spans 2–275 mm of the 277 mm content width.
            drawBanner(p, mm.rect(2, 1, 273, 5), titleFont, title);
            y = kTitleBandHeight;
        }
        p.setFont(lineFont);
        // Restores the black pen after the title banner left it white.
        p.setPen(Qt::black);
        for (int k = 0; k < page.lineCount; ++k) {
            p.drawText(mm.rect(3, y, 273, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       lines.at(page.firstLine + k));
            y += kLineHeight;
        }
        if (page.footer)
            drawBanner(p, mm.rect(3, page.footerTop + 2, 272, 5), footerFont, footer);
    }
    return p.end();
}

} // namespace summary_report
