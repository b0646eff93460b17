// The worksheet's own XML reader beside expat, which reads the workbook's other parts: on
// well-formed XML both give the same events, on broken XML both refuse, whether the document
// comes whole or a byte at a time.
#include "tests/office/xml_readings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::expatRead;
using testing_support::Reading;
using testing_support::scanned;

// The text comes from a plain literal, so it would end at a NUL byte. A \x escape also takes in
// every hex digit that follows it, so the character after one must not be a digit or a letter from
// a to f.
struct Case {
    const char* what;
    std::string xml;
};

// No expected events stand here: expat supplies them at run time, so a new case needs only its
// text. In the line end case XML's rules turn the value into "1 2 3 4 5", a line feed, "6" and a
// carriage return, since white space written as a reference is not changed to a space. In the
// CDATA case the first section's content ends in ]] and the second's starts with >, which is how
// CDATA carries a literal ]]>.
const std::vector<Case> kReadable = {
    {"a worksheet's cells",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
     "<sheetData><row r=\"1\" spans=\"1:3\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>"
     "<c r=\"B1\"><v>13812345678</v></c></row></sheetData></worksheet>"},
    {"a byte order mark, prefixes, single quotes, spaces around =",
     "\xEF\xBB\xBF<x:worksheet xmlns:x='urn:x'><x:row r = '2' ><x:c r='B2' t=\"inlineStr\">"
     "<x:is><x:t xml:space=\"preserve\"> 孙七 </x:t></x:is></x:c></x:row></x:worksheet>"},
    {"entities and character references",
     "<a t=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x4E2D;&#x1F600;\">&lt;b&gt; &amp; &#34;&#x27;"
     "&#x20000;</a>"},
    {"line ends: CR LF and CR in text, white space in attribute values",
     "<a v=\"1\r\n2\t3\n4\r5&#10;6&#13;\">one\r\ntwo\rthree\n&#13;</a>"},
    {"CDATA, comments and processing instructions",
     "<!-- before --><?pi some data?><a><![CDATA[<b>&amp;]]]]><![CDATA[>\r\n]]><!---->"
     "x<?other?>y<!-- - --></a><!-- after -->\n<?end?>  "},
    {"an empty root", "<worksheet/>"},
    {"a declaration in single quotes, another encoding, standalone, spaces",
     "<?xml version = '1.0' encoding='GBK' standalone=\"no\" ?><a/>"},
    {"empty elements and text around them", "<a> <b/>t<c x=\"1\"/>u </a>"},
    {"names with dots, dashes, digits and non-ASCII letters",
     "<a.b-c_d1 é=\"1\"><名字>文字</名字></a.b-c_d1>"},
    {"a greater-than sign in text and in a value", "<a b=\"x>y\">1 > 0 ]] ]></a>"},
    {"many attributes", "<a a1=\"1\" a2=\"2\" a3=\"3\" a4=\"4\" a5=\"5\" a6=\"6\" a7=\"7\" "
                        "a8=\"8\" a9=\"9\" a10=\"10\" x:a1=\"11\"/>"},
};

