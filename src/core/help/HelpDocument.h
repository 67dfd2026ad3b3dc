#pragma once

#include <QString>

class QTextDocument;

// The help document "Guida.pdf" in the program folder, which the help window's link opens.
// It is made when the program is built, from the same topic texts the help window shows:
// an A4 title page, then one section per topic, each beginning on a new page.
namespace help_document {

QString fileName(); // "Guida.pdf"
QString path();     // in the program folder

// The document's text, laid out for printing: the title page and the sections.
void build(QTextDocument& document);

// Writes the document as a PDF file; false when the file could not be written whole.
bool write(const QString& pdfPath);

} // namespace help_document
