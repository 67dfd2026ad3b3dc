#include "core/formats/XmlPart.h"

#include "core/formats/XmlScanner.h"
#include "core/formats/ZipContainer.h"

#include "core/system/Handover.h"
#include "core/system/Threads.h"

#include <atomic>
#include <cstring>
#include <expat.h>
#include <thread>

namespace {

// Pieces unpacked ahead of the parsing: enough to keep both threads busy, few enough to
// cost little memory.
constexpr size_t kPiecesInFlight = 4;

// What is wrong with the XML, in the words of the program's messages; expat's own English
// text for the faults a damaged spreadsheet seldom has.
QString faultText(XML_Error code)
{
    switch (code) {
    case XML_ERROR_NO_MEMORY:
        return QStringLiteral("memoria esaurita");
    case XML_ERROR_SYNTAX:
        return QStringLiteral("errore di sintassi");
    case XML_ERROR_NO_ELEMENTS:
        return QStringLiteral("nessun elemento");
    case XML_ERROR_INVALID_TOKEN:
        return QStringLiteral("testo non ben formato");
    case XML_ERROR_UNCLOSED_TOKEN:
        return QStringLiteral("elemento interrotto");
    case XML_ERROR_PARTIAL_CHAR:
        return QStringLiteral("carattere incompleto");
    case XML_ERROR_TAG_MISMATCH:
        return QStringLiteral("un elemento chiuso da un altro");
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
        return QStringLiteral("attributo ripetuto");
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
        return QStringLiteral("testo dopo la fine del documento");
    case XML_ERROR_UNDEFINED_ENTITY:
        return QStringLiteral("entit\u00E0 non definita");
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING:
        return QStringLiteral("codifica dei caratteri sconosciuta o errata");
    case XML_ERROR_UNBOUND_PREFIX:
        return QStringLiteral("prefisso di uno spazio dei nomi non dichiarato");
    default:
        return QString::fromUtf8(XML_ErrorString(code));
    }
}

// The error of a part that is not well formed XML, or declares entities, where the reading stopped.
QString faultReport(XML_Error code, unsigned long line, const QString& name, bool entities)
{
    const QString reason = entities ? QStringLiteral("dichiara delle entit\u00E0, che un foglio di calcolo non usa")
                                    : faultText(code);
    return QStringLiteral("%1 danneggiato (riga %2: %3)").arg(name).arg(qulonglong(line)).arg(reason);
}

// ZipContainer::readPieces with the part unpacking on a thread of its own while this one hands
// each piece to `take`, at most kPiecesInFlight pieces ahead.
template <typename Take>
bool readPiecesAside(const ZipContainer& zip, const QString& name, Take& take, QString* error)
{
    struct Piece
    {
        QByteArray bytes;
        qint64 claimed = -1;
    };
    Handover<Piece> pieces(kPiecesInFlight);
    std::atomic<bool> abandoned = false;
    QString unpackError;
    bool read = false;
    std::jthread unpacker([&] {
        read = zip.readPieces(
            name,
            [&](QByteArrayView bytes, qint64 claimed) {
                std::unique_ptr<Piece> piece = pieces.spare();
                piece->bytes.resize(0);
                piece->bytes.append(bytes);
                piece->claimed = claimed;
                pieces.give(std::move(piece));
                return !abandoned.load(std::memory_order_relaxed);
            },
            &unpackError);
        pieces.end();
    });
    while (std::unique_ptr<Piece> piece = pieces.take()) {
        if (!take(piece->bytes, piece->claimed))
            abandoned.store(true, std::memory_order_relaxed);
        pieces.giveBack(std::move(piece));
    }
    unpacker.join();
    if (!read && error)
        *error = unpackError;
    return read;
}

} // namespace

XmlPart::XmlPart() = default;

XmlPart::~XmlPart() = default;

void XmlPart::characters(const char*, int) {}

void XmlPart::progress(qint64, qint64) {}

void XmlPart::stop(bool abandon)
{
    m_stopped = true;
    m_abandoned = m_abandoned || abandon;
    if (m_parser)
        XML_StopParser(m_parser, XML_FALSE);
    if (m_scanner)
        m_scanner->stop();
}

unsigned long XmlPart::currentLine() const
{
    return m_parser ? XML_GetCurrentLineNumber(m_parser) : m_scanner ? m_scanner->line() : 0;
}

void XmlPart::refuse(const QString& reason)
{
    if (m_refusal.isEmpty())
        m_refusal = reason;
    stop(true);
}

void XmlPart::onStart(void* self, const char* name, const char** attributes)
{
    onOpen(self, name, xml_part::localName(name), attributes);
}

void XmlPart::onEnd(void* self, const char* name)
{
    onClose(self, name, xml_part::localName(name));
}

void XmlPart::onOpen(void* self, const char* name, const char* local, const char** attributes)
{
    XmlPart* part = static_cast<XmlPart*>(self);
    if (++part->m_depth > kMaxDepth) {
        part->refuse(QStringLiteral("%1: elementi annidati oltre %2 livelli (riga %3), che nessun foglio di calcolo "
                                    "scrive")
                         .arg(part->m_name)
                         .arg(kMaxDepth)
                         .arg(qulonglong(part->currentLine())));
        return;
    }
    part->startElement(name, local, attributes);
}

void XmlPart::onClose(void* self, const char* name, const char* local)
{
    XmlPart* part = static_cast<XmlPart*>(self);
    --part->m_depth;
    part->endElement(name, local);
}

void XmlPart::onCharacters(void* self, const char* text, int length)
{
    static_cast<XmlPart*>(self)->characters(text, length);
}

