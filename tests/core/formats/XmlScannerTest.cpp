// The XML scanner gives expat's events (with namespaces) for every document expat reads, fed
// whole, cut in two at every byte and fed a byte at a time, and refuses what expat refuses.
#include "core/formats/XmlPart.h"
#include "core/formats/XmlScanner.h"
#include "support/TestRegistry.h"
#include "support/XmlEvents.h"

#include <QTest>
#include <expat.h>
#include <string>

namespace {

using xml_events::Log;
using xml_events::byExpat;
using xml_events::ExpatReading;

// What one run of the scanner ended with: the outcome of the last feed, the scanner's fault and
// its line, and the events the log wrote, which are compared with expat's reading of the same
// document.
struct ScannerReading
{
    // Stays Going only until the first feed; byScanner always feeds at least once, so a reading it
    // returns holds the outcome of the last piece fed.
    XmlScanner::Outcome outcome = XmlScanner::Outcome::Going;
    XML_Error fault = XML_ERROR_NONE;
    // Filled from faultLine() whatever the outcome; refusesWhatExpatRefuses compares it with the
    // line the row expects.
    unsigned long line = 0;
    // The events as text, compared byte for byte with the log of the expat reading.
    std::string log;
};

// The document fed in pieces that end at `cuts` (offsets, rising), the last piece marked last.
ScannerReading byScanner(const QByteArray& document, const std::vector<qsizetype>& cuts)
{
    // Log gathers the events; the scanner hands &log to each of Log's three static callbacks.
    Log log;
    XmlScanner scanner(XmlPart::kSeparator, &log, Log::open, Log::close, Log::characters);
    ScannerReading reading;
    qsizetype from = 0;
    // Runs cuts.size() + 1 times: one piece up to each cut, then one from the last cut to the end.
    // For a 10-byte document and cuts {4}, the pieces are [0,4) and [4,10), and only the second is
    // marked last. A cut at 0 or at the size gives an empty first or last piece, and that empty
    // piece is fed as well.
    for (size_t i = 0; i <= cuts.size(); ++i) {
        const qsizetype to = i < cuts.size() ? cuts[i] : document.size();
        // The last flag is true only for the final piece, so the scanner learns that input has
        // ended only there.
        reading.outcome = scanner.feed(document.constData() + from, size_t(to - from), i == cuts.size());
        from = to;
        // Any outcome but Going ends the run, and later pieces are never fed.
        if (reading.outcome != XmlScanner::Outcome::Going)
            break;
    }
    // Fault and line are read whatever the outcome, so failure messages can show them.
    reading.fault = scanner.fault();
    reading.line = scanner.faultLine();
    reading.log = log.text;
    return reading;
}

// Namespace name shared by the first two rows: as the default namespace in one and bound to a
// prefix in the other.
const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

} // namespace