// What both readers must refuse is more than malformed XML: the document type case is well formed.
// Among the UTF-8 cases, C0 AF spells a slash in two bytes where one is enough, ED A0 80 gives the
// surrogate U+D800, and E4 B8 lacks its third byte. Some cases, such as the element left open or
// the empty text, are wrong only because the input ends there, so they also check that the end of
// the input is noticed.
const std::vector<Case> kBroken = {
    {"nothing", ""},
    {"white space only", "  \n"},
    {"a document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
    {"an unknown entity", "<a>&nbsp;</a>"},
    {"an entity without its end", "<a>&amp</a>"},
    {"an empty reference", "<a>&;</a>"},
    {"a reference to NUL", "<a>&#0;</a>"},
    {"a reference to a surrogate", "<a>&#xD800;</a>"},
    {"a reference beyond Unicode", "<a>&#x110000;</a>"},
    {"an upper-case X in a reference", "<a>&#X41;</a>"},
    {"a reference that is no number", "<a>&#12a;</a>"},
    {"tags that do not match", "<a><b></a></b>"},
    {"an end tag without its start", "<a></b>"},
    {"an element left open", "<a><b></b>"},
    {"cut inside a tag", "<a><b x=\"1"},
    {"cut inside a comment", "<a><!-- x"},
    {"two roots", "<a/><b/>"},
    {"text before the root", "x<a/>"},
    {"text after the root", "<a/>x"},
    {"a reference after the root", "<a/>&amp;"},
    {"CDATA outside the root", "<![CDATA[x]]><a/>"},
    {"an attribute given twice", "<a x=\"1\" x=\"2\"/>"},
    {"an attribute given twice among many",
     "<a a1=\"1\" a2=\"2\" a3=\"3\" a4=\"4\" a5=\"5\" a6=\"6\" a7=\"7\" a8=\"8\" a9=\"9\" "
     "a1=\"1\"/>"},
    {"an attribute without quotes", "<a x=1/>"},
    {"an attribute without a value", "<a x/>"},
    {"attributes without space between them", "<a x=\"1\"y=\"2\"/>"},
    {"a less-than sign in a value", "<a x=\"<\"/>"},
    {"a name that starts with a digit", "<1a/>"},
    {"a name that starts with a dash", "<a><-b/></a>"},
    {"space before the name", "< a/>"},
    {"a slash not before the end", "<a / >"},
    {"]]> in text", "<a>x]]>y</a>"},
    {"-- inside a comment", "<a><!-- x -- y --></a>"},
    {"a comment ending in --->", "<a><!-- x ---></a>"},
    {"an unknown declaration", "<a><!ELEMENT a ANY></a>"},
    {"a declaration that is not first", " <?xml version=\"1.0\"?><a/>"},
    {"a declaration inside", "<a><?xml version=\"1.0\"?></a>"},
    {"a processing instruction named XML", "<a><?XML x?></a>"},
    {"a declaration without a version", "<?xml encoding=\"UTF-8\"?><a/>"},
    {"a declaration in the wrong order",
     "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>"},
    {"a declaration without space between its settings",
     "<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>"},
    {"a declaration with a setting of its own", "<?xml version=\"1.0\" lang=\"zh\"?><a/>"},
    {"a declaration standing alone maybe", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>"},
    {"a declaration with a colon in its version", "<?xml version=\"1:0\"?><a/>"},
    {"a declaration of an encoding that is no name", "<?xml version=\"1.0\" encoding=\"9x\"?><a/>"},
    {"a control character in text", "<a>\x01</a>"},
    {"a control character in a value", "<a x=\"\x1F\"/>"},
    {"a control character in a comment", "<a><!-- \x02 --></a>"},
    {"an invalid UTF-8 byte", "<a>\xFF</a>"},
    {"a UTF-8 sequence cut short", "<a>\xE4\xB8</a>"},
    {"an overlong UTF-8 form", "<a>\xC0\xAF</a>"},
    {"a surrogate in UTF-8", "<a>\xED\xA0\x80</a>"},
    {"U+FFFE", "<a>\xEF\xBF\xBE</a>"},
    {"invalid UTF-8 in a name", "<a\xC3/>"},
    {"a lone ampersand in a value", "<a x=\"a & b\"/>"},
    {"a lone less-than sign", "<a>1 < 2</a>"},
    {"an end tag with attributes", "<a></a x=\"1\">"},
    {"a handler's refusal", "<a>REFUSE</a><b/>"},
};

TEST(XmlScanner, ReadsWhatExpatReadsInAnyPieces) {
    for (const Case& c : kReadable) {
        const Reading expected = expatRead(c.xml);
        // Expat has to accept the case first, or there would be nothing to measure the scanner by.
        // The ASSERT leaves the whole test, so later cases do not run after it fails.
        ASSERT_TRUE(expected.read) << c.what;
        // The first size is longer than the text and gives it whole. Size one cuts between any two
        // bytes, inside references, tags and multi-byte characters alike; two, three and seven
        // move the cuts, so that a three-byte character is sometimes whole and sometimes split.
        for (const std::size_t piece :
             {c.xml.size() + 1, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
            const Reading reading = scanned(c.xml, piece);
            EXPECT_TRUE(reading.read) << c.what << ", in pieces of " << piece;
            // The events must not show where the text was cut: a run of text spread over several
            // pieces has to compare equal to expat's reading of it.
            EXPECT_EQ(reading.events, expected.events) << c.what << ", in pieces of " << piece;
        }
    }
}

TEST(XmlScanner, RefusesWhatExpatRefusesInAnyPieces) {
    for (const Case& c : kBroken) {
        // Events are not compared for broken input, because a streaming reader may have reported
        // some before it meets the fault: with two roots, the first one is read without complaint.
        EXPECT_FALSE(expatRead(c.xml).read) << c.what;
        // The added one also keeps the piece size above zero for the case with no text at all.
        for (const std::size_t piece : {c.xml.size() + 1, std::size_t{1}, std::size_t{3}}) {
            EXPECT_FALSE(scanned(c.xml, piece).read) << c.what << ", in pieces of " << piece;
        }
    }
}

// What no worksheet has is refused before the memory it would take: nesting, attributes and
// markup beyond a workbook's, which expat would take in.
TEST(XmlScanner, RefusesNestingAttributesAndMarkupBeyondAnyWorkbooks) {
    // Opens all elements before closing any, so the deepest point is exactly the depth asked for
    // and the result is well formed for a depth of one or more.
    const auto nested = [](std::size_t depth) {
        std::string xml;
        for (std::size_t i = 0; i < depth; ++i) {
            xml += "<a>";
        }
        for (std::size_t i = 0; i < depth; ++i) {
            xml += "</a>";
        }
        return xml;
    };
    // Numbers the attributes a0, a1, a2 and so on to keep their names distinct; a repeated name
    // would be refused as a duplicate and the limit would go untested.
    const auto attributes = [](std::size_t count) {
        std::string xml = "<a";
        for (std::size_t i = 0; i < count; ++i) {
            xml += " a" + std::to_string(i) + "=\"\"";
        }
        return xml + "/>";
    };
    // The surplus is two pieces of 4096 bytes, the size used below, so at least one piece ends
    // past the limit while the comment is still open.
    const std::string longComment =
        "<a><!--" + std::string(office::XmlScanner::kMaxMarkupBytes + 8192, 'x') + "--></a>";
    const std::string longText =
        "<a>" + std::string(3 * office::XmlScanner::kMaxMarkupBytes, 'x') + "</a>";
    // Pairs a document the scanner must take with one it must refuse. For nesting and attributes
    // the two differ by one, which pins the limit exactly; for markup the accepted comment is
    // merely short.
    struct Limit {
        const char* what;
        std::string within;
        std::string beyond;
    };
    const std::vector<Limit> limits = {
        {"nesting", nested(office::XmlScanner::kMaxDepth),
         nested(office::XmlScanner::kMaxDepth + 1)},
        {"attributes", attributes(office::XmlScanner::kMaxAttributes),
         attributes(office::XmlScanner::kMaxAttributes + 1)},
        {"markup", "<a><!--" + std::string(1000, 'x') + "--></a>", longComment},
    };
    for (const Limit& limit : limits) {
        // Expat's acceptance shows that the larger document is well formed, so the scanner's
        // refusal below can only come from its own limit.
        EXPECT_TRUE(expatRead(limit.beyond).read) << limit.what;
        EXPECT_TRUE(scanned(limit.within, 4096).read) << limit.what;
        EXPECT_FALSE(scanned(limit.beyond, 4096).read) << limit.what;
    }
    // Text is no markup: it comes in pieces, however long.
    const Reading text = scanned(longText, 4096);
    EXPECT_TRUE(text.read);
    // One start, one text and one end, although the text arrives in many pieces. The ASSERT guards
    // the access to the second event below.
    ASSERT_EQ(text.events.size(), 3u);
    // The text event is five bytes longer than the text it carries, so this length shows that no
    // byte was lost or doubled between pieces.
    EXPECT_EQ(text.events[1].size(), 5 + 3 * office::XmlScanner::kMaxMarkupBytes);
}

} // namespace
