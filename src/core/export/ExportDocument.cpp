#include "core/export/ExportDocument.h"

#include "core/archive/Cp1252.h"
#include "core/export/SpreadsheetCells.h"
#include "core/system/FileSafety.h"
#include "core/system/Handover.h"
#include "core/system/ProgramFolder.h"
#include "core/system/Threads.h"
#include "core/text/Text.h"

#include <QSaveFile>
#include <array>
#include <exception>
#include <memory>
#include <thread>

namespace export_document {

const std::array<Column, kColumnCount>& columns()
{
    using namespace card;
    static const std::array<Column, kColumnCount> table = {{
        {Denominazione, "Nome giocatore", 250, 300, false}, {Tipologia, "Squadra", 200, 250, true},
        {Paese, "Nazionalit\u00e0", 200, 300, false},       {Serie, "Data di nascita", 180, 250, false},
        {Disegnatore, "Numero di maglia", 180, 250, false}, {Sicurezza, "Ruolo in campo", 280, 250, false},
        {Fronte, "Descrizione figurina", 380, 450, false},  {Anno, "Anno di uscita", 180, 200, false},
        {Valore, "Valore economico", 180, 250, true},       {Dimensioni, "Dimensioni", 200, 300, false},
        {Carta, "Valutazione personale", 300, 400, false},  {Rarita, "Rarit\u00e0", 200, 250, true},
        {Catalogo, "Codice figurina", 220, 300, true},      {Periodo, "Posizione in album", 280, 400, true},
        {Retro, "Descrizione retro", 380, 450, true},       {Provenienza, "Provenienza", 250, 300, true},
        {Data, "Data acquisizione", 180, 200, true},        {Stato, "Stato conservazione", 200, 250, true},
        {Luogo, "Luogo conservazione", 250, 300, true},     {Note, "Note", 350, 400, true},
        {InVendita, "In vendita", 120, 200, true},
    }};
    return table;
}

QString fileName()
{
    return QStringLiteral("Zuzavizu_Dararuza.xls");
}

QString filePath()
{
    return program_folder::file(fileName());
}

namespace {

// Everything before the header row: the html element with the Office, Excel and HTML 4.0
// namespaces, the code page, the worksheet options that Excel reads from an HTML file,
// and the opening of the table.
constexpr const char* kOpening[] = {
    ("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
     "xmlns=\"http://www.w3.org/TR/REC-html40\">"), // one piece, written on two lines
    "<head>",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
    "<!--[if gte mso 9]><xml>",
    "<x:ExcelWorkbook>",
    "<x:ExcelWorksheets>",
    "<x:ExcelWorksheet>",
    "<x:Name>Zuzavizu Dararuza</x:Name>",
    "<x:WorksheetOptions>",
    "<x:Selected/>",
    "<x:Panes>",
    "<x:Pane>",
    "<x:Number>1</x:Number>",
    "<x:ActiveRow>3</x:ActiveRow>",
    "</x:Pane>",
    "</x:Panes>",
    "<x:ProtectContents>False</x:ProtectContents>",
    "<x:ProtectObjects>False</x:ProtectObjects>",
    "<x:ProtectScenarios>False</x:ProtectScenarios>",
    "</x:WorksheetOptions>",
    "</x:ExcelWorksheet>",
    "</x:ExcelWorksheets>",
    "</x:ExcelWorkbook>",
    "</xml><![endif]-->",
    "</head>",
    "<body>",
    "<table x:str>",
};

constexpr const char* kClosing[] = {"</table>", "</body>", "</html>"};

// A data cell, and one whose text a spreadsheet would take for a formula: that one carries
// the text number format, Excel's ("@" as mso-number-format) and LibreOffice's (sdnum), so
// the cell is read as the text it is.
constexpr QLatin1StringView kCellStart("<td style=\"text-align: left;\">");
constexpr QLatin1StringView
    kTextCellStart("<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">");

// Whether a stored cell would be read as a formula; decoded only when its first byte may
// begin one.
// `text` is a stored cell already trimmed.
bool storedReadAsFormula(QByteArrayView text)
{
    if (text.isEmpty() || !QByteArrayView("=+-@").contains(text.front()))
        return false;
    return spreadsheet_cells::readAsFormula(card::fromWindows1252(text));
}

} // namespace

namespace {
// Appends the trimmed text with & < > written as character references, and a line break
// inside it (a note read from the archive can hold one) as a blank: the document is one line.
void appendCellText(QString& out, const QString& text)
{
    for (QChar c : text::trimmed(text)) {
        switch (c.unicode()) {
        case u'\r':
        case u'\n':
            out += u' ';
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
}
} // namespace

QString cellText(const QString& text)
{
    QString out;
    appendCellText(out, text);
    return out;
}

void forEachPiece(const Rows& rows, const std::function<void(QStringView piece)>& visit)
{
    for (const char* piece : kOpening)
        visit(QString::fromLatin1(piece));

    const QString tr = QStringLiteral("<tr>");
    const QString trEnd = QStringLiteral("</tr>");
    visit(tr);
    for (const Column& c : columns())
        visit(QStringLiteral("<td style=\"text-align: left; font-weight: bold;\" width=%1>%2</td>")
                  .arg(c.exportWidth)
                  .arg(QString::fromUtf8(c.header)));
    visit(trEnd);

    const QString cellEnd = QStringLiteral("</td>");
    QString cell;
    const int count = rows.size();
    for (int r = 0; r < count; ++r) {
        visit(tr);
        for (int c = 0; c < kColumnCount; ++c) {
            cell.clear();
            const QString text = rows.cell(r, c);
            cell += spreadsheet_cells::readAsFormula(text) ? kTextCellStart : kCellStart;
            appendCellText(cell, text);
            cell += cellEnd;
            visit(cell);
        }
        visit(trEnd);
    }

    for (const char* piece : kClosing)
        visit(QString::fromLatin1(piece));
}

namespace {

// The document written straight into Windows-1252 blocks of about a megabyte. A cell read
// from the archive is copied from its stored bytes, trimmed and escaped byte by byte (each
// byte is one character, and the text converter writes every byte back as itself); only a
// typed cell goes through the text converter.
// The bytes a stored cell does not keep as they are.
constexpr std::array<bool, 256> kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (const char c : {'&', '<', '>', '\r', '\n'})
        escaped[uchar(c)] = true;
    return escaped;
}();

class BlockWriter
{
public:
    static constexpr qsizetype kBlock = 1 << 20;
    static constexpr qsizetype kRowRoom = 64 * 1024; // more than a row of stored cells can take

    explicit BlockWriter(const std::function<void(const QByteArray&)>& sink)
        : m_sink(sink), m_buffer(kBlock + kRowRoom, Qt::Uninitialized), m_d(m_buffer.data())
    {}

    // Room for `n` more bytes; a block is handed on first when they would not fit.
    void reserve(qsizetype n)
    {
        if (m_d + n <= m_buffer.data() + m_buffer.size())
            return;
        flush();
        if (n > m_buffer.size()) {
            m_buffer.resize(n + kRowRoom);
            m_d = m_buffer.data();
        }
    }

    // Appends without a check: the caller reserved the room.
    void put(QByteArrayView bytes) { m_d = std::copy_n(bytes.data(), bytes.size(), m_d); }

    void append(QByteArrayView bytes)
    {
        reserve(bytes.size());
        put(bytes);
    }

    // The stored text of a cell, already trimmed: & < > as character references, CR and LF as
    // blanks. Takes at most 5 bytes per stored byte ("&amp;"). The stored bytes are
    // Windows-1252, as the document, so the runs between those five are copied as they are.
    void putStoredCell(QByteArrayView text)
    {
        char* d = m_d;
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p != end) {
            const char* run = p;
            while (p != end && !kEscaped[uchar(*p)])
                ++p;
            d = std::copy(run, p, d);
            if (p == end)
                break;
            switch (*p++) {
            case '&':
                d = std::copy_n("&amp;", 5, d);
                break;
            case '<':
                d = std::copy_n("&lt;", 4, d);
                break;
            case '>':
                d = std::copy_n("&gt;", 4, d);
                break;
            default: // CR or LF
                *d++ = ' ';
            }
        }
        m_d = d;
    }

    // Hands on what is collected once it makes a block.
    void flushIfFull()
    {
        if (m_d - m_buffer.constData() >= kBlock)
            flush();
    }

    void flush()
    {
        if (m_d != m_buffer.constData())
            m_sink(QByteArray::fromRawData(m_buffer.constData(), m_d - m_buffer.constData()));
        m_d = m_buffer.data();
    }

private:
    const std::function<void(const QByteArray&)>& m_sink;
    QByteArray m_buffer;
    char* m_d;
};

// The data rows first to end - 1.
void writeRows(const Rows& rows, int first, int end, BlockWriter& out)
{
    const QByteArrayView cellStart(kCellStart.data(), kCellStart.size());
    const QByteArrayView textCellStart(kTextCellStart.data(), kTextCellStart.size());
    constexpr QByteArrayView cellEnd("</td>");

    std::array<QByteArrayView, kColumnCount> stored;
    for (int r = first; r < end; ++r) {
        const bool fromArchive = rows.storedRow(r, stored);
        out.reserve(BlockWriter::kRowRoom);
        out.put("<tr>");
        for (int c = 0; c < kColumnCount; ++c) {
            if (fromArchive && !stored[c].isNull()) {
                const QByteArrayView text = cp1252::trimmed(stored[c]);
                out.put(storedReadAsFormula(text) ? textCellStart : cellStart);
                out.putStoredCell(text);
                out.put(cellEnd);
            } else {
                const QString text = rows.cell(r, c);
                out.append(spreadsheet_cells::readAsFormula(text) ? textCellStart : cellStart);
                out.append(card::toWindows1252(cellText(text)));
                out.append(cellEnd);
                out.reserve(BlockWriter::kRowRoom); // the room the rest of the row may take
            }
        }
        out.append("</tr>");
        out.flushIfFull();
    }
}

// The rows of a long document are made in pieces by two threads at once: the calling thread
// makes the even pieces and hands every block on in order, the second thread the odd ones,
// whose blocks wait in a handover for their turn. At most a few blocks wait, and their buffers
// come back to be filled again, so the memory the document takes stays a few megabytes however
// long it is.
constexpr int kPieceRows = 2048;
constexpr int kTwoThreadsFrom = 2 * kPieceRows;
constexpr size_t kBlocksWaiting = 6;

// A block of the second thread's piece, or the end of that piece.
struct PieceBlock
{
    QByteArray bytes;
    bool pieceEnd = false;
};

void writeDocument(const Rows& rows, const std::function<void(const QByteArray&)>& sink)
{
    // Everything up to the first data row, and the end, in Windows-1252 once.
    static const QByteArray head = [] {
        QString text;
        for (const char* piece : kOpening)
            text += QLatin1String(piece);
        text += QStringLiteral("<tr>");
        for (const Column& c : columns())
            text += QStringLiteral("<td style=\"text-align: left; font-weight: bold;\" width=%1>%2</td>")
                        .arg(c.exportWidth)
                        .arg(QString::fromUtf8(c.header));
        text += QStringLiteral("</tr>");
        return card::toWindows1252(text);
    }();
    static const QByteArray tail = [] {
        QByteArray text;
        for (const char* piece : kClosing)
            text += piece;
        return text;
    }();

    BlockWriter out(sink);
    out.append(head);
    const int count = rows.size();
    if (count < kTwoThreadsFrom || !threads::secondThreadWorthIt()) {
        writeRows(rows, 0, count, out);
    } else {
        const int pieces = (count + kPieceRows - 1) / kPieceRows;
        const auto piece = [&](int p, BlockWriter& into) {
            writeRows(rows, p * kPieceRows, std::min(count, (p + 1) * kPieceRows), into);
        };
        Handover<PieceBlock> odd(kBlocksWaiting);
        std::exception_ptr secondFailed;
        // Declared after the handover, so that it is joined before the handover goes.
        std::jthread second([&] {
            struct Abandoned
            {};
            const auto give = [&](QByteArrayView bytes, bool pieceEnd) {
                std::unique_ptr<PieceBlock> block = odd.spare();
                block->bytes.resize(0); // its buffer kept, to be filled again
                block->bytes.append(bytes);
                block->pieceEnd = pieceEnd;
                if (!odd.give(std::move(block)))
                    throw Abandoned{};
            };
            try {
                const std::function<void(const QByteArray&)> hand = [&](const QByteArray& b) { give(b, false); };
                for (int p = 1; p < pieces; p += 2) {
                    BlockWriter own(hand);
                    piece(p, own);
                    own.flush();
                    give({}, true);
                }
            } catch (const Abandoned&) {
            } catch (...) {
                secondFailed = std::current_exception();
            }
            odd.end();
        });
        // However this thread leaves (a sink that throws), the second thread is not left waiting.
        struct Release
        {
            Handover<PieceBlock>& handover;
            ~Release() { handover.abandon(); }
        } release{odd};
        for (int p = 0; p < pieces; ++p) {
            if (p % 2 == 0) {
                piece(p, out);
                continue;
            }
            out.flush();
            for (;;) {
                std::unique_ptr<PieceBlock> block = odd.take();
                if (!block) // the second thread ended before its piece: it failed
                    std::rethrow_exception(secondFailed);
                const bool end = block->pieceEnd;
                if (!end)
                    sink(block->bytes);
                odd.giveBack(std::move(block));
                if (end)
                    break;
            }
        }
    }
    out.append(tail);
    out.flush();
}

} // namespace

QByteArray document(const Rows& rows)
{
    QByteArray out;
    writeDocument(rows, [&](const QByteArray& block) { out += block; });
    return out;
}

bool writeFile(const QString& path, const Rows& rows, QString* error)
{
    QSaveFile file(path);
    auto failed = [&] {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    QString refusal;
    if (!file_safety::openForReplacing(file, &refusal)) { // a link in its place is refused
        if (error)
            *error = refusal;
        return false;
    }
    // What is written is handed to the disk every few megabytes, so that the disk works while
    // the rest of the document is made instead of all at the sync below.
    constexpr qint64 kWriteBackEvery = qint64(8) << 20;
    qint64 written = 0;
    qint64 handedToDisk = 0;
    bool ok = true;
    writeDocument(rows, [&](const QByteArray& block) {
        if (ok && file.write(block) != block.size())
            ok = false;
        written += block.size();
        if (ok && written - handedToDisk >= kWriteBackEvery && file.flush()) {
            file_safety::startWriteBack(file, handedToDisk, written - handedToDisk);
            handedToDisk = written;
        }
    });
    if (!ok)
        return failed();
    // QSaveFile::commit() does not see a short write of the last buffered bytes (a full disk)
    // nor a failed sync; file_safety::commit checks both before the file replaces the old one.
    return file_safety::commit(file, error);
}

} // namespace export_document
