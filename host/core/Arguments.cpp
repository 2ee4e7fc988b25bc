/*
 * Typed access to one command's JSON arguments. Each public getter fetches its value through the
 * same lookup, which reports a non-object or a missing key, then checks the JSON type and
 * converts. Failures come back as errors naming the argument and the command, and callers pass
 * them on before acting on a value.
 */
#include "Arguments.h"

#include <cmath>
#include <limits>

namespace mossle {

namespace {

// A double holds 2^32 - 1 exactly, so comparing against it loses nothing.
constexpr double kMaxU32 = static_cast<double>(std::numeric_limits<std::uint32_t>::max());

// A JSON number that is a whole number from 0 to 2^32 - 1, whatever its JSON spelling (7, 7.0, 7e0).
std::optional<std::uint32_t> asUnsigned32(const Json& value) {
    // The unsigned case must come first: the library's is_number_integer is also true for unsigned
    // values, and reading a huge one as signed could turn it negative.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(v);
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= 0 && v <= static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
            return static_cast<std::uint32_t>(v);
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // The range is checked before the cast because converting an out-of-range double to an
        // integer is undefined. 7.0 passes, 7.5 fails the floor test.
        if (std::isfinite(v) && v >= 0 && v <= kMaxU32 && std::floor(v) == v) return static_cast<std::uint32_t>(v);
    }
    return std::nullopt;
}

}  // namespace

Error Arguments::notAnObject(const std::string& command) {
    return fail("invalid args for command `" + command + "`: expected an object of named arguments");
}

Error Arguments::invalid(const char* name, const std::string& why) const {
    return fail("invalid args `" + std::string(name) + "` for command `" + command_ + "`: " + why);
}

// Returns a copy of the value, so getters may keep pointers into their own result without touching
// the caller's arguments.
Result<Json> Arguments::field(const char* name) const {
    if (!args_.is_object()) return notAnObject(command_);
    const auto it = args_.find(name);
    if (it == args_.end()) return invalid(name, std::string("missing required key ") + name);
    return *it;
}

Result<double> Arguments::number(const char* name) const {
    auto value = field(name);
    if (!value) return value.takeError();
    // Integers pass as well as fractions; NaN and range checks are left to the command.
    if (!value->is_number()) return invalid(name, "expected a number");
    return value->get<double>();
}

Result<std::uint32_t> Arguments::unsigned32(const char* name) const {
    auto value = field(name);
    if (!value) return value.takeError();
    if (auto v = asUnsigned32(*value)) return *v;
    return invalid(name, "expected a whole number from 0 to 4294967295");
}

Result<bool> Arguments::boolean(const char* name) const {
    auto value = field(name);
    if (!value) return value.takeError();
    if (!value->is_boolean()) return invalid(name, "expected a boolean");
    return value->get<bool>();
}

Result<std::string> Arguments::text(const char* name) const {
    auto value = field(name);
    if (!value) return value.takeError();
    if (!value->is_string()) return invalid(name, "expected a string");
    return value->get<std::string>();
}

Result<Json> Arguments::any(const char* name) const { return field(name); }

Result<MaskArgument> Arguments::mask(const char* name) const {
    auto value = field(name);
    if (!value) return value.takeError();
    // These point into the local `value`, whichever of the two shapes it has, so one set of checks
    // below serves both. The bits are copied out before it goes away.
    const Json* columns = nullptr;
    const Json* rows = nullptr;
    const Json* bits = nullptr;
    if (value->is_object()) {
        // Presence is checked first because operator[] on a mutable object would insert a null for
        // a missing key, and the error would then no longer name the missing field. Extra keys are
        // ignored.
        for (const char* key : {"columns", "rows", "bits"}) {
            if (!value->contains(key)) return invalid(name, std::string("missing field `") + key + "`");
        }
        columns = &(*value)["columns"];
        rows = &(*value)["rows"];
        bits = &(*value)["bits"];
    } else if (value->is_array()) {
        if (value->size() != 3) return invalid(name, "expected an array of 3 elements");
        columns = &(*value)[0];
        rows = &(*value)[1];
        bits = &(*value)[2];
    } else {
        return invalid(name, "expected a projection mask {columns, rows, bits}");
    }
    const auto c = asUnsigned32(*columns);
    const auto r = asUnsigned32(*rows);
    if (!c) return invalid(name, "`columns` must be a whole non-negative number");
    if (!r) return invalid(name, "`rows` must be a whole non-negative number");
    if (!bits->is_string()) return invalid(name, "`bits` must be a string");
    return MaskArgument{*c, *r, bits->get<std::string>()};
}

}  // namespace mossle