class XmlScannerTest : public QObject
{
    Q_OBJECT

private slots:
    // Documents expat reads: the scanner's events are expat's, wherever the pieces are cut.
    void givesExpatsEvents_data()
    {
        // One column: the document, which expat must read without error.
        QTest::addColumn<QByteArray>("document");
        // An XML declaration ended by CRLF, a default namespace and two prefixes, a prefixed
        // attribute, and text with blanks at its ends and an entity reference.
        const QByteArray sheet = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                            "<worksheet xmlns=\"") +
                                 kMain +
                                 "\" xmlns:r=\"urn:r\" xmlns:x14ac=\"urn:x14ac\">"
                                 "<sheetData><row r=\"1\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" t=\"inlineStr\">"
                                 "<is><t xml:space=\"preserve\"> Rivera &amp; Mazzola </t></is></c>"
                                 "<c r=\"B1\" s=\"3\"><v>1969</v></c></row></sheetData></worksheet>";
        QTest::newRow("a sheet as Excel writes it") << sheet;
        QTest::newRow("prefixes on every element")
            << QByteArray("<x:worksheet xmlns:x=\"") + kMain +
                   "\"><x:sheetData><x:row><x:c t='s'><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>";
        // The five predefined entities, plus decimal and hex character references, including ones
        // above the Basic Multilingual Plane, in a value and in text.
        QTest::newRow("references") << QByteArray("<a t=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x20AC;&#x1F600;\">"
                                                  "&lt;b&gt; &#233;&#xe8; &#x10FFFF; &quot;x&apos;</a>");
        // Two-, three- and four-byte UTF-8 sequences in element names, attribute names, values and
        // text, so cuts fall inside multibyte characters.
        QTest::newRow("UTF-8 of every length")
            << QByteArray("<n\xC3\xA0me \xC3\xA9t\xC3\xA0=\"\xE2\x82\xAC \xF0\x9F\x98\x80\">"
                          "\xC3\xA0\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD</n\xC3\xA0me>");
        // CR, LF and CRLF in an attribute value, in text and after the root, so some cut falls
        // between a CR and its LF.
        QTest::newRow("line breaks") << QByteArray("<a x=\"1\r\n2\t3\n4\r5\">a\r\nb\rc\nd\r\r\n</a>\r\n");
        // Bracket runs that do not close the section, a close with extra brackets before it, an
        // empty section and one holding only CRLF.
        QTest::newRow("CDATA") << QByteArray("<a><![CDATA[<b>&amp;]] ]>]]]]><![CDATA[]]>x<![CDATA[\r\n]]></a>");
        QTest::newRow("comments and instructions")
            << QByteArray("<!-- prima -->\n<?pi dati?><a><!----><!-- - --><?x?>t<?y z?></a><!-- dopo --><?z?>\n");
        // A byte order mark before the declaration.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<?xml version='1.0'?><a/>");
        // xmlns="" takes the default namespace away for b and c; d, a sibling of b, is back in
        // urn:a.
        QTest::newRow("default namespace taken back")
            << QByteArray("<a xmlns=\"urn:a\"><b xmlns=\"\"><c/></b><d/></a>");
        // The inner b rebinds p for itself only; its sibling c reads p:x in urn:1 again.
        QTest::newRow("prefix bound again below")
            << QByteArray("<p:a xmlns:p=\"urn:1\"><p:b xmlns:p=\"urn:2\" p:x=\"1\"/><p:c p:x=\"2\"/></p:a>");
        // p:x, q:x and x have the same local name but different namespaces, so none is a
        // duplicate.
        QTest::newRow("same local name, two namespaces")
            << QByteArray("<a xmlns:p=\"urn:1\" xmlns:q=\"urn:2\" p:x=\"1\" q:x=\"2\" x=\"3\"/>");
        QTest::newRow("blanks inside tags") << QByteArray("<a\n  x = '1'\tz\r\n=\"2\"  ></a\n>");
        // A '>' is allowed in a value and in text, and "]>" or "]]&gt;" in text does not end
        // anything.
        QTest::newRow("a greater-than in text and values") << QByteArray("<a x=\">\">]>]]&gt;]></a>");
        QTest::newRow("many attributes")
            << QByteArray("<a a1='1' a2='2' a3='3' a4='4' a5='5' a6='6' a7='7' a8='8' a9='9' a10='10'/>");
        // An empty value and an element with no content.
        QTest::newRow("empty value and text") << QByteArray("<a x=''><b></b></a>");
        // The xml prefix may be declared only with its own fixed name.
        QTest::newRow("xml prefix declared as it is")
            << QByteArray("<a xmlns:xml=\"http://www.w3.org/XML/1998/namespace\" xml:lang=\"it\"/>");
        QTest::newRow("names with dots, dashes and digits") << QByteArray("<a.b-c_1 _x.y='1'/>");
        // Siblings are read against the names of the one before them at their depth.
        QTest::newRow("siblings written alike and not")
            << QByteArray("<r><c r='1' t='s'/><c r='2' t='s'><v>1</v></c><cc r='3' t='s'/><c r='4'/><c r='5' t='s' s='1'/>"
                          "<c/><c r='6' tt='x'/><c t='7'/><c rr='8' t='s'/><c r='9'/></r>");
        // Forty attributes, a1='1' through a40='40', shared by three siblings below.
        QByteArray many;
        for (int i = 1; i <= 40; ++i)
            many += " a" + QByteArray::number(i) + "='" + QByteArray::number(i) + "'";
        // A 201-character name, used bare and with the p prefix.
        const QByteArray longName = "n" + QByteArray(200, 'x');
        QTest::newRow("siblings with more attributes than a depth keeps, and long names")
            << "<r xmlns:p='urn:1'><a" + many + " p:x='1'/><a" + many + " p:x='2'/><a " + longName + "='1' p:" +
                   longName + "='2'/><a " + longName + "='3' p:" + longName + "='4'/><a" + many + "/></r>";
        // The third p:c rebinds p to urn:3, so the same written names mean another namespace; the
        // fourth is back under urn:1, and q:c changes only the prefix of the element.
        QTest::newRow("siblings alike under other bindings")
            << QByteArray("<r xmlns:p='urn:1' xmlns:q='urn:2'><p:c p:x='1' q:x='2'/><p:c p:x='3' q:x='4'/>"
                          "<p:c xmlns:p='urn:3' p:x='5' q:x='6'/><p:c p:x='7' q:x='8'/><q:c p:x='9' q:x='0'/></r>");
    }

    void givesExpatsEvents()
    {
        QFETCH(QByteArray, document);
        // The reference reading, with expat given the whole document at once.
        const ExpatReading expat = byExpat(document.constData(), size_t(document.size()));
        // If expat refuses a row, the row is wrong, not the scanner; the message gives expat's
        // reason.
        QVERIFY2(expat.read, XML_ErrorString(expat.fault));
        // Every way of feeding: the whole document, one cut at each offset from 0 to the size, and
        // a cut between every two bytes. A 5-byte document gives {}, {0} … {5} and {1,2,3,4}:
        // eight feeds.
        std::vector<std::vector<qsizetype>> feeds{{}};
        for (qsizetype cut = 0; cut <= document.size(); ++cut)
            feeds.push_back({cut});
        std::vector<qsizetype> bytes;
        // Offsets 1 to size−1, so each byte is a piece of its own and no piece is empty.
        for (qsizetype cut = 1; cut < document.size(); ++cut)
            bytes.push_back(cut);
        feeds.push_back(bytes);
        for (const std::vector<qsizetype>& cuts : feeds) {
            const ScannerReading scanner = byScanner(document, cuts);
            // The label names the feed in the failure message.
            const QByteArray where = cuts.size() == 1 ? "cut at " + QByteArray::number(cuts[0])
                                     : cuts.empty()   ? QByteArray("whole")
                                                      : QByteArray("a byte at a time");
            QVERIFY2(scanner.outcome == XmlScanner::Outcome::Finished,
                     where + ": " + XML_ErrorString(scanner.fault) + " at line " + QByteArray::number(qulonglong(scanner.line)));
            // The events must match expat's exactly, as text.
            QCOMPARE(QByteArray::fromStdString(scanner.log), QByteArray::fromStdString(expat.log));
        }
    }

    // Tokens longer than the bite a held token is finished with, cut by pieces of several sizes.
    void longTokensAcrossPieces()
    {
        // An attribute value far longer than any piece, with a reference and CRLF inside it, then
        // a long comment, long text, a character reference and a "]]" that is not followed by '>'.
        QByteArray document = "<a x=\"" + QByteArray(100000, 'v') + "&amp;\r\n" + QByteArray(3000, 'w') + "\">";
        document += "<!--" + QByteArray(20000, 'c') + "-->" + QByteArray(50000, 't') + "&#233;]]" + "<b/></a>";
        const ExpatReading expat = byExpat(document.constData(), size_t(document.size()));
        QVERIFY(expat.read);
        // Piece sizes from 1000 bytes up to 130000. The document is about 173000 bytes, so the
        // largest size leaves only two pieces.
        for (const qsizetype step : {1000, 4095, 5000, 40000, 130000}) {
            std::vector<qsizetype> cuts;
            // Cuts at each multiple of the step below the size; the last piece holds the rest.
            for (qsizetype at = step; at < document.size(); at += step)
                cuts.push_back(at);
            const ScannerReading scanner = byScanner(document, cuts);
            QVERIFY2(scanner.outcome == XmlScanner::Outcome::Finished, "pieces of " + QByteArray::number(step));
            QCOMPARE(QByteArray::fromStdString(scanner.log), QByteArray::fromStdString(expat.log));
        }
    }

    // Documents expat refuses: the scanner refuses them as well, with expat's reason, at the
    // line expat names, however they are cut.
    void refusesWhatExpatRefuses_data()
    {
        QTest::addColumn<QByteArray>("document");
        // The fault and line expected from the scanner; the fault must also be expat's own.
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("line");
        QTest::newRow("nothing") << QByteArray() << int(XML_ERROR_NO_ELEMENTS) << 1;
        QTest::newRow("blanks only") << QByteArray(" \n ") << int(XML_ERROR_NO_ELEMENTS) << 2;
        // An unclosed root is reported as no element, at the line where the input ends.
        QTest::newRow("element left open") << QByteArray("<a>\n<b></b>") << int(XML_ERROR_NO_ELEMENTS) << 2;
        QTest::newRow("text before the root") << QByteArray("x<a/>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("text after the root") << QByteArray("<a/>\nx") << int(XML_ERROR_JUNK_AFTER_DOC_ELEMENT) << 2;
        QTest::newRow("two roots") << QByteArray("<a/><b/>") << int(XML_ERROR_JUNK_AFTER_DOC_ELEMENT) << 1;
        QTest::newRow("closed by another") << QByteArray("<a>\n\n<b></a></b>") << int(XML_ERROR_TAG_MISMATCH) << 3;
        // Both prefixes are bound to the same namespace, yet the end tag must repeat the start
        // tag's written name.
        QTest::newRow("prefix differs at the end")
            << QByteArray("<p:a xmlns:p='u' xmlns:q='u'></q:a>") << int(XML_ERROR_TAG_MISMATCH) << 1;
        QTest::newRow("unfinished tag") << QByteArray("<a") << int(XML_ERROR_UNCLOSED_TOKEN) << 1;
        QTest::newRow("attribute twice") << QByteArray("<a b='1' b='2'/>") << int(XML_ERROR_DUPLICATE_ATTRIBUTE) << 1;
        // The duplicate comes after siblings with other attribute names, which must not hide it.
        QTest::newRow("attribute twice after siblings with other names")
            << QByteArray("<r><c p='1' q='2'/><c q='1'/><c q='1' q='2'/></r>") << int(XML_ERROR_DUPLICATE_ATTRIBUTE) << 1;
        // "<r><a" followed by a1 to a35, all ='1'. In the row, mid(5) drops those first five
        // characters, so the second a carries the same 35 attributes and then a34 again, as 36 in
        // all.
        QByteArray beyond = "<r><a";
        for (int i = 1; i <= 35; ++i)
            beyond += " a" + QByteArray::number(i) + "='1'";
        QTest::newRow("attribute twice past what a depth keeps")
            << beyond + "/><a" + beyond.mid(5) + " a34='2'/></r>" << int(XML_ERROR_DUPLICATE_ATTRIBUTE) << 1;
        const QByteArray longName = "n" + QByteArray(200, 'x');
        // The long name appears once in the first sibling and twice in the second.
        QTest::newRow("long attribute twice after a sibling")
            << "<r><a " + longName + "='1'/><a " + longName + "='1' " + longName + "='2'/></r>"
            << int(XML_ERROR_DUPLICATE_ATTRIBUTE) << 1;
        QTest::newRow("attribute twice by namespace, written as a cousin wrote it")
            << QByteArray("<r xmlns:p='u' xmlns:q='v'><g><c p:x='1' q:x='2'/></g>\n<g xmlns:q='u'><c p:x='1' q:x='2'/></g></r>")
            << int(XML_ERROR_DUPLICATE_ATTRIBUTE) << 2;
        // Declarations later in the same tag still decide what the attribute prefixes mean.
        QTest::newRow("attribute twice by namespace")
            << QByteArray("<a p:x='1' q:x='2' xmlns:p='u' xmlns:q='u'/>") << int(XML_ERROR_DUPLICATE_ATTRIBUTE) << 1;
        QTest::newRow("prefix not declared") << QByteArray("<p:a/>") << int(XML_ERROR_UNBOUND_PREFIX) << 1;
        QTest::newRow("attribute prefix not declared")
            << QByteArray("<a p:x='1'/>") << int(XML_ERROR_UNBOUND_PREFIX) << 1;
        // p is bound only inside b; its sibling c has no binding for it.
        QTest::newRow("prefix out of scope")
            << QByteArray("<a><b xmlns:p='u'/><p:c/></a>") << int(XML_ERROR_UNBOUND_PREFIX) << 1;
        QTest::newRow("entity not defined") << QByteArray("<a>&nome;</a>") << int(XML_ERROR_UNDEFINED_ENTITY) << 1;
        QTest::newRow("reference to no character") << QByteArray("<a>&#0;</a>") << int(XML_ERROR_BAD_CHAR_REF) << 1;
        QTest::newRow("reference past Unicode")
            << QByteArray("<a>&#x110000;</a>") << int(XML_ERROR_BAD_CHAR_REF) << 1;
        QTest::newRow("reference to a surrogate") << QByteArray("<a>&#xD800;</a>") << int(XML_ERROR_BAD_CHAR_REF) << 1;
        QTest::newRow("reference without digits") << QByteArray("<a>&#x;</a>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("reference without end") << QByteArray("<a>&amp </a>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("CDATA end in text") << QByteArray("<a>]]></a>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("control character") << QByteArray("<a>\x01</a>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("stray UTF-8 byte") << QByteArray("<a>\xFF</a>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("overlong UTF-8") << QByteArray("<a>\xC0\x80</a>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("UTF-8 surrogate") << QByteArray("<a>\xED\xA0\x80</a>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("U+FFFF") << QByteArray("<a>\xEF\xBF\xBF</a>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("less-than in a value") << QByteArray("<a x='<'/>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("value without quotes") << QByteArray("<a x=1/>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("attributes without a blank")
            << QByteArray("<a x='1'y='2'/>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("two colons") << QByteArray("<a:b:c xmlns:a='u'/>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("colon first") << QByteArray("<:a/>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("double dash in a comment")
            << QByteArray("<a><!-- a -- b --></a>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("declaration not first")
            << QByteArray(" <?xml version='1.0'?><a/>") << int(XML_ERROR_MISPLACED_XML_PI) << 1;
        QTest::newRow("declaration inside") << QByteArray("<a><?xml x?></a>") << int(XML_ERROR_MISPLACED_XML_PI) << 1;
        // A prefix may not be bound to the empty name.
        QTest::newRow("prefix undeclared") << QByteArray("<a xmlns:p=''/>") << int(XML_ERROR_UNDECLARING_PREFIX) << 1;
        QTest::newRow("xml prefix bound elsewhere")
            << QByteArray("<a xmlns:xml='u'/>") << int(XML_ERROR_RESERVED_PREFIX_XML) << 1;
        QTest::newRow("xmlns prefix declared")
            << QByteArray("<a xmlns:xmlns='u'/>") << int(XML_ERROR_RESERVED_PREFIX_XMLNS) << 1;
        QTest::newRow("document type inside") << QByteArray("<a><!DOCTYPE a></a>") << int(XML_ERROR_INVALID_TOKEN) << 1;
        QTest::newRow("CDATA before the root") << QByteArray("<![CDATA[x]]><a/>") << int(XML_ERROR_SYNTAX) << 1;
        QTest::newRow("CDATA left open") << QByteArray("<a><![CDATA[x</a>") << int(XML_ERROR_UNCLOSED_CDATA_SECTION)
                                         << 1;
    }

    void refusesWhatExpatRefuses()
    {
        // One row: a document, the fault expected from both readers and the line expected from the
        // scanner.
        QFETCH(QByteArray, document);
        QFETCH(int, fault);
        QFETCH(int, line);
        // Expat must refuse the row with that very fault, so the table cannot drift from expat.
        const ExpatReading expat = byExpat(document.constData(), size_t(document.size()));
        QVERIFY(!expat.read);
        QCOMPARE(int(expat.fault), fault);
        // Only one cut per run here, at each offset from 0 to the size.
        for (qsizetype cut = 0; cut <= document.size(); ++cut) {
            const ScannerReading scanner = byScanner(document, {cut});
            QVERIFY2(scanner.outcome == XmlScanner::Outcome::Fault, "cut at " + QByteArray::number(cut));
            QCOMPARE(int(scanner.fault), fault);
            QCOMPARE(int(scanner.line), line);
        }
    }

    // A document type or another encoding goes to expat before any event, with every byte fed.
    void handsOverWhatItDoesNotRead_data()
    {
        // Only documents the scanner passes on to expat, never reads itself.
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("document type") << QByteArray("<?xml version='1.0'?>\n<!-- c -->\n<!DOCTYPE a>\n<a/>");
        QTest::newRow("Latin-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE0</a>");
        // The length is given because the bytes hold NULs; without it QByteArray would stop at the
        // first NUL.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0a\0/\0>\0", 10);
        // An encoding declaration with no version.
        QTest::newRow("declaration it does not take apart") << QByteArray("<?xml encoding='UTF-8'?><a/>");
    }

    void handsOverWhatItDoesNotRead()
    {
        QFETCH(QByteArray, document);
        // At each cut, a first piece that is not last, then the rest marked last, but only if the
        // first piece left the scanner Going.
        for (qsizetype cut = 0; cut <= document.size(); ++cut) {
            Log log;
            XmlScanner scanner(XmlPart::kSeparator, &log, Log::open, Log::close, Log::characters);
            // Counts the bytes actually fed: only the first piece if it already ended the run,
            // otherwise the whole document.
            qsizetype fed = cut;
            XmlScanner::Outcome outcome = scanner.feed(document.constData(), size_t(cut), false);
            if (outcome == XmlScanner::Outcome::Going) {
                fed = document.size();
                outcome = scanner.feed(document.constData() + cut, size_t(document.size() - cut), true);
            }
            QVERIFY2(outcome == XmlScanner::Outcome::HandOver, "cut at " + QByteArray::number(cut));
            // No event may come before the hand-over.
            QVERIFY(log.text.empty());
            // prolog() holds exactly the bytes fed so far, no more and no fewer.
            QCOMPARE(QByteArray::fromStdString(scanner.prolog()), document.left(fed));
        }
    }

    // Every name the scanner hands on is kept while the part is read: a part of a million
    // different names is refused instead of filling the memory with them.
    void refusesEndlessDistinctNames()
    {
        // 1000001 distinct element names, a0 to a1000000, fed whole; the scanner must fail with
        // XML_ERROR_NO_MEMORY.
        QByteArray document = "<r>";
        for (int i = 0; i <= 1000000; ++i)
            document += "<a" + QByteArray::number(i) + "/>";
        document += "</r>";
        const ScannerReading scanner = byScanner(document, {});
        QCOMPARE(scanner.outcome, XmlScanner::Outcome::Fault);
        QCOMPARE(scanner.fault, XML_ERROR_NO_MEMORY);
    }

    // A handler's stop ends the events at once.
    void stopsWhenAsked()
    {
        // User data for the callbacks: it counts start tags and stops the scanner from inside the
        // second one.
        struct Counter
        {
            XmlScanner* scanner = nullptr;
            int starts = 0;
            static void start(void* self, const char*, const char*, const char**)
            {
                Counter& c = *static_cast<Counter*>(self);
                // The second start is b; stop() is called while the scanner is delivering that
                // event.
                if (++c.starts == 2)
                    c.scanner->stop();
            }
            // b's end and the text would come next, so any end or characters call fails the test.
            static void end(void*, const char*, const char*) { QFAIL("an end after the stop"); }
            static void characters(void*, const char*, int) { QFAIL("characters after the stop"); }
        } counter;
        XmlScanner scanner(XmlPart::kSeparator, &counter, Counter::start, Counter::end, Counter::characters);
        // Set after construction, because counter is built before the scanner it points to.
        counter.scanner = &scanner;
        const QByteArray document = "<a><b/>text<c/></a>";
        // A stop makes feed return Stopped, even though the whole document was fed as last.
        QCOMPARE(scanner.feed(document.constData(), size_t(document.size()), true), XmlScanner::Outcome::Stopped);
        // Exactly two starts: c's start is never delivered.
        QCOMPARE(counter.starts, 2);
    }
};
// Registers the class with the test registry.
ALBUMERO_TEST(XmlScannerTest)

#include "XmlScannerTest.moc"
