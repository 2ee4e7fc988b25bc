#pragma once
// The local socket on which the running pet hears a second start of the application (one pet runs per data
// directory), and the few bytes the two exchange.
#include <string>
#include <string_view>

namespace mossle {

// A Unix socket's address holds at most this many bytes of path.
inline constexpr std::size_t kMaxSocketPathBytes = 107;

// In the data directory when the path fits a socket address; otherwise in the temporary folder, named after
// the user and a hash of the data directory (so two data directories never share one).
std::string instanceSocketPath(const std::string& dataDirectory, const std::string& tempDirectory, unsigned userId);

// The whole request of a second start, and the running pet's answer once it has shown itself.
inline constexpr std::string_view kShowRequest = "show\n";
inline constexpr std::string_view kShownAnswer = "shown\n";

// The line a second start prints before it leaves: the running pet has shown itself, or did not answer.
inline constexpr const char* kAlreadyRunningShownLine = "Mossle 已在运行：桌宠正在屏幕上向你挥手。";
inline constexpr const char* kAlreadyRunningLine = "Mossle 已在运行。";

}  // namespace mossle
