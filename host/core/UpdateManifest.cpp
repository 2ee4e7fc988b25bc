/*
 * Reads an update offer out of untrusted JSON. parseUpdateManifest takes the version and the
 * optional texts, picks one object as the source of url and signature, and checks both before
 * filling them in. An offer that is returned thus has a version that parsed, an HTTPS address and
 * a decoded signature text. The signature is only decoded here, not verified against anything.
 */
#include "UpdateManifest.h"

#include <nlohmann/json.hpp>

#include "SemanticVersion.h"
#include "StrictBase64.h"

namespace mossle {

namespace {

using Json = nlohmann::json;

// The pointer refers into `object`, so it is valid only while that JSON lives unchanged.
const Json* member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

Result<std::string> text(const Json& object, const char* key, const std::string& where) {
    const Json* value = member(object, key);
    if (!value || value->is_null()) return fail("更新清单缺少" + where + "“" + key + "”");
    if (!value->is_string()) return fail("更新清单的" + where + "“" + key + "”不是文本");
    return value->get<std::string>();
}

// Only `s` is folded to lower case, so `prefix` must already be lower case.
bool lowerAsciiStartsWith(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool isHttpsAddress(std::string_view url) {
    if (!lowerAsciiStartsWith(url, "https://")) return false;
    const std::string_view rest = url.substr(8);
    // The authority ends at the first of these characters; when there is none, substr takes the
    // whole rest.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and be refused
    // as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    // A leading colon means a port without a host.
    return authority[0] != ':';
}

Result<UpdateOffer> parseUpdateManifest(std::string_view body, std::string_view platformKey) {
    if (body.size() > kMaxManifestBytes) return fail("更新清单过大");
    const Json manifest = Json::parse(body, nullptr, false);
    if (manifest.is_discarded()) return fail("更新清单不是有效的 JSON");
    if (!manifest.is_object()) return fail("更新清单不是 JSON 对象");

    UpdateOffer offer;
    auto version = text(manifest, "version", "字段");
    if (!version) return version.takeError();
    if (version->size() > kMaxVersionLength)
        return fail("更新清单的版本号过长（" + std::to_string(version->size()) + " 个字符，最多 " +
                    std::to_string(kMaxVersionLength) + " 个）");
    if (!parseSemanticVersion(*version)) return fail("更新清单的版本号无效：" + *version);
    offer.version = *version;

    if (const Json* notes = member(manifest, "notes"); notes && !notes->is_null()) {
        if (!notes->is_string()) return fail("更新清单的“notes”不是文本");
        offer.notes = notes->get<std::string>();
    }
    // Unlike notes, a date of the wrong type is ignored and leaves pubDate empty.
    if (const Json* date = member(manifest, "pub_date"); date && date->is_string()) offer.pubDate = date->get<std::string>();

    // A platform entry wins; the top-level pair serves every platform.
    const Json* source = &manifest;
    std::string where = "字段";
    if (const Json* platforms = member(manifest, "platforms"); platforms && !platforms->is_null()) {
        if (!platforms->is_object()) return fail("更新清单的“platforms”不是对象");
        // A string_view need not end in a zero byte, so the key is copied to get a C string.
        const Json* entry = member(*platforms, std::string(platformKey).c_str());
        if (entry) {
            if (!entry->is_object()) return fail("更新清单中平台“" + std::string(platformKey) + "”的条目不是对象");
            source = entry;
            where = "平台“" + std::string(platformKey) + "”的字段";
        } else if (!member(manifest, "url") && !member(manifest, "signature")) {
            // With just one of the two top-level fields present, the search goes on there and
            // text() names the missing one.
            return fail("更新清单中没有本平台（" + std::string(platformKey) + "）的安装包");
        }
    }
    // Both fields come from the same object, so a platform entry without a signature fails instead
    // of borrowing the top-level one.
    auto url = text(*source, "url", where);
    if (!url) return url.takeError();
    auto signature = text(*source, "signature", where);
    if (!signature) return signature.takeError();
    if (!isHttpsAddress(*url)) return fail("安装包地址必须是 HTTPS 地址：" + *url);
    auto signatureText = decodeStrictBase64(*signature);
    if (!signatureText) return fail("更新清单的签名不是有效的 base64：" + signatureText.error());
    offer.url = *url;
    offer.signatureText = *signatureText;
    return offer;
}

}  // namespace mossle
