#pragma once
// Standard base64 (RFC 4648 alphabet) accepted only in its canonical form: padding required, no other
// characters, unused trailing bits zero. Anything else is refused with a text saying what is wrong.
#include <string>
#include <string_view>

#include "Result.h"

namespace mossle {

Result<std::string> decodeStrictBase64(std::string_view text);

}  // namespace mossle
