// Strict base64 (the projection mask, the manifest's signature, the public key), compared with libsodium's
// decoder of the same canonical form: both accept the same texts and give the same bytes, and what is
// accepted is exactly the encoding of those bytes. (libsodium 1.0.18 reads every byte above 0x7F as some
// base64 digit; such texts are only checked to be refused here.)
#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/StrictBase64.h"

using namespace mossle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzzing::inputText(data, size));
    const auto decoded = decodeStrictBase64(text);

    std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    const bool sodiumAccepts = sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr,
                                                 &length, &end, sodium_base64_VARIANT_ORIGINAL) == 0 &&
                               end == text.data() + text.size();
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    FUZZ_EXPECT(decoded.ok() == (sodiumAccepts && ascii), "“" + text + "”: " + (decoded ? "accepted" : decoded.error()));
    if (!decoded) return 0;
    FUZZ_EXPECT(std::string(reinterpret_cast<const char*>(bytes.data()), length) == *decoded, text);

    std::string encoded(sodium_base64_ENCODED_LEN(decoded->size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(decoded->data()),
                      decoded->size(), sodium_base64_VARIANT_ORIGINAL);
    encoded.pop_back();  // its terminating zero
    FUZZ_EXPECT(encoded == text, "“" + text + "” is not the encoding of its bytes, “" + encoded + "” is");
    return 0;
}
