/*
 * Checks how a phone's request is taken apart before any name is looked up: percent escapes are
 * decoded, one named field is picked out of a form body, and a path is matched against the secret
 * token. Bad input has its own result at each stage, namely no value from the decoder, wellFormed
 * false for the form and Route::Unknown for the path.
 */
#include "checkin/form_decoding.h"

#include <gtest/gtest.h>

namespace {

using checkin::Route;

TEST(PercentDecoded, TableOfCases) {
    struct Case {
        const char* in;
        bool plus;
        std::optional<std::string> out;
    };
    // The flag decides whether + means a space. Hex digits count in either case, an escape needs
    // two of them, and %00 yields a string of one zero byte, not an empty one.
    const Case cases[] = {
        {"abc", true, "abc"},
        {"a+b", true, "a b"},
        {"a+b", false, "a+b"},
        {"%E5%BC%A0%e4%b8%89", true, "张三"},
        {"%3Cb%3E", true, "<b>"},
        {"%26%23", true, "&#"},
        {"%00", true, std::string(1, '\0')},
        {"%", true, std::nullopt},
        {"%4", true, std::nullopt},
        {"ab%4", true, std::nullopt},
        {"%G0", true, std::nullopt},
        {"%0g", true, std::nullopt},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkin::percentDecoded(c.in, c.plus), c.out) << c.in;
    }
}

TEST(FormField, FindsTheFirstFieldOfTheName) {
    auto f = checkin::formField("a=1&who=%E5%BC%A0%E4%B8%89+1001&who=x", "who");
    EXPECT_TRUE(f.wellFormed);
    EXPECT_EQ(f.value, "张三 1001");
    f = checkin::formField("who=", "who");
    EXPECT_TRUE(f.wellFormed);
    EXPECT_EQ(f.value, "");
    // An absent field has no value, while "who=" above gives an empty one; both bodies are well
    // formed.
    f = checkin::formField("&&a=1&", "who");
    EXPECT_TRUE(f.wellFormed);
    EXPECT_FALSE(f.value.has_value());
    f = checkin::formField("", "who");
    EXPECT_TRUE(f.wellFormed);
    EXPECT_FALSE(f.value.has_value());
}

// Bytes that decode but are not UTF-8 are refused too: %E5%BC lacks its third byte, %C0%AF is an
// overlong form and %ED%A0%80 a surrogate. One bad escape in another field or in a name spoils the
// whole body.
TEST(FormField, MalformedEncodingAnywhereIsRefused) {
    for (const char* body :
         {"who=%E5%BC", "who=%FF", "who=%C0%AF", "x=%zz&who=a", "wh%o=a", "who=%ED%A0%80"}) {
        const auto f = checkin::formField(body, "who");
        EXPECT_FALSE(f.wellFormed) << body;
        EXPECT_FALSE(f.value.has_value()) << body;
    }
}

TEST(RouteOf, OnlyTheTokensPathsLeadAnywhere) {
    const std::string token = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string path;
        Route route;
    };
    const Case cases[] = {
        {"/t/" + token + "/", Route::Page},
        {"/t/" + token + "/checkin", Route::CheckIn},
        {"/t/" + token + "/winners", Route::Winners},
        {"/t/" + token, Route::Unknown},
        {"/t/" + token + "/checkin/", Route::Unknown},
        {"/t/" + token + "/../" + token + "/", Route::Unknown},
        {"/t/" + token.substr(1) + "/", Route::Unknown},
        {"/t/" + token + "0/", Route::Unknown},
        {"/t//", Route::Unknown},
        {"/", Route::Unknown},
        {"", Route::Unknown},
        {"/favicon.ico", Route::Unknown},
        {"/T/" + token + "/", Route::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkin::routeOf(c.path, token), c.route) << c.path;
    }
    // With an empty token "/t//" would equal the page's path, so an empty token must match
    // nothing.
    EXPECT_EQ(checkin::routeOf("/t//", ""), Route::Unknown);
}

} // namespace
