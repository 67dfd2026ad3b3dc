/*
 * Lays out a compact list of album positions as an A4 portrait report and paints it page by page
 * on a paged device. lines() wraps the list's text into report lines at the device's resolution,
 * linesPerPage() says how many fit under the heading, and print() slices the lines into pages of
 * that size. print() also repeats the heading and numbered footer on each page it draws. All
 * positions are in millimetres from the top left of the area inside the margins, turned into
 * device units by Millimetres.
 */
#include "core/print/ListReport.h"

#include "core/print/Millimetres.h"
#include "core/system/Clock.h"
#include "core/values/ProcessFormats.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace list_report {

namespace {

// 210 − 2×15 = 180 mm across and 297 − 2×15 = 267 mm down inside the margins.
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kContentHeight = kPageHeight - 2 * kMargin;
constexpr double kHeadingHeight = 26.0; // title, album and date, counts, and a rule under them
constexpr double kFooterHeight = 8.0;
constexpr double kLineSpacing = 1.35; // line height over the font's size
constexpr QRgb kNavy = 0xFF1F3F66;

// The report's only typeface, at whole point sizes; the SansSerif hint picks a similar font when
// Verdana is absent.
QFont reportFont(int pointSize, bool bold)
{
    QFont f(QStringLiteral("Verdana"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

// Height of one list line in millimetres: 10 pt × 1.35 = 13.5 pt, × 25.4 / 72 ≈ 4.76 mm.
double lineHeightMm()
{
    return kTextPointSize * kLineSpacing * 25.4 / 72.0;
}

} // namespace

QPageLayout pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(kMargin, kMargin, kMargin, kMargin),
                       QPageLayout::Millimeter);
}

// Wraps greedily, paragraph by paragraph, measuring with the same font and device the painting
// uses, so the count of lines matches what print() draws.
QStringList lines(const QPaintDevice& device, const QString& text)
{
    const QFontMetricsF metrics(reportFont(kTextPointSize, false), &device);
    // The 180 mm content width in device pixels; at 300 dpi that is about 2126.
    const double width = kContentWidth * device.logicalDpiX() / 25.4;
    QStringList out;
    for (const QString& paragraph : text.split(u'\n')) {
        const QString trimmed = paragraph.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Items are joined by ", " and stay whole: "12 x2" never loses its count to the next line.
        const QStringList items = trimmed.split(QStringLiteral(", "));
        QString line;
        for (qsizetype i = 0; i < items.size(); ++i) {
            // Every item but the paragraph's last keeps its comma; the separator's space is put
            // back when pieces are joined, so "1, 2, 3" becomes "1," "2," "3".
            const QString piece = items.at(i) + (i + 1 < items.size() ? QStringLiteral(",") : QString());
            const QString longer = line.isEmpty() ? piece : line + u' ' + piece;
            // A piece only moves to a new line when the line already holds something, so a piece
            // wider than the page still stands alone on its own line.
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                out.append(line);
                line = piece;
            } else {
                line = longer;
            }
        }
        if (!line.isEmpty())
            out.append(line);
    }
    // Also reached when the text holds only blank lines.
    if (out.isEmpty())
        out.append(QStringLiteral("Nessuna figurina."));
    return out;
}

int linesPerPage()
{
    // (267 − 26 − 8) / 4.7625 ≈ 48.9, so 48 lines a page; never fewer than 1, which keeps the
    // division in print() safe.
    return std::max(1, int(std::floor((kContentHeight - kHeadingHeight - kFooterHeight) / lineHeightMm())));
}

bool print(QPagedPaintDevice& device, const Content& content)
{
    device.setPageLayout(pageLayout());
    const QStringList all = lines(device, content.text);
    const int perPage = linesPerPage();
    // Rounds up: 100 lines at 48 a page gives (100 + 47) / 48 = 3 pages.
    const int pageCount = int((all.size() + perPage - 1) / perPage);
    const QPageRanges chosen = device.pageRanges();
    // QPageRanges counts pages from 1, hence i + 1; an empty selection means every page.
    const auto isChosen = [&](int i) { return chosen.isEmpty() || chosen.contains(i + 1); };

    QPainter p;
    if (!p.begin(&device))
        return false;
    const Millimetres mm(device);
    const QFont titleFont = reportFont(15, true);
    const QFont headFont = reportFont(10, false);
    const QFont countFont = reportFont(10, true);
    const QFont textFont = reportFont(kTextPointSize, false);
    const QFont footFont = reportFont(8, false);
    const QString printed = QStringLiteral("Album \"%1\" - stampa del %2")
                                .arg(content.album, process_formats::shortDate(clock_seam::now().date()));
    const double lineHeight = lineHeightMm();

    bool first = true;
    for (int page = 0; page < pageCount; ++page) {
        if (!isChosen(page))
            continue;
        // std::exchange returns the old flag, so a new sheet starts before every drawn page except
        // the first, even when the first chosen page is not page 1.
        if (!std::exchange(first, false))
            device.newPage();
        p.setPen(QColor::fromRgba(kNavy));
        p.setFont(titleFont);
        p.drawText(mm.rect(0, 0, kContentWidth, 9), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   content.title);
        p.setFont(headFont);
        p.drawText(mm.rect(0, 10, kContentWidth, 6), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, printed);
        p.setFont(countFont);
        p.drawText(mm.rect(0, 16, kContentWidth, 6), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   content.counts);
        // A 0.4 mm rule at 23.5 mm, under the counts line that ends at 22 mm and above the list
        // that starts at 26 mm.
        p.fillRect(mm.rect(0, 23.5, kContentWidth, 0.4), QColor::fromRgba(kNavy));

        p.setPen(Qt::black);
        p.setFont(textFont);
        double y = kHeadingHeight;
        // Page `page` holds lines page × perPage up to, but not including, the next page's first,
        // cut at the list's end on the last page.
        for (int k = page * perPage; k < std::min<int>(int(all.size()), (page + 1) * perPage); ++k) {
            p.drawText(mm.rect(0, y, kContentWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       all.at(k));
            y += lineHeight;
        }
        p.setPen(QColor::fromRgba(kNavy));
        p.setFont(footFont);
        // The footer sits in the last 6 mm of the 8 mm footer band: from 261 mm to 267 mm.
        p.drawText(mm.rect(0, kContentHeight - kFooterHeight + 2, kContentWidth, kFooterHeight - 2),
                   Qt::AlignCenter | Qt::TextSingleLine,
                   QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(pageCount));
    }
    return p.end();
}

} // namespace list_report
