#pragma once
// Decodes a command's named arguments before the command runs. A missing or ill-typed argument fails
// with the channel's argument error, so the command's own checks only ever see well-typed values.
#include <cstdint>
#include <string>

#include "HostServices.h"
#include "Result.h"

namespace mossle {

struct MaskArgument {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::string bits;
};

class Arguments {
public:
    Arguments(std::string command, const Json& args) : command_(std::move(command)), args_(args) {}

    Result<double> number(const char* name) const;
    Result<std::uint32_t> unsigned32(const char* name) const;
    Result<bool> boolean(const char* name) const;
    Result<std::string> text(const char* name) const;
    Result<Json> any(const char* name) const;
    // {columns, rows, bits} or [columns, rows, bits].
    Result<MaskArgument> mask(const char* name) const;

    // The error for an argument object that is not an object at all.
    static Error notAnObject(const std::string& command);

private:
    Result<Json> field(const char* name) const;
    Error invalid(const char* name, const std::string& why) const;

    std::string command_;
    const Json& args_;
};

}  // namespace mossle