void XmlPart::onEntity(void* self, const char*, int, const char*, int, const char*, const char*, const char*,
                       const char*)
{
    XmlPart* part = static_cast<XmlPart*>(self);
    part->m_entities = true;
    XML_StopParser(part->m_parser, XML_FALSE);
}

bool XmlPart::parse(const ZipContainer& zip, const QString& name, QString* error)
{
    // The part is read by the scanner; expat takes it over from its first byte when it declares
    // a document type or an encoding other than UTF-8.
    XmlScanner scanner(kSeparator, this, onOpen, onClose, onCharacters);
    struct Parser
    {
        XML_Parser p = nullptr;
        ~Parser()
        {
            if (p)
                XML_ParserFree(p);
        }
    } parser;
    m_scanner = &scanner;
    m_parser = nullptr;
    m_stopped = m_abandoned = m_entities = false;
    m_refusal.clear();
    m_depth = 0;
    m_name = name;

    bool fault = false; // the XML is not well formed, or declares entities
    XML_Error code = XML_ERROR_NONE;
    unsigned long line = 0;
    qint64 done = 0;
    const auto tokenTooLong = [&](unsigned long at) {
        refuse(QStringLiteral("%1: un elemento o un commento di pi\u00F9 di 1 MB (riga %2), che nessun foglio di "
                              "calcolo scrive")
                   .arg(name)
                   .arg(qulonglong(at)));
    };
    const auto feedExpat = [&](const char* bytes, int size, bool last) {
        if (XML_Parse(parser.p, bytes, size, last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR) {
            fault = m_entities || XML_GetErrorCode(parser.p) != XML_ERROR_ABORTED;
            code = XML_GetErrorCode(parser.p);
            line = XML_GetCurrentLineNumber(parser.p);
            return false;
        }
        return true;
    };
    const auto handOver = [&](bool last) {
        parser.p = XML_ParserCreateNS(nullptr, kSeparator);
        if (!parser.p) {
            refuse(QStringLiteral("%1: memoria insufficiente").arg(name));
            return;
        }
        m_scanner = nullptr;
        m_parser = parser.p;
        XML_SetUserData(parser.p, this);
        XML_SetElementHandler(parser.p, onStart, onEnd);
        XML_SetCharacterDataHandler(parser.p, onCharacters);
        XML_SetEntityDeclHandler(parser.p, onEntity);
        // Never empty: the scanner hands over on bytes it has seen.
        const std::string& prolog = scanner.prolog();
        for (size_t at = 0; at < prolog.size(); at += size_t(ZipContainer::kPieceSize)) {
            const size_t size = std::min(prolog.size() - at, size_t(ZipContainer::kPieceSize));
            const bool end = last && at + size == prolog.size();
            if (!feedExpat(prolog.data() + at, int(size), end) || m_stopped)
                return;
        }
    };
    const auto feed = [&](const char* bytes, int size, bool last) {
        if (m_parser) {
            if (!feedExpat(bytes, size, last))
                return;
            // What expat holds back unparsed after a piece is the start of a token it has not
            // seen whole: past kMaxToken bytes the part is refused before it is read again.
            const XML_Index at = XML_GetCurrentByteIndex(parser.p);
            if (!last && !m_stopped && at >= 0 && done + size - at > kMaxToken)
                tokenTooLong(XML_GetCurrentLineNumber(parser.p));
            return;
        }
        switch (scanner.feed(bytes, size_t(size), last)) {
        case XmlScanner::Outcome::Fault:
            fault = true;
            code = scanner.fault();
            line = scanner.faultLine();
            return;
        case XmlScanner::Outcome::HandOver:
            handOver(last);
            return;
        default:
            if (!last && !m_stopped && qint64(scanner.heldBack()) > kMaxToken)
                tokenTooLong(scanner.line());
            return;
        }
    };
    // After a fault or a stop the rest of the part is still unpacked, unless the reader
    // abandons it: a damaged container is named before the XML it spoils, and the checksum
    // covers the whole part.
    const auto take = [&](QByteArrayView piece, qint64 claimed) {
        if (!fault && !m_stopped) {
            feed(piece.data(), int(piece.size()), false);
            done += piece.size();
            progress(done, claimed);
        }
        return !m_abandoned;
    };
    const bool read = threads::secondThreadWorthIt() ? readPiecesAside(zip, name, take, error)
                                                     : zip.readPieces(name, take, error);
    if (read && m_refusal.isEmpty() && !fault && !m_stopped)
        feed(nullptr, 0, true);
    m_parser = nullptr;
    m_scanner = nullptr;
    if (!read)
        return false;
    if (!m_refusal.isEmpty()) {
        if (error)
            *error = m_refusal;
        return false;
    }
    if (fault && error)
        *error = faultReport(code, line, name, m_entities);
    return !fault;
}

namespace xml_part {

const char* localName(const char* name)
{
    const char* separator = std::strrchr(name, XmlPart::kSeparator);
    return separator ? separator + 1 : name;
}

const char* attribute(const char** attributes, const char* name)
{
    for (const char** a = attributes; *a; a += 2) {
        if (std::strcmp(*a, name) == 0)
            return a[1];
    }
    return nullptr;
}

const char* namespacedAttribute(const char** attributes, const char* local)
{
    for (const char** a = attributes; *a; a += 2) {
        const char* separator = std::strrchr(*a, XmlPart::kSeparator);
        if (separator && std::strcmp(separator + 1, local) == 0)
            return a[1];
    }
    return nullptr;
}

} // namespace xml_part
