/*
 * Records XML events by two routes, scanned() and expatRead(), that drive the same Recorder, so
 * their results can be compared field by field. The Recorder writes into the caller's Reading as
 * events arrive, which must therefore outlive it. After a failure the events seen so far remain,
 * and the read flag tells whether the whole document was accepted. Text containing REFUSE sets the
 * inherited refusal, which stands for a handler that stops the reading.
 */
#pragma once
// One XML document read by the worksheet's scanner and by expat as the workbook's other parts
// are read, each as a list of events: the tests and the fuzz target compare the two.
#include "office/xml_scanner.h"

#include <expat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

struct Reading {
    bool read = false;
    std::size_t deepest = 0;
    std::size_t mostAttributes = 0;
    std::vector<std::string> events; // text runs joined, as pieces may fall anywhere
};

class Recorder : public office::XmlEvents {
  public:
    explicit Recorder(Reading& reading) : reading_(reading) {}
    void start(std::string_view name, office::XmlAttributes attributes) override {
        // The depth is raised before the comparison, so the root element counts as 1.
        reading_.deepest = std::max(reading_.deepest, ++depth_);
        reading_.mostAttributes = std::max(reading_.mostAttributes, attributes.size());
        std::string event = "<" + std::string(name);
        for (const office::XmlAttribute& a : attributes) {
            event += " " + std::string(a.name) + "=[" + std::string(a.value) + "]";
        }
        reading_.events.push_back(event + ">");
    }
    void end(std::string_view name) override {
        --depth_;
        reading_.events.push_back("</" + std::string(name) + ">");
    }
    void text(std::string_view text) override {
        // Adjacent pieces extend the last event if it is a text one. Element events begin with
        // "<", so they cannot be taken for text.
        if (reading_.events.empty() || reading_.events.back().rfind("text ", 0) != 0) {
            reading_.events.push_back("text ");
        }
        // The search below covers the joined run, so REFUSE is found even when it is split between
        // two pieces.
        reading_.events.back() += text;
        // A handler may refuse: the reading stops at once.
        if (reading_.events.back().find("REFUSE") != std::string::npos) {
            refusal = "refused";
        }
    }

  private:
    Reading& reading_;
    std::size_t depth_ = 0;
};

// Feeds the document in pieces, so a cut can fall inside a tag or a character. Ten bytes with a
// piece of 4 go in as 4, 4 and 2, then an empty last call ends the document. The piece size must
// not be 0, or the loop would not advance.
inline Reading scanned(const std::string& document, std::size_t piece) {
    Reading reading;
    Recorder recorder(reading);
    office::XmlScanner scanner(recorder);
    bool going = true;
    for (std::size_t at = 0; going && at < document.size(); at += piece) {
        going = scanner.feed(std::string_view(document).substr(at, piece), false);
    }
    reading.read = going && scanner.feed({}, true);
    return reading;
}

// expat as the workbook's other parts are read: no namespace processing, a document type
// refused.
inline Reading expatRead(const std::string& document) {
    Reading reading;
    Recorder recorder(reading);
    XML_Parser parser = XML_ParserCreate("UTF-8");
    struct Context {
        Recorder* recorder;
        XML_Parser parser;
    } context{&recorder, parser};
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            std::vector<office::XmlAttribute> list;
            // expat passes names and values in turn, ended by a null pointer, hence the step of
            // two.
            for (const XML_Char** a = attributes; *a; a += 2) {
                list.push_back({office::localName(a[0]), a[1]});
            }
            static_cast<Context*>(data)->recorder->start(office::localName(name), list);
        },
        [](void* data, const XML_Char* name) {
            static_cast<Context*>(data)->recorder->end(office::localName(name));
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        auto* context = static_cast<Context*>(data);
        context->recorder->text(std::string_view(text, static_cast<std::size_t>(length)));
        if (!context->recorder->refusal.isEmpty()) {
            // XML_FALSE makes the stop final: XML_Parse then returns an error, so a refused
            // document ends with read as false.
            XML_StopParser(context->parser, XML_FALSE);
        }
    });
    XML_SetStartDoctypeDeclHandler(
        parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            XML_StopParser(static_cast<Context*>(data)->parser, XML_FALSE);
        });
    // The whole document goes in at once, with 1 marking it as the last piece.
    reading.read =
        XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return reading;
}

} // namespace testing_support
