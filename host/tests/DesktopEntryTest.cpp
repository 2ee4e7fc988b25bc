// Exec lines of desktop entries keep unusual install paths intact.
#include <gtest/gtest.h>

#include "core/DesktopEntry.h"

namespace mossle {
namespace {

TEST(DesktopEntry, QuotesTheProgramPath) {
    // The expected texts are raw literals, so every backslash in them counts. A dollar sign, inner
    // quote or backtick gains two backslashes, one backslash becomes four, and a percent sign is
    // doubled.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/a/.local/bin/mossle", R"("/home/a/.local/bin/mossle")"},
        {"/home/a b/bin/mossle", R"("/home/a b/bin/mossle")"},
        {"/x/100%/mossle", R"("/x/100%%/mossle")"},
        {"/x/$HOME/\"q\"/`c`", R"("/x/\\$HOME/\\"q\\"/\\`c\\`")"},
        {"/x/back\\slash", R"("/x/back\\\\slash")"},
    };
    for (const auto& [path, quoted] : cases) EXPECT_EQ(quoteExecArgument(path), quoted) << path;
    const std::string entry = desktopEntryText({"/opt/m/bin/mossle", false});
    EXPECT_NE(entry.find("Exec=\"/opt/m/bin/mossle\"\n"), std::string::npos);
    EXPECT_NE(entry.find("Icon=com.mossle.desktop-pet\n"), std::string::npos);
    // With false as the second field, the text must not hold the word at all.
    EXPECT_EQ(entry.find("Autostart"), std::string::npos);
}

}  // namespace
}  // namespace mossle
