// Minisign verification against keys and signatures made by the real `minisign` tool at test time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/Minisign.h"
#include "support/TempFolder.h"

namespace mossle {
namespace {

using testing::TempFolder;
using testing::readFile;
using testing::writeFile;

// Makes real keys and signatures once for the suite, reads them back through the parsers and hands
// the results to the verifier. Two key pairs and two packages are enough to form the mismatches:
// wrong key, wrong file, changed bytes, changed comment. The signed files stay as they are on disk
// while cases spoil copies in memory, so the tests do not depend on each other's order. Malformed
// texts are tried separately, without the tool or its fixture.
void run(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

class MinisignTool : public ::testing::Test {
protected:
    // Runs once, before the fixture's first test. The keys are made with -W, without a password,
    // so neither making nor using them waits for input. Signing comes last because it needs both
    // the keys and the packages on disk.
    static void SetUpTestSuite() {
        folder_ = new TempFolder();
        const auto& dir = folder_->path();
        run(std::string(MOSSLE_MINISIGN) + " -G -W -p " + (dir / "a.pub").string() + " -s " + (dir / "a.key").string());
        run(std::string(MOSSLE_MINISIGN) + " -G -W -p " + (dir / "b.pub").string() + " -s " + (dir / "b.key").string());
        std::string package;
        // 7919 leaves 138 modulo the prime 251, so the bytes run through all 251 values before
        // repeating; 70000 of them reach past 64 KiB, which the truncated case needs.
        for (int i = 0; i < 70000; ++i) package += static_cast<char>((i * 7919) % 251);
        writeFile(dir / "package.tar.gz", package);
        writeFile(dir / "other.tar.gz", "another file\n");
        sign("a.key", "package.tar.gz", "prehashed.minisig", "");
        sign("a.key", "package.tar.gz", "legacy.minisig", "-l");
        sign("b.key", "package.tar.gz", "wrong-key.minisig", "");
        sign("a.key", "other.tar.gz", "other.minisig", "");
    }
    static void TearDownTestSuite() { delete folder_; }

    // The options go between -S and -s: an empty text gives the prehashed signature, -l the legacy
    // one. The single quotes keep the trusted comment, which contains a space, one shell argument.
    static void sign(const char* key, const char* file, const char* signature, const char* options) {
        const auto& dir = folder_->path();
        run(std::string(MOSSLE_MINISIGN) + " -S " + options + " -s " + (dir / key).string() + " -m " +
            (dir / file).string() + " -x " + (dir / signature).string() + " -t 'mossle 0.2.0'");
    }
    static std::string file(const char* name) { return readFile(folder_->path() / name); }
    static MinisignKey key(const char* name) {
        auto parsed = parseMinisignPublicKey(file(name));
        EXPECT_TRUE(parsed) << parsed.error();
        return *parsed;
    }

    static TempFolder* folder_;
};
TempFolder* MinisignTool::folder_ = nullptr;

TEST_F(MinisignTool, VerifiesWhatTheToolSignedAndNothingElse) {
    std::string tampered = file("package.tar.gz");
    // 70000 / 2 = 35000: one bit of the middle byte flips and the length stays the same.
    tampered[tampered.size() / 2] ^= 0x01;
    // Keeps the first 65536 bytes and drops the last 4464.
    const std::string truncated = file("package.tar.gz").substr(0, 65536);
    std::string alteredComment = file("prehashed.minisig");
    // Both texts are 12 characters long, so only the content of the trusted comment changes and
    // the file still parses; the refusal has to come from verification.
    alteredComment.replace(alteredComment.find("mossle 0.2.0"), 12, "mossle 9.9.9");

    struct Case {
        const char* name;
        const char* publicKey;
        std::string signature;
        std::string message;
        const char* errorPart;  // nullptr: verifies
    };
    const Case cases[] = {
        {"prehashed", "a.pub", file("prehashed.minisig"), file("package.tar.gz"), nullptr},
        {"legacy", "a.pub", file("legacy.minisig"), file("package.tar.gz"), nullptr},
        {"prehashed, one byte changed", "a.pub", file("prehashed.minisig"), tampered, "安装包与签名不符"},
        {"legacy, one byte changed", "a.pub", file("legacy.minisig"), tampered, "安装包与签名不符"},
        {"truncated package", "a.pub", file("prehashed.minisig"), truncated, "安装包与签名不符"},
        {"empty package", "a.pub", file("prehashed.minisig"), "", "安装包与签名不符"},
        {"signature of another file", "a.pub", file("other.minisig"), file("package.tar.gz"), "安装包与签名不符"},
        {"signed with another key", "a.pub", file("wrong-key.minisig"), file("package.tar.gz"), "另一把密钥"},
        {"checked with another key", "b.pub", file("prehashed.minisig"), file("package.tar.gz"), "另一把密钥"},
        {"trusted comment altered", "a.pub", alteredComment, file("package.tar.gz"), "可信注释已被改动"},
    };
    for (const auto& c : cases) {
        auto signature = parseMinisignSignature(c.signature);
        ASSERT_TRUE(signature) << c.name << ": " << signature.error();
        const Status verified = verifyMinisign(key(c.publicKey), *signature, c.message);
        if (!c.errorPart) {
            EXPECT_TRUE(verified) << c.name << ": " << (verified ? "" : verified.error());
        } else {
            ASSERT_FALSE(verified) << c.name;
            // The message is checked too, because a refusal for another reason, such as a key
            // mismatch reported for a tampered package, would hide a broken check.
            EXPECT_NE(verified.error().find(c.errorPart), std::string::npos) << c.name << ": " << verified.error();
        }
    }
}

TEST_F(MinisignTool, ReadsTheToolsFiles) {
    auto prehashed = parseMinisignSignature(file("prehashed.minisig"));
    auto legacy = parseMinisignSignature(file("legacy.minisig"));
    ASSERT_TRUE(prehashed && legacy);
    EXPECT_TRUE(prehashed->prehashed);
    EXPECT_FALSE(legacy->prehashed);
    EXPECT_EQ(prehashed->trustedComment, "mossle 0.2.0");
    // The key id minisign prints in the public key's comment line.
    const std::string pub = file("a.pub");
    EXPECT_NE(pub.find(minisignKeyIdText(key("a.pub").id)), std::string::npos) << pub;
    // Line ends written on another system are accepted.
    std::string crlf;
    for (char c : file("prehashed.minisig")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(parseMinisignSignature(crlf));
}

TEST(Minisign, RefusesMalformedFiles) {
    const char* keys[] = {
        "", "untrusted comment: x\n", "untrusted comment: x\nnot base64\n",
        "untrusted comment: x\nRWQAAAAAAAAAAA==\n",  // too short
        "a\nb\nc\n",
    };
    for (const char* text : keys) EXPECT_FALSE(parseMinisignPublicKey(text)) << text;
    // The last two have all four lines: one carries data far too short for a signature (AAAA is
    // three bytes), the other has the two comment prefixes swapped.
    const char* signatures[] = {
        "",
        "untrusted comment: x\n",
        "untrusted comment: x\nAAAA\ntrusted comment: t\nAAAA\n",
        "trusted comment: x\nAAAA\nuntrusted comment: t\nAAAA\n",
    };
    for (const char* text : signatures) EXPECT_FALSE(parseMinisignSignature(text)) << text;
}

}  // namespace
}  // namespace mossle
