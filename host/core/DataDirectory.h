#pragma once
// Where the pet keeps its data (settings, web storage, crash reports): MOSSLE_DATA_DIR when set (relative to
// the working directory), else "Mossle" in the XDG data home (~/.local/share unless XDG_DATA_HOME names an
// absolute folder). The application and its supervisor both find it here.
#include <string>

namespace mossle {

struct DataDirectoryInputs {
    const char* overridden = nullptr;   // MOSSLE_DATA_DIR
    const char* xdgDataHome = nullptr;  // XDG_DATA_HOME
    const char* home = nullptr;         // HOME
    std::string workingDirectory;
};

std::string dataDirectory(const DataDirectoryInputs& inputs);

// From this process's environment and working directory.
std::string dataDirectory();

}  // namespace mossle
