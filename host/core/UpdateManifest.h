#pragma once
// The update manifest ("latest.json") and the offer it makes to this build.
//
//   {"version": "x.y.z", "notes": "…", "pub_date": "RFC 3339",
//    "platforms": {"linux-x86_64": {"url": "https://…", "signature": "<base64 of the .minisig file>"}}}
// or, for one package on every platform, "url" and "signature" at the top level.
#include <string>
#include <string_view>

#include "Result.h"

namespace mossle {

struct UpdateOffer {
    std::string version;
    std::string notes;
    std::string pubDate;
    std::string url;            // https only
    std::string signatureText;  // the minisign signature file, decoded from base64
};

// Manifests larger than this are refused before parsing.
inline constexpr std::size_t kMaxManifestBytes = 1 << 20;
// The version names a folder and the temporary files of its download, so it must fit a file name with room
// to spare.
inline constexpr std::size_t kMaxVersionLength = 64;

Result<UpdateOffer> parseUpdateManifest(std::string_view body, std::string_view platformKey);

// True when `url` is an absolute https address with a host (no user name or password).
bool isHttpsAddress(std::string_view url);

}  // namespace mossle
