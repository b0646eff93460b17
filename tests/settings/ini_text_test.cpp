/*
 * Fixes the rules of iniRead and iniWrite, which both work on the whole text of a settings file
 * held in a string. Reading yields a value or nullopt, and writing yields the changed text, which
 * can be passed on to the next read or write. Names are compared by GBK character: ASCII letters
 * match without case, but the second byte of a double-byte character must match exactly, even
 * where it looks like a letter, a backslash or a bracket. Tables cover the single rules, and the
 * last tests chain both functions to show that written values are found again.
 */
#include "settings/ini_text.h"

#include <gtest/gtest.h>

namespace {

using settings::iniRead;
using settings::iniWrite;

// An expected nullopt means that no such key was found, while "" means a key present without a
// value. Some literals in the table are split after a hex escape, because \x takes in every hex
// digit that follows: \x41 directly before B would be read as one longer escape.
struct ReadCase {
    const char* what;
    std::string text, section, key;
    std::optional<std::string> expected;
};

// 丄 is 81 41 ('A' as trail byte), 乗 is 81 5C ('\'), and 81 5D has ']' as its trail byte.
const ReadCase kReadCases[] = {
    {"plain", "[zbt]\r\nfbt=subtitle\r\n", "zbt", "fbt", "subtitle"},
    {"section case", "[ZBT]\r\nfbt=x\r\n", "zbt", "fbt", "x"},
    {"key case", "[zbt]\r\nFbT=x\r\n", "zbt", "FBT", "x"},
    {"trail byte never folded (key)", "[s]\r\n\x81\x41=1\r\n", "s", "\x81\x61", std::nullopt},
    {"trail byte exact (key)", "[s]\r\n\x81\x41=1\r\n", "s", "\x81\x41", "1"},
    {"letter after a double-byte character folds",
     "[s]\r\n\x81\x41"
     "B=1\r\n",
     "s",
     "\x81\x41"
     "b",
     "1"},
    {"trail byte never folded (section)", "[\x81\x41]\r\nk=1\r\n", "\x81\x61", "k", std::nullopt},
    {"backslash trail byte", "[s]\r\n\x81\x5c=2\r\n", "s", "\x81\x5c", "2"},
    {"bracket trail byte in a section name", "[\x81\x5d]\r\nk=3\r\n", "\x81\x5d", "k", "3"},
    {"blanks around names and value", "  [ zbt ]  \r\n \t key \t=  \t v  w \t \r\n", "zbt", "key",
     "v  w"},
    {"present but empty", "[zbt]\r\nk=\r\n", "zbt", "k", ""},
    {"only blanks", "[zbt]\r\nk= \t \r\n", "zbt", "k", ""},
    {"absent key", "[zbt]\r\nk=1\r\n", "zbt", "other", std::nullopt},
    {"absent section", "[zbt]\r\nk=1\r\n", "jindu", "k", std::nullopt},
    {"empty text", "", "zbt", "k", std::nullopt},
    {"LF line ends",
     "[zbt]\nk=v\n[jindu]\n\xbc\xc6\xca\xfd"
     "1=3",
     "jindu",
     "\xbc\xc6\xca\xfd"
     "1",
     "3"},
    {"key before any section", "k=v\r\n[zbt]\r\n", "zbt", "k", std::nullopt},
    {"first of two keys", "[zbt]\r\nk=1\r\nk=2\r\n", "zbt", "k", "1"},
    {"key of another section", "[a]\r\nk=1\r\n[b]\r\nk=2\r\n", "b", "k", "2"},
    {"only the first section of a name", "[a]\r\nx=1\r\n[A]\r\nk=2\r\n", "a", "k", std::nullopt},
    {"value with an equals sign", "[zbt]\r\nk=a=b\r\n", "zbt", "k", "a=b"},
    {"comment line", "[zbt]\r\n;k=1\r\n", "zbt", "k", std::nullopt},
    {"line without equals sign", "[zbt]\r\nk\r\n", "zbt", "k", std::nullopt},
    {"prefix of a key", "[zbt]\r\nkey=1\r\n", "zbt", "ke", std::nullopt},
};

// The rows settle which match wins: only the first section of a name is searched, even if a later
// one holds the key, and within it the first of two equal keys counts. A line is split at its
// first equals sign, so k=a=b gives a=b.
TEST(IniRead, Cases) {
    for (const auto& c : kReadCases) {
        EXPECT_EQ(iniRead(c.text, c.section, c.key), c.expected) << c.what;
    }
}

// At most 10239 bytes of a value are returned, a buffer of 10240 less its final zero. After 10237
// letters a two-byte character just fits. After 10238 it would need byte 10240, so it is dropped
// whole and 10238 bytes remain.
TEST(IniRead, AValueIsCutToTheBufferLessItsTerminatingZero) {
    struct Case {
        std::string value;
        std::size_t expectedSize;
    };
    const std::string chinese = "\xd6\xd0"; // 中
    const Case cases[] = {
        {std::string(20000, 'a'), 10239},
        {std::string(10240, 'a'), 10239},
        {std::string(10239, 'a'), 10239},
        {std::string(10239, 'a') + "   ", 10239},
        {std::string(10237, 'a') + chinese + "x", 10239},
        // A double-byte character is never split at the cut.
        {std::string(10238, 'a') + chinese, 10238},
    };
    for (const auto& c : cases) {
        const auto value = iniRead("[s]\r\nk=" + c.value + "\r\n", "s", "k");
        ASSERT_TRUE(value.has_value());
        // The message gives the size of the input, which identifies the row without a label.
        EXPECT_EQ(value->size(), c.expectedSize) << c.value.size();
        // The right length is not enough: the bytes kept must be the unchanged start of the value.
        EXPECT_EQ(*value, c.value.substr(0, c.expectedSize));
    }
}

// Here expected is the complete resulting text, so each row also proves that the other lines were
// left as they were.
struct WriteCase {
    const char* what;
    std::string text, section, key, value, expected;
};

// Replacing touches the first match only and keeps the key's stored spelling and line end, but
// drops blanks, so " K = old " becomes "K=new". A new key goes before the blank lines that close
// its section, and a new section goes to the end of the text. Added lines end in CRLF even in an
// LF file, and an unfinished last line is ended first. Each CR or LF inside a value becomes a
// space, so the value cannot start a line of its own.
const WriteCase kWriteCases[] = {
    {"empty text", "", "zbt", "k", "v", "[zbt]\r\nk=v\r\n"},
    {"replace keeps the stored spelling", "[zbt]\r\n K = old \r\nx=1\r\n", "zbt", "k", "new",
     "[zbt]\r\nK=new\r\nx=1\r\n"},
    {"replace keeps LF line ends", "[zbt]\nk=old\nx=1\n", "zbt", "k", "new", "[zbt]\nk=new\nx=1\n"},
    {"replace with an empty value", "[zbt]\r\nk=old\r\n", "zbt", "k", "", "[zbt]\r\nk=\r\n"},
    {"replace only the first", "[zbt]\r\nk=1\r\nk=2\r\n", "zbt", "k", "3",
     "[zbt]\r\nk=3\r\nk=2\r\n"},
    {"append at the end of the section", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "k", "v",
     "[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n"},
    {"append to an empty section", "[a]\r\n[b]\r\n", "a", "k", "v", "[a]\r\nk=v\r\n[b]\r\n"},
    {"append after a last line without line end", "[a]\r\nx=1", "a", "k", "v",
     "[a]\r\nx=1\r\nk=v\r\n"},
    {"append in a LF file", "[a]\nx=1\n", "a", "k", "v", "[a]\nx=1\nk=v\r\n"},
    {"new section", "[a]\r\nx=1\r\n", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
    {"new section after a last line without line end", "[a]\r\nx=1", "b", "k", "v",
     "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
    {"section found without case", "[ZBT]\r\n", "zbt", "k", "v", "[ZBT]\r\nk=v\r\n"},
    {"trail byte key is another key", "[s]\r\n\x81\x41=1\r\n", "s", "\x81\x61", "2",
     "[s]\r\n\x81\x41=1\r\n\x81\x61=2\r\n"},
    {"a line break in a value stays on its line", "[s]\r\n", "s", "k", "a\r\nb=c",
     "[s]\r\nk=a  b=c\r\n"},
    {"append after a section line ended by a lone CR", "[\xff\r", "\xff", "\x01", "",
     "[\xff\r\n\x01=\r\n"},
    {"new section after a last line ended by a lone CR", "[a]\r\nk=v\r", "b", "x", "y",
     "[a]\r\nk=v\r\n[b]\r\nx=y\r\n"},
};

TEST(IniWrite, Cases) {
    for (const auto& c : kWriteCases) {
        EXPECT_EQ(iniWrite(c.text, c.section, c.key, c.value), c.expected) << c.what;
    }
}

// A lone CR at the end of the text ends the last line for the reader; a write keeps it so.
// (Found by fuzzing: the unclosed section line "[\xff" lost its key after a write.)
TEST(IniWrite, ALoneCarriageReturnAtTheEndStaysALineEnd) {
    EXPECT_EQ(iniRead("[\xff\r\x01=\r\n", "\xff", "\x01"), std::nullopt)
        << "inside the text a lone CR belongs to its line";
    // The write completes the final CR to CRLF before it adds the key. If the key were added
    // straight after the CR, that CR would lie inside the text and join the section line, and the
    // key would be lost as in the read above.
    const std::string unclosed = iniWrite("[\xff\r", "\xff", "\x01", "");
    EXPECT_EQ(iniRead(unclosed, "\xff", "\x01"), "");

    const std::string text = "[a]\r\nk=v\r";
    ASSERT_EQ(iniRead(text, "a", "k"), "v");
    const std::string written = iniWrite(text, "b", "x", "y");
    EXPECT_EQ(iniRead(written, "a", "k"), "v");
    EXPECT_EQ(iniRead(written, "b", "x"), "y");
    // Here the line ended by the lone CR is itself the one replaced.
    EXPECT_EQ(iniRead(iniWrite(text, "a", "k", "w"), "a", "k"), "w");
}

TEST(IniWrite, WhatIsWrittenReadsBack) {
    std::string text = "[zbt]\nfbt=sub\n\n[yanse]\nx=1";
    const std::string gbkName = "\xbb\xad\xc3\xe6"; // 画面
    text = iniWrite(text, "zbt", "zbt", "Main title");
    // The trail bytes of this value are 'A' and a backslash, and both must come back without
    // folding or escaping.
    text = iniWrite(text, "yanse", gbkName, "\x81\x41\x81\x5c");
    text = iniWrite(text, "jindu", "n", "7");
    // Only the case differs from the stored names, so this must replace fbt in place. Had it been
    // appended as a second key, the read below would still find the first one, "sub".
    text = iniWrite(text, "ZBT", "FBT", "other");
    EXPECT_EQ(iniRead(text, "zbt", "zbt"), "Main title");
    EXPECT_EQ(iniRead(text, "zbt", "fbt"), "other");
    EXPECT_EQ(iniRead(text, "yanse", gbkName), "\x81\x41\x81\x5c");
    EXPECT_EQ(iniRead(text, "yanse", "x"), "1");
    EXPECT_EQ(iniRead(text, "jindu", "n"), "7");
    EXPECT_EQ(iniRead(text, "a", "k"), std::nullopt);
}

} // namespace
