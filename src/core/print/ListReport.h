#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPaintDevice;

// The printed form of a compact list of album positions (mancolista, doppie, swaps): an A4
// portrait page with 15 mm margins. Every page carries a heading (the list's title, the
// album's name and the date of printing, the counts) and a footer "Pagina n di m"; the list
// runs below the heading in 10 pt, one item never split across two lines, over as many
// pages as it needs. Drawn with QPainter in millimetres on any paged device.
namespace list_report {

constexpr double kPageWidth = 210.0;
constexpr double kPageHeight = 297.0;
constexpr double kMargin = 15.0;
constexpr int kTextPointSize = 10;

struct Content
{
    QString title;  // "Mancolista", "Doppie", "Posso dare", ...
    QString album;  // the album's name
    QString counts; // one line, such as "148 figurine mancanti su 660"
    QString text;   // the compact list: items separated by ", ", paragraphs by line breaks
};

QPageLayout pageLayout();

// The lines the list's text takes on `device` at the report's width and font, items kept
// whole; an empty list gives one line "Nessuna figurina.".
QStringList lines(const QPaintDevice& device, const QString& text);

// Lines that fit under the heading of one page (the page is in millimetres, whatever the device).
int linesPerPage();

// Sets the device to the report's page and draws every page (or those chosen in the print
// dialog). False when the device cannot be painted on.
bool print(QPagedPaintDevice& device, const Content& content);

} // namespace list_report
