// The export document for an archive of any content, read through the export grid: one
// line, every row and cell closed, 50 + 23 k + 3 pieces, the cells' own < > & escaped.
#include "core/export/ExportDocument.h"
#include "FuzzSupport.h"
#include "core/archive/CardRecord.h"
#include "core/export/ExportGridModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzing::fileInFolder("Esporta.alb");
    if (!fuzzing::writeFile(path, data, size))
        return 0;
    ExportGridModel grid;
    fuzzing::require(grid.load(path), "a readable archive loads");
    const int rows = grid.size();
    fuzzing::require(rows ==
                         (size / card::kRecordSize == 0 ? ExportGridModel::kEmptyRows : int(size / card::kRecordSize)),
                     "one row per card, or the empty rows");

    int pieces = 0;
    export_document::forEachPiece(grid, [&](QStringView) { ++pieces; });
    fuzzing::require(pieces == 50 + 23 * rows + 3, "50 + 23 k + 3 pieces");

    const QByteArray doc = export_document::document(grid);
    fuzzing::require(!doc.contains('\n') && !doc.contains('\r'), "the document is one line");
    fuzzing::require(doc.count("<tr>") == rows + 1 && doc.count("</tr>") == rows + 1, "every row closed");
    fuzzing::require(doc.count("</td>") == export_document::kColumnCount * (rows + 1), "every cell closed");
    // Outside the fixed pieces every < starts a tag of the table: the cells' own are escaped.
    const qsizetype table = doc.indexOf("<table x:str>");
    const QByteArray body = doc.mid(table);
    const qsizetype tags = body.count("<tr>") + body.count("</tr>") + body.count("<td ") + body.count("</td>") +
                           body.count("<table") + body.count("</table>") + body.count("</body>") +
                           body.count("</html>");
    fuzzing::require(body.count('<') == tags, "no < of a cell is written as it is");
    return 0;
}
