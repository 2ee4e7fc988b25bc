/*
 * Reads minisign key and signature files into fixed-size fields and checks a message against them
 * with libsodium. Both parsers split the text into lines, decode the base64 and test the exact
 * length before cutting fields out by offset. They judge the form only, so a parsed signature, its
 * trusted comment included, proves nothing until verifyMinisign has returned success.
 */
#include "Minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "StrictBase64.h"

namespace mossle {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// The file's lines without their line ends ("\n" or "\r\n"); a last empty line is dropped.
std::vector<std::string_view> lines(std::string_view text) {
    // The views point into the caller's text, which must outlive them.
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        result.push_back(line);
        // Empty lines in the middle are kept and count towards the exact line numbers the parsers
        // demand; "a\n" gives one line, "a\n\n" gives two.
        start = end + 1;
    }
    return result;
}

bool sodiumReady() {
    // sodium_init returns 0 the first time, 1 when already initialised and -1 on failure. The
    // static runs it once, so a failure is also remembered for the life of the process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Copies exactly N bytes without a check, so the caller must have made sure that `from` holds that
// many.
template <std::size_t N>
void copyBytes(std::array<unsigned char, N>& to, std::string_view from) {
    std::memcpy(to.data(), from.data(), N);
}

}  // namespace

std::string minisignKeyIdText(const std::array<unsigned char, 8>& id) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    // The id is stored least significant byte first, so it is walked backwards: 34 12 followed by
    // six zero bytes prints as 1234.
    for (auto it = id.rbegin(); it != id.rend(); ++it) {
        text += digits[*it >> 4];
        text += digits[*it & 15];
    }
    // minisign prints the number without leading zeros.
    const auto first = text.find_first_not_of('0');
    return first == std::string::npos ? "0" : text.substr(first);
}

Result<MinisignKey> parseMinisignPublicKey(std::string_view fileText) {
    const auto content = lines(fileText);
    // A bare key line is accepted too (what `minisign -P` takes).
    std::string_view keyLine;
    if (content.size() == 2 && content[0].starts_with(kUntrustedPrefix))
        keyLine = content[1];
    else if (content.size() == 1)
        keyLine = content[0];
    else
        return fail("更新公钥格式无效：应为注释行加密钥行");
    auto bytes = decodeStrictBase64(keyLine);
    // 42 bytes are the 2 of the algorithm, 8 of key id and 32 of public key, which makes the
    // offsets 2 and 10 below fit.
    if (!bytes || bytes->size() != 42 || bytes->substr(0, 2) != "Ed")
        return fail("更新公钥格式无效：不是 minisign 公钥");
    MinisignKey key;
    copyBytes(key.id, std::string_view(*bytes).substr(2, 8));
    copyBytes(key.publicKey, std::string_view(*bytes).substr(10, 32));
    return key;
}

Result<MinisignSignature> parseMinisignSignature(std::string_view fileText) {
    const auto content = lines(fileText);
    if (content.size() != 4 || !content[0].starts_with(kUntrustedPrefix) || !content[2].starts_with(kTrustedPrefix))
        return fail("签名格式无效：不是 minisign 签名文件");
    auto signature = decodeStrictBase64(content[1]);
    // 2 + 8 + 64 bytes: algorithm, key id, signature.
    if (!signature || signature->size() != 74) return fail("签名格式无效：签名行损坏");
    const std::string_view algorithm = std::string_view(*signature).substr(0, 2);
    if (algorithm != "Ed" && algorithm != "ED") return fail("签名格式无效：不支持的签名算法");
    auto global = decodeStrictBase64(content[3]);
    if (!global || global->size() != 64) return fail("签名格式无效：全局签名行损坏");

    MinisignSignature parsed;
    // Only the case of the second letter tells the two forms apart, and it decides what
    // verifyMinisign feeds to the signature check.
    parsed.prehashed = algorithm == "ED";
    copyBytes(parsed.keyId, std::string_view(*signature).substr(2, 8));
    copyBytes(parsed.signature, std::string_view(*signature).substr(10, 64));
    // The prefix is cut off because the global signature covers only the text after it.
    parsed.trustedComment = std::string(content[2].substr(kTrustedPrefix.size()));
    copyBytes(parsed.globalSignature, *global);
    return parsed;
}

Status verifyMinisign(const MinisignKey& key, const MinisignSignature& signature, std::string_view message) {
    if (!sodiumReady()) return fail("签名库无法初始化");
    // The id is in neither of the signed texts, so a match is no proof; a mismatch just gives a
    // clearer error than a failed verification.
    if (signature.keyId != key.id)
        return fail("签名来自另一把密钥（" + minisignKeyIdText(signature.keyId) + "），与更新公钥（" +
                    minisignKeyIdText(key.id) + "）不符");

    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    int verified;
    if (signature.prehashed) {
        // The full 64-byte BLAKE2b hash, unkeyed, takes the place of the message as the signed
        // data.
        std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
        crypto_generichash(hash.data(), hash.size(), bytes, message.size(), nullptr, 0);
        verified = crypto_sign_verify_detached(signature.signature.data(), hash.data(), hash.size(),
                                               key.publicKey.data());
    } else {
        verified = crypto_sign_verify_detached(signature.signature.data(), bytes, message.size(),
                                               key.publicKey.data());
    }
    if (verified != 0) return fail("签名验证失败：安装包与签名不符");

    // The signature bytes come first, which ties the comment to this one signature: moved to
    // another, it no longer verifies. They may contain zero bytes, so the string is built with an
    // explicit length.
    std::string signedComment(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
    signedComment += signature.trustedComment;
    if (crypto_sign_verify_detached(signature.globalSignature.data(),
                                    reinterpret_cast<const unsigned char*>(signedComment.data()),
                                    signedComment.size(), key.publicKey.data()) != 0)
        return fail("签名验证失败：可信注释已被改动");
    return okStatus();
}

}  // namespace mossle
