/*
 * Names crash reports and picks the stored ones that have to go. One fixed name pattern ties the
 * functions together: the time is written in zero-padded fields, the name check accepts that
 * shape, and the removal choice drops whatever fails the check and then takes name order for age
 * order. Nothing here touches the disk.
 */
#include "CrashFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace mossle {

namespace {

constexpr const char* kPrefix = "crash-";
constexpr const char* kSuffix = ".txt";

}  // namespace

std::string crashReportName(std::time_t utc, int pid) {
    std::tm parts{};
    gmtime_r(&utc, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%s%04d%02d%02d-%02d%02d%02d-%d%s", kPrefix, parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, pid, kSuffix);
    return text;
}

bool isCrashReportName(const std::string& name) {
    // crash- + 8 digits + - + 6 digits + - + 1 or more digits + .txt
    const std::string prefix = kPrefix, suffix = kSuffix;
    // The 17 is 8 digits, a dash, 6 digits, a dash and one pid digit. It also keeps the unsigned
    // length of the middle part below from wrapping around.
    if (name.size() < prefix.size() + 17 + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    for (std::size_t i = 0; i < middle.size(); ++i) {
        const bool dash = i == 8 || i == 15;
        if (dash ? middle[i] != '-' : !std::isdigit(static_cast<unsigned char>(middle[i]))) return false;
    }
    return middle.size() > 16;
}

std::vector<std::string> reportsToRemove(std::vector<StoredReport> stored, std::uintmax_t incomingBytes, int keep,
                                         std::uintmax_t maxBytes) {
    std::erase_if(stored, [](const StoredReport& r) { return !isCrashReportName(r.name); });
    // The time leads the name: sorted by name, the oldest come first.
    std::sort(stored.begin(), stored.end(), [](const StoredReport& a, const StoredReport& b) { return a.name < b.name; });
    std::uintmax_t total = incomingBytes;
    for (const StoredReport& r : stored) total += r.bytes;
    std::vector<std::string> remove;
    // Counts the incoming report too: with 5 stored and `keep` 5 it starts at 6, so the oldest
    // goes.
    std::size_t count = stored.size() + 1;
    for (const StoredReport& r : stored) {
        // A `keep` below 1 acts as 1, which also stops a negative value from becoming a huge
        // unsigned one. If the incoming report alone exceeds `maxBytes`, every stored report is
        // chosen.
        if (count <= static_cast<std::size_t>(std::max(keep, 1)) && total <= maxBytes) break;
        remove.push_back(r.name);
        total -= r.bytes;
        --count;
    }
    return remove;
}

}  // namespace mossle
