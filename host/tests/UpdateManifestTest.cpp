// The update manifest: what it offers this build, and every way it can be unusable.
#include <gtest/gtest.h>

#include "core/UpdateManifest.h"

namespace mossle {
namespace {

constexpr const char* kPlatform = "linux-x86_64";
// base64 of "sig\n"
constexpr const char* kSig = "c2lnCg==";

// Each row must parse, and all four results are compared. The version and the decoded signature
// are the same in every row, so only the address and the notes are listed as expected values.
TEST(UpdateManifest, ReadsThePlatformEntryOrTheTopLevelPair) {
    struct Case {
        const char* name;
        std::string body;
        std::string url;
        // Empty stands both for a manifest without notes and for one whose notes are null. Notes
        // of another type are refused, as the next test shows.
        std::string notes;
    };
    // The rows fix the order of choice. An entry for the requested platform beats the top-level
    // pair, and the pair serves when the platforms object names other systems only. The address
    // comes back as written, so an upper-case HTTPS scheme is accepted but not lowered.
    const Case cases[] = {
        {"platform entry",
         R"({"version":"0.2.0","notes":"Fixes","pub_date":"2025-01-02T03:04:05Z","platforms":{"linux-x86_64":{"url":"https://r.example/p.tar.gz","signature":"c2lnCg=="}}})",
         "https://r.example/p.tar.gz", "Fixes"},
        {"top-level pair",
         R"({"version":"0.2.0","url":"https://r.example/all.tar.gz","signature":"c2lnCg=="})", "https://r.example/all.tar.gz", ""},
        {"platform entry wins over the top-level pair",
         R"({"version":"0.2.0","url":"https://r.example/all","signature":"c2lnCg==","platforms":{"linux-x86_64":{"url":"https://r.example/linux","signature":"c2lnCg=="}}})",
         "https://r.example/linux", ""},
        {"other platforms only, top-level pair serves",
         R"({"version":"0.2.0","url":"https://r.example/all","signature":"c2lnCg==","platforms":{"darwin-x86_64":{"url":"https://r.example/mac","signature":"c2lnCg=="}}})",
         "https://r.example/all", ""},
        {"null notes", R"({"version":"0.2.0","notes":null,"url":"https://r.example/a","signature":"c2lnCg=="})", "https://r.example/a", ""},
        {"upper-case scheme", R"({"version":"0.2.0","url":"HTTPS://r.example/a","signature":"c2lnCg=="})", "HTTPS://r.example/a", ""},
    };
    for (const auto& c : cases) {
        auto offer = parseUpdateManifest(c.body, kPlatform);
        // The assertion has to come before the dereferences below, because a refused manifest
        // holds an error and no offer. It also ends the test, so rows after a failing one are not
        // run.
        ASSERT_TRUE(offer) << c.name << ": " << offer.error();
        EXPECT_EQ(offer->version, "0.2.0") << c.name;
        EXPECT_EQ(offer->url, c.url) << c.name;
        EXPECT_EQ(offer->notes, c.notes) << c.name;
        // The signature is handed on decoded: "c2lnCg==" in the manifest becomes the four bytes
        // "sig\n".
        EXPECT_EQ(offer->signatureText, "sig\n") << c.name;
    }
}

TEST(UpdateManifest, RefusesUnusableManifests) {
    struct Case {
        const char* name;
        std::string body;
        // A fragment to look for in the message, not the whole message, so the wording around it
        // may change freely.
        std::string errorPart;
    };
    // Some rows also pin the order of the checks. The long version is "0.2.0-" plus 294 letters, 6
    // + 294 = 300 characters, and must be reported as too long. The oversized body is one byte
    // over the limit and holds only spaces, which is not JSON either, yet the size has to be the
    // reason given.
    const Case cases[] = {
        {"not JSON", "<html>404</html>", "不是有效的 JSON"},
        {"empty", "", "不是有效的 JSON"},
        {"an array", "[]", "不是 JSON 对象"},
        {"no version", R"({"url":"https://r.example/a","signature":"c2lnCg=="})", "“version”"},
        {"version a number", R"({"version":2,"url":"https://r.example/a","signature":"c2lnCg=="})", "“version”不是文本"},
        {"a 300-character pre-release name",
         R"({"version":"0.2.0-)" + std::string(294, 'a') + R"(","url":"https://r.example/a","signature":"c2lnCg=="})",
         "版本号过长（300 个字符，最多 64 个）"},
        {"malformed version", R"({"version":"0.2","url":"https://r.example/a","signature":"c2lnCg=="})", "版本号无效"},
        {"missing url", R"({"version":"0.2.0","signature":"c2lnCg=="})", "“url”"},
        {"missing signature", R"({"version":"0.2.0","url":"https://r.example/a"})", "“signature”"},
        {"platform entry without signature",
         R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"https://r.example/a"}}})", "“signature”"},
        {"no entry for this platform",
         R"({"version":"0.2.0","platforms":{"darwin-x86_64":{"url":"https://r.example/a","signature":"c2lnCg=="}}})",
         "没有本平台（linux-x86_64）"},
        {"plain HTTP package", R"({"version":"0.2.0","url":"http://r.example/a","signature":"c2lnCg=="})", "HTTPS"},
        {"file address", R"({"version":"0.2.0","url":"file:///etc/passwd","signature":"c2lnCg=="})", "HTTPS"},
        {"user in address", R"({"version":"0.2.0","url":"https://me@r.example/a","signature":"c2lnCg=="})", "HTTPS"},
        {"no host", R"({"version":"0.2.0","url":"https:///a","signature":"c2lnCg=="})", "HTTPS"},
        {"signature not base64", R"({"version":"0.2.0","url":"https://r.example/a","signature":"not base64!"})", "base64"},
        {"notes not text", R"({"version":"0.2.0","notes":[1],"url":"https://r.example/a","signature":"c2lnCg=="})", "“notes”"},
        {"platforms not an object", R"({"version":"0.2.0","platforms":[],"url":"https://r.example/a","signature":"c2lnCg=="})", "“platforms”"},
        {"too large", std::string(kMaxManifestBytes + 1, ' '), "过大"},
    };
    for (const auto& c : cases) {
        auto offer = parseUpdateManifest(c.body, kPlatform);
        // The error text exists only on a refusal, so an accepted manifest must stop the test
        // before the next line reads it.
        ASSERT_FALSE(offer) << c.name;
        EXPECT_NE(offer.error().find(c.errorPart), std::string::npos) << c.name << ": " << offer.error();
    }
}

}  // namespace
}  // namespace mossle
