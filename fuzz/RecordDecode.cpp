// Decoding a record from any 3555 bytes: no read outside the record, and what decodes
// encodes back to a record that decodes to the same card.
#include "FuzzSupport.h"
#include "core/archive/CardRecord.h"

using namespace card;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly one record on the heap, so that a read past its end is caught.
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, kRecordSize)));
    bytes.resize(kRecordSize, '\0');
    std::unique_ptr<char[]> record(new char[kRecordSize]);
    std::memcpy(record.get(), bytes.constData(), kRecordSize);

    const CardRecord decoded = decodeRecord(record.get());
    for (int f = 0; f < kFieldCount; ++f) {
        fuzzing::require(decoded.values[f].size() <= fields()[f].capacity, "a field holds at most its capacity");
        fuzzing::require(decodeRecordField(record.get(), Field(f)) == decoded.values[f],
                         "one field decodes as in the whole record");
    }
    const QByteArray again = encodeRecord(decoded);
    fuzzing::require(again.size() == kRecordSize, "a record is kRecordSize bytes");
    fuzzing::require(decodeRecord(again.constData()) == decoded, "decode, encode, decode gives the same card");
    return 0;
}
