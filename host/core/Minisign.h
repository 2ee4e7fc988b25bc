#pragma once
// Minisign signatures (Ed25519), verified in-process with libsodium.
//
// Public key file:  "untrusted comment: …" line, then base64 of "Ed" + key id (8) + public key (32).
// Signature file:   "untrusted comment: …" line, base64 of algorithm ("Ed" legacy: the signature covers
//                   the file; "ED" prehashed: it covers the file's BLAKE2b-512 hash) + key id (8) +
//                   signature (64), "trusted comment: …" line, base64 of the global signature (64), which
//                   covers the signature bytes followed by the trusted comment text.
#include <array>
#include <string>
#include <string_view>

#include "Result.h"

namespace mossle {

struct MinisignKey {
    std::array<unsigned char, 8> id{};
    std::array<unsigned char, 32> publicKey{};
};

struct MinisignSignature {
    bool prehashed = false;
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 64> signature{};
    std::string trustedComment;
    std::array<unsigned char, 64> globalSignature{};
};

Result<MinisignKey> parseMinisignPublicKey(std::string_view fileText);
Result<MinisignSignature> parseMinisignSignature(std::string_view fileText);

// Checks, in this order, that the signature was made with this key, that it covers `message`, and that
// its trusted comment is the one that was signed.
Status verifyMinisign(const MinisignKey& key, const MinisignSignature& signature, std::string_view message);

// The key id as minisign prints it (upper-case hex, most significant byte first, no leading zeros).
std::string minisignKeyIdText(const std::array<unsigned char, 8>& id);

}  // namespace mossle
