/*
 * Admits archive entries one at a time against running totals. admit() adds an entry's size only
 * after every check has passed, while the entry count rises even for a refused one. formatBytes
 * words the sizes in the refusals.
 */
#include "UnpackBudget.h"

#include <cstdio>

namespace mossle {

std::string formatBytes(std::uint64_t bytes) {
    const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    // Whole values go without a decimal: 2048 gives 2 KiB, 1536 gives 1.5 KiB.
    if (unit == 0 || value == static_cast<double>(static_cast<std::uint64_t>(value)))
        std::snprintf(text, sizeof text, "%.0f %s", value, units[unit]);
    else
        std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

Status UnpackBudget::admit(std::string_view entryPath, std::uint64_t bytes, std::optional<std::uint64_t> freeBytes) {
    const std::string name = "“" + std::string(entryPath) + "”";
    if (++entries_ > limits_.maxEntries)
        return fail("安装包的条目过多（超过 " + std::to_string(limits_.maxEntries) + " 个）");
    if (bytes > limits_.maxEntryBytes)
        return fail("安装包中的文件 " + name + " 过大（" + formatBytes(bytes) + "，最多 " +
                    formatBytes(limits_.maxEntryBytes) + "）");
    // The subtraction cannot wrap, as totalBytes_ never passes the maximum; adding bytes first
    // could overflow.
    if (bytes > limits_.maxTotalBytes - totalBytes_)
        return fail("安装包解开后过大（超过 " + formatBytes(limits_.maxTotalBytes) + "）");
    // The first comparison keeps the subtraction from wrapping. With 100 MiB free and 64 MiB to
    // keep, 36 MiB is the largest entry admitted.
    if (freeBytes && bytes > 0 && (*freeBytes < limits_.keepFreeBytes || bytes > *freeBytes - limits_.keepFreeBytes))
        return fail("磁盘空间不足：解开 " + name + " 需要 " + formatBytes(bytes) + "，磁盘上只剩 " +
                    formatBytes(*freeBytes));
    totalBytes_ += bytes;
    return okStatus();
}

}  // namespace mossle
