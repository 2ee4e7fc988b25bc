// Where the application and its supervisor find the data directory.
#include <gtest/gtest.h>

#include "core/DataDirectory.h"

namespace mossle {
namespace {

// The override is the directory itself, while the other two sources get a folder of the
// application's own below them.
TEST(DataDirectory, OverrideThenXdgDataHomeThenHome) {
    struct Case {
        // The inputs are the override, XDG_DATA_HOME, HOME and the working directory; nullptr is a
        // variable that is not set. "./a/../b//c/" is joined to /cwd and cleaned to /cwd/b/c,
        // without the slash at the end.
        const char* what;
        DataDirectoryInputs inputs;
        const char* expected;
    } cases[] = {
        {"the override, absolute", {"/srv/pet/", "/x", "/home/u", "/cwd"}, "/srv/pet"},
        {"the override, relative to the working directory", {"data/pet", "/x", "/home/u", "/cwd"}, "/cwd/data/pet"},
        {"the override cleaned", {"./a/../b//c/", nullptr, "/home/u", "/cwd"}, "/cwd/b/c"},
        {"an empty override counts as none", {"", "/xdg/data", "/home/u", "/cwd"}, "/xdg/data/Mossle"},
        {"XDG_DATA_HOME", {nullptr, "/xdg/data/", "/home/u", "/cwd"}, "/xdg/data/Mossle"},
        {"a relative XDG_DATA_HOME is ignored", {nullptr, "data", "/home/u", "/cwd"}, "/home/u/.local/share/Mossle"},
        {"HOME", {nullptr, nullptr, "/home/u", "/cwd"}, "/home/u/.local/share/Mossle"},
    };
    for (const auto& c : cases) EXPECT_EQ(dataDirectory(c.inputs), c.expected) << c.what;
}

}  // namespace
}  // namespace mossle
