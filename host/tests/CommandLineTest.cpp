// The command line the launcher and the program share: what each line asks for, and the lines refused.
#include <gtest/gtest.h>

#include "core/CommandLine.h"
#include "update/ProcessRestart.h"

namespace mossle {
namespace {

using Args = std::vector<std::string>;

// Each row is parsed and all four result fields are compared, so a row that leaves purge,
// autostartOn or passedOn at its default also checks that the option stays off or the list stays
// empty. For example {"--purge"} alone must give Uninstall with purge set, and passedOn must not
// repeat the option.
TEST(CommandLine, ReadsWhatEachLineAsksFor) {
    struct Case {
        Args args;
        CommandAction action;
        bool purge = false;
        bool autostartOn = false;
        Args passedOn = {};
    };
    const Case cases[] = {
        {{}, CommandAction::Start},
        {{"--help"}, CommandAction::Help},
        {{"-h"}, CommandAction::Help},
        {{"--version"}, CommandAction::Version},
        {{"-v"}, CommandAction::Version},
        // Help and version win over anything else on the line, even a destructive option.
        {{"--uninstall", "--help"}, CommandAction::Help},
        {{"--purge", "--version"}, CommandAction::Version},
        {{"--version", "--help"}, CommandAction::Help},
        {{"--uninstall"}, CommandAction::Uninstall},
        {{"--purge"}, CommandAction::Uninstall, true},
        {{"--uninstall", "--purge"}, CommandAction::Uninstall, true},
        {{"--purge", "--uninstall"}, CommandAction::Uninstall, true},
        {{"--autostart", "on"}, CommandAction::Autostart, false, true},
        {{"--autostart", "off"}, CommandAction::Autostart, false, false},
        {{"--autostart=on"}, CommandAction::Autostart, false, true},
        // Qt's and the engine's own arguments go with a start.
        {{"-platform", "xcb", "--disable-gpu"}, CommandAction::Start, false, false, {"-platform", "xcb", "--disable-gpu"}},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const auto& a : c.args) label += a + " ";
        // A refused line has no action or flags to read, so the check on the next line ends the
        // test there and shows the parser's own text.
        const auto line = parseCommandLine(c.args);
        ASSERT_TRUE(line) << label << line.error();
        EXPECT_EQ(line->action, c.action) << label;
        EXPECT_EQ(line->purge, c.purge) << label;
        EXPECT_EQ(line->autostartOn, c.autostartOn) << label;
        EXPECT_EQ(line->passedOn, c.passedOn) << label;
    }
}

// The argument is taken from the updater's constant rather than spelled out, so the side that
// restarts the program and the parser can't drift apart. It is used up by the parser: passedOn
// stays empty, and a plain start leaves afterUpdate false.
TEST(CommandLine, TheRestartAfterAnUpdateIsAStart) {
    const auto line = parseCommandLine({kAfterUpdateArgument});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->action, CommandAction::Start);
    EXPECT_TRUE(line->afterUpdate);
    EXPECT_TRUE(line->passedOn.empty());
    EXPECT_FALSE(parseCommandLine({})->afterUpdate);
}

TEST(CommandLine, TheInstallStepNamesVersionAndPrefix) {
    const auto line = parseCommandLine({"--installed", "0.2.0", "/usr"});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->action, CommandAction::Installed);
    EXPECT_EQ(line->installedVersion, "0.2.0");
    EXPECT_EQ(line->installedPrefix, "/usr");
}

TEST(CommandLine, RefusesMalformedAndConflictingLines) {
    // When two options exclude each other, the text names them in the order they stand on the
    // line: --uninstall first in one row, --autostart first in another. Each row needs at least
    // one argument, because args[0] labels the failures below.
    const std::pair<Args, const char*> cases[] = {
        {{"--autostart"}, "用法：mossle --autostart on|off"},
        {{"--autostart", "maybe"}, "用法：mossle --autostart on|off"},
        {{"--autostart="}, "用法：mossle --autostart on|off"},
        {{"--uninstall", "--autostart", "off"}, "--uninstall 不能与 --autostart 一起使用"},
        {{"--autostart", "on", "--purge"}, "--autostart 不能与 --purge 一起使用"},
        // Something unknown next to an action is more likely a typo than a Qt argument: do nothing.
        {{"--uninstall", "--prge"}, "无法识别的参数：--prge"},
        {{"--uninstall", "--after-update"}, "--after-update 只用于启动"},
        {{"--installed", "0.2.0"}, "用法：mossle-launcher --installed VERSION PREFIX"},
        {{"--installed", "", "/usr"}, "用法：mossle-launcher --installed VERSION PREFIX"},
    };
    for (const auto& [args, message] : cases) {
        const auto line = parseCommandLine(args);
        ASSERT_FALSE(line) << args[0];
        // Only the first line of the error is compared with the row; with no line break, find
        // gives npos and substr keeps the whole text. The pointer to --help is then looked for in
        // the full text.
        EXPECT_EQ(line.error().substr(0, line.error().find('\n')), message) << args[0];
        EXPECT_NE(line.error().find("mossle --help"), std::string::npos) << args[0];
    }
}

// The options come from userOptions(), so one added there without its names and description
// appearing in the usage text fails here.
TEST(CommandLine, TheUsageListsEveryUserOption) {
    const std::string usage = usageText();
    for (const auto& option : userOptions()) {
        EXPECT_NE(usage.find(std::string(option.names)), std::string::npos) << option.names;
        EXPECT_NE(usage.find(std::string(option.description)), std::string::npos) << option.names;
    }
    EXPECT_EQ(versionText("0.1.1"), "Mossle 0.1.1\n");
}

}  // namespace
}  // namespace mossle
