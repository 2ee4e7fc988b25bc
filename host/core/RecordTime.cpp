#include "RecordTime.h"

#include <limits>

namespace mossle {

std::optional<std::int64_t> recordTime(const nlohmann::json& value) {
    // The parser reads every integer without a sign as unsigned.
    if (!value.is_number_unsigned()) return std::nullopt;
    const auto seconds = value.get<std::uint64_t>();
    if (seconds > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(seconds);
}

}  // namespace mossle
