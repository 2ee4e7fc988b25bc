#pragma once
// Times in the install tree's records: whole seconds since the epoch, written as JSON integers. Anything
// else in their place (a fraction, a negative time, a number beyond 64 bits) marks the record as damaged;
// converting it would be undefined, and a time before the epoch would overflow the differences taken with
// the clock.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace mossle {

std::optional<std::int64_t> recordTime(const nlohmann::json& value);

}  // namespace mossle
