// Settings: the shipped file, and every way a settings file can be wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/services/Settings.h"
#include "tests/engine/services/ServiceTestSupport.h"

using namespace dl;

namespace {
// Feeds Settings one broken input at a time and checks the error it gives and what still loads.
// This text is complete and valid, and With changes a single field of it, so an error can only
// come from that change. Parse hands its errors back in a vector, while Load reads a path and its
// errors are looked for in the captured log. The last test asks something separate: whether a web
// address could lead to a real site.
const char* kGood = R"({
  "adAppKeyAndroid": "0123abcd", "adAppKeyOther": "ABCD0123",
  "termsOfServiceUrl": "https://a.example/terms", "privacyPolicyUrl": "https://a.example/privacy",
  "androidStoreUrl": "https://a.example/android", "iosStoreUrl": "http://a.example/ios"
})";

// The value is JSON text, not a plain string: "1234567" needs its own quotes to become a text,
// while a bare 12345678 becomes a number. A field that kGood lacks is added, which is how the
// unknown field is made.
std::string With(const std::string& field, const std::string& jsonValue) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(kGood);
    if (jsonValue.empty()) j.erase(field);
    else j[field] = nlohmann::ordered_json::parse(jsonValue);
    return j.dump();
}
}  // namespace

TEST(Settings, TheShippedFileLoadsCleanlyWithTwoKeysAndFourAddresses) {
    dltest::LogCapture log;
    const Settings s = Settings::Load(std::string(DRIFTLINE_TEST_CONTENT_DIR) + "/settings.json");
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(s.adAppKeyAndroid.size(), 8u);
    EXPECT_EQ(s.adAppKeyOther.size(), 8u);
    // The keys must differ, or the AdAppKey checks below would pass whichever key was returned.
    EXPECT_NE(s.adAppKeyAndroid, s.adAppKeyOther);
    EXPECT_EQ(s.AdAppKey(PlatformKind::Android), s.adAppKeyAndroid);
    EXPECT_EQ(s.AdAppKey(PlatformKind::IPhone), s.adAppKeyOther);
    EXPECT_EQ(s.AdAppKey(PlatformKind::Desktop), s.adAppKeyOther);
    for (const std::string* url : {&s.termsOfServiceUrl, &s.privacyPolicyUrl, &s.androidStoreUrl, &s.iosStoreUrl})
        EXPECT_TRUE(IsWebAddress(*url)) << *url;
}

TEST(Settings, EachBadFieldIsNamedAndLeftEmptyWhileTheOthersLoad) {
    struct Case {
        const char* field;
        std::string json;  // "" removes the field
        const char* message;
    };
    // Each row breaks one rule. Seven digits fail on length, while "0123abcz" has the right length
    // but a z in it. The bare 12345678 would pass as a key if its type were ignored, and null
    // counts as a wrong type, not as a missing field.
    const Case cases[] = {
        {"adAppKeyAndroid", "", "\"adAppKeyAndroid\" is missing"},
        {"adAppKeyOther", "12345678", "\"adAppKeyOther\" must be a text"},
        {"adAppKeyOther", R"("1234567")", "not 8 hexadecimal digits"},
        {"adAppKeyAndroid", R"("0123abcz")", "not 8 hexadecimal digits"},
        {"privacyPolicyUrl", R"("ftp://a.example/privacy")", "not an http(s) address"},
        {"termsOfServiceUrl", R"("https://a.example/terms of use")", "not an http(s) address"},
        {"iosStoreUrl", R"("https://")", "not an http(s) address"},
        {"androidStoreUrl", "null", "must be a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        std::vector<std::string> errors;
        const Settings s = Settings::Parse(With(c.field, c.json), "settings.json", errors);
        // Stops here on a wrong count, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("settings.json: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        int filled = 0;
        for (const std::string* v : {&s.adAppKeyAndroid, &s.adAppKeyOther, &s.termsOfServiceUrl,
                                     &s.privacyPolicyUrl, &s.androidStoreUrl, &s.iosStoreUrl})
            filled += v->empty() ? 0 : 1;
        // Six fields less the bad one leave five: the bad value must not be kept, and it must not
        // cost its neighbours theirs.
        EXPECT_EQ(filled, 5);
    }
}

TEST(Settings, ABrokenOrMissingFileGivesAClearErrorAndEmptySettings) {
    struct Case {
        const char* text;
        const char* message;
    };
    // nlohmann reports the huge exponent as out_of_range, not as parse_error, so a handler for
    // parse errors alone would let it escape. The array is valid JSON and fails only on its
    // top-level type.
    for (Case c : {Case{"{\"adAppKeyAndroid\": ", "not valid JSON"}, Case{"", "not valid JSON"},
                   Case{"{\"adAppKeyAndroid\": 1E5555555}", "not valid JSON"},  // a number out of range
                   Case{"[1, 2]", "expected a JSON object"}}) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> errors;
        const Settings s = Settings::Parse(c.text, "x.json", errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_TRUE(s.adAppKeyOther.empty());
        EXPECT_FALSE(s.ListsUrl(""));
    }

    std::vector<std::string> errors;
    Settings::Parse(With("extra", R"("x")"), "settings.json", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("unknown field \"extra\""), std::string::npos);

    dltest::LogCapture log;
    const Settings missing = Settings::Load("/nonexistent/settings.json");
    EXPECT_TRUE(log.HasErrorContaining("/nonexistent/settings.json: cannot read"));
    EXPECT_TRUE(missing.adAppKeyAndroid.empty());

    // A file far larger than any settings file is refused before it is read.
    char pattern[] = "/tmp/dl-settings-XXXXXX";
    // mkdtemp writes the folder's name over the X's, so the pattern has to be a writable array.
    // From here on it holds the real path, which the cleanup at the end uses.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string huge = std::string(pattern) + "/settings.json";
    std::ofstream(huge) << "{}";
    // Growing the file sets its length without writing the content from here. 50 × 1024 × 1024 =
    // 52428800, the size named in the message below.
    std::filesystem::resize_file(huge, 50 * 1024 * 1024);
    Settings::Load(huge);
    EXPECT_TRUE(log.HasErrorContaining(huge + ": cannot read the settings file (is 52428800 bytes; at most 1048576"));
    // Reading this device never reaches an end, so it has to be refused by its kind before any
    // read.
    Settings::Load("/dev/zero");
    EXPECT_TRUE(log.HasErrorContaining("/dev/zero: cannot read the settings file (is not a regular file)"));
    std::filesystem::remove_all(pattern);
}

// Only an address that can lead somewhere counts as set: the names kept for
// examples and tests never do, however they are written.
TEST(Settings, AnAddressOnANameKeptForExamplesIsNoRealAddress) {
    struct Case {
        const char* url;
        bool real;
    } cases[] = {
        {"https://driftline.games/terms", true},
        {"http://www.example-games.org/privacy", true},
        {"https://examples.com/x", true},
        {"https://driftline.example/terms", false},
        {"https://DRIFTLINE.EXAMPLE./terms", false},
        {"https://example.com", false},
        {"https://www.example.org:8080/privacy?x=1", false},
        {"https://user@shop.example.net/", false},
        {"http://localhost/terms", false},
        {"https://page.invalid/", false},
        {"https://a.test#top", false},
        {"", false},
        {"ftp://driftline.games/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsRealWebAddress(c.url), c.real) << c.url;
}
