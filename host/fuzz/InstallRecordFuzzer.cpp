// The install record that `mossle --uninstall` deletes by (<prefix>/lib/mossle/installed-files). Whatever
// the file holds, every path it yields stays inside the prefix, also as the system reads it (up to a zero
// byte), and the folders come deepest first, so that a folder is only removed after the ones inside it.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "core/InstallRecord.h"

using namespace mossle;
namespace fs = std::filesystem;

namespace {

bool staysInside(const std::string& path) {
    const fs::path prefix = "/home/user/.local";
    for (const std::string& seen : {path, path.substr(0, path.find('\0'))}) {
        const fs::path joined = (prefix / seen).lexically_normal();
        const fs::path relative = joined.lexically_relative(prefix);
        if (seen.empty() || relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") return false;
    }
    return true;
}

bool isInside(const std::string& inner, const std::string& outer) { return inner.starts_with(outer + "/"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzing::inputText(data, size);
    const auto record = parseInstallRecord(text);
    if (!record) return 0;
    for (const auto& file : record->files) FUZZ_EXPECT(staysInside(file), "file “" + file + "”");
    for (const auto& folder : record->createdFolders) FUZZ_EXPECT(staysInside(folder), "folder “" + folder + "”");
    const auto& folders = record->createdFolders;
    for (std::size_t i = 0; i < folders.size(); ++i)
        for (std::size_t j = i + 1; j < folders.size(); ++j)
            FUZZ_EXPECT(!isInside(folders[j], folders[i]), "“" + folders[i] + "” is removed before “" + folders[j] + "” inside it");
    return 0;
}
