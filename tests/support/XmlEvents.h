#pragma once

// The events of an XML reader with expat's handlers, written as one text that two readings
// can be compared by: shared by the XML scanner's tests and its fuzz target.
#include "core/formats/XmlPart.h"

#include <cstddef>
#include <expat.h>
#include <string>

namespace xml_events {

// The events as one text, runs of characters joined: "<name a=v>", "</name>", "text".
struct Log
{
    std::string text;
    bool inText = false;

    static void start(void* self, const char* name, const char** attributes)
    {
        Log& log = *static_cast<Log*>(self);
        log.inText = false;
        log.text += "\n<";
        log.text += name;
        for (const char** a = attributes; *a; a += 2) {
            log.text += ' ';
            log.text += a[0];
            log.text += "=[";
            log.text += a[1];
            log.text += ']';
        }
        log.text += '>';
    }
    static void end(void* self, const char* name)
    {
        Log& log = *static_cast<Log*>(self);
        log.inText = false;
        log.text += "\n</";
        log.text += name;
        log.text += '>';
    }
    // The scanner's handlers, which give the local name too: it must be the end of the name.
    static void open(void* self, const char* name, const char* local, const char** attributes)
    {
        checkLocal(self, name, local);
        start(self, name, attributes);
    }
    static void close(void* self, const char* name, const char* local)
    {
        checkLocal(self, name, local);
        end(self, name);
    }
    static void checkLocal(void* self, const char* name, const char* local)
    {
        if (local != xml_part::localName(name))
            static_cast<Log*>(self)->text += "\n(not the local name)";
    }
    static void characters(void* self, const char* text, int length)
    {
        Log& log = *static_cast<Log*>(self);
        if (!log.inText)
            log.text += "\n\"";
        log.inText = true;
        log.text.append(text, size_t(length));
    }
};

struct ExpatReading
{
    bool read = false;
    XML_Error fault = XML_ERROR_NONE;
    std::string log;
};

inline ExpatReading byExpat(const char* bytes, size_t size)
{
    XML_Parser parser = XML_ParserCreateNS(nullptr, XmlPart::kSeparator);
    Log log;
    XML_SetUserData(parser, &log);
    XML_SetElementHandler(parser, Log::start, Log::end);
    XML_SetCharacterDataHandler(parser, Log::characters);
    ExpatReading reading;
    reading.read = XML_Parse(parser, bytes, int(size), XML_TRUE) == XML_STATUS_OK;
    reading.fault = XML_GetErrorCode(parser);
    reading.log = log.text;
    XML_ParserFree(parser);
    return reading;
}

} // namespace xml_events
