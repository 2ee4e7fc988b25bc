// Minisign public keys and signature files, and the check of a package against them. The input is a key
// file, a signature file and the signed bytes, separated by lines of "%%". The check answers, whatever
// the texts: a signature made with another key, over other bytes or with another trusted comment is refused,
// never taken for a good one.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/Minisign.h"

using namespace mossle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzzing::splitParts(fuzzing::inputText(data, size), fuzzing::kPartSeparator);
    const auto key = parseMinisignPublicKey(parts[0]);
    if (key) (void)minisignKeyIdText(key->id);
    if (parts.size() < 2) return 0;
    const auto signature = parseMinisignSignature(parts[1]);
    if (!key || !signature) return 0;
    const std::string_view message = parts.size() > 2 ? parts[2] : std::string_view{};
    if (!verifyMinisign(*key, *signature, message)) return 0;

    // A good signature: any change to the bytes or to the trusted comment must make it fail.
    std::string changed(message);
    changed.push_back('\n');
    FUZZ_EXPECT(!verifyMinisign(*key, *signature, changed), "an appended byte still verifies");
    if (!message.empty()) {
        changed.assign(message);
        changed[changed.size() / 2] ^= 1;
        FUZZ_EXPECT(!verifyMinisign(*key, *signature, changed), "a changed byte still verifies");
    }
    MinisignSignature other = *signature;
    other.trustedComment += " ";
    FUZZ_EXPECT(!verifyMinisign(*key, other, message), "a changed trusted comment still verifies");
    return 0;
}
