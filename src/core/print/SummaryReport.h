#pragma once

#include <QDateTime>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// The printed summary of a list of summary lines: an A4 landscape page with 10 mm margins;
// a title band on the first page only, the lines in Courier New 8 pt continuing over as
// many pages as they need, and a footer line with the date and time of printing once,
// after the last line. Drawn with QPainter in millimetres on any paged device (a printer,
// or a PDF writer in tests).
namespace summary_report {

// The template's measures, in millimetres.
constexpr double kPageWidth = 297.0;
constexpr double kPageHeight = 210.0;
constexpr double kMargin = 10.0;
constexpr double kTitleBandHeight = 8.0;
constexpr double kFooterBandHeight = 8.0;
constexpr double kLineHeight = 3.3925;            // one summary line (12.822 units of 1/96 inch)
constexpr double kBandExtra = 10.0 * 25.4 / 96.0; // the lines' band is 10 units taller than its text

// Where things fall on the pages: for each page whether it carries the title and the footer,
// which lines it holds (the first index and how many) and where the footer's band starts.
struct Page
{
    bool title = false;
    int firstLine = 0;
    int lineCount = 0;
    bool footer = false;
    double footerTop = 0.0; // millimetres below the top margin, when `footer`
};
QList<Page> paginate(int lineCount);

// "Stampa eseguita in data dd/mm/yyyy alle ore hh:mm:ss"
QString footerText(const QDateTime& at);

QPageLayout pageLayout();

// Sets the device to the template's page and draws the report on it: `title` in the title
// band, `lines` in list order, the footer with clock_seam::now(). False when the device cannot
// be painted on (nothing is printed then).
bool print(QPagedPaintDevice& device, const QString& title, const QStringList& lines);

} // namespace summary_report
