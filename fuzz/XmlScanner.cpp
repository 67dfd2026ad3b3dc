// The XML scanner against expat: for every document expat reads with namespaces, the scanner,
// fed in two pieces cut where the input's first two bytes say, reads it too and gives the same
// events; whatever the input, it never reads outside its bytes (AddressSanitizer) and a
// document it hands over has given no event.
#include "FuzzSupport.h"
#include "core/formats/XmlScanner.h"
#include "../tests/support/XmlEvents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t cut = std::min<size_t>(size - 2, size_t(data[0]) << 8 | data[1]);
    const char* bytes = reinterpret_cast<const char*>(data) + 2;
    size -= 2;

    xml_events::Log log;
    XmlScanner scanner(XmlPart::kSeparator, &log, xml_events::Log::open, xml_events::Log::close,
                       xml_events::Log::characters);
    XmlScanner::Outcome outcome = scanner.feed(bytes, cut, false);
    if (outcome == XmlScanner::Outcome::Going)
        outcome = scanner.feed(bytes + cut, size - cut, true);
    if (outcome == XmlScanner::Outcome::HandOver) {
        fuzzing::require(log.text.empty(), "a document handed over has given no event");
        return 0;
    }
    const xml_events::ExpatReading expat = xml_events::byExpat(bytes, size);
    if (expat.read) {
        fuzzing::require(outcome == XmlScanner::Outcome::Finished, "a document expat reads is read");
        fuzzing::require(log.text == expat.log, "the events are expat's");
    }
    return 0;
}
