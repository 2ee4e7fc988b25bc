/*
 * Reads the arguments in a single pass that fills a `CommandLine`, after separate scans for help
 * and version. Options that do not go together are judged only after that pass, so their order
 * does not matter; a malformed value ends it at once. The help text is built from `userOptions`,
 * which the parser does not consult, so a new option needs an entry there as well as a branch in
 * `parseCommandLine`.
 */
#include "CommandLine.h"

#include <optional>

namespace mossle {

namespace {

constexpr const char* kAfterUpdate = "--after-update";  // see update/ProcessRestart.h

std::string usageError(const std::string& what) { return what + "\n运行 mossle --help 查看用法。"; }

// "--autostart on" and "--autostart=on" alike.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, std::size_t& i, std::string_view name) {
    const std::string& argument = arguments[i];
    if (argument == name) {
        // An option without its value gives an empty string, which is not the same as `nullopt`
        // (some other argument); the caller then refuses it as neither "on" nor "off".
        if (i + 1 >= arguments.size()) return std::string();
        return arguments[++i];
    }
    const std::string withEquals = std::string(name) + "=";
    // "--autostart=on" gives "on", while "--autostarted" fits neither form and is left to the
    // caller's other branches.
    if (argument.rfind(withEquals, 0) == 0) return argument.substr(withEquals.size());
    return std::nullopt;
}

CommandLine helpOrVersion(CommandAction action) {
    CommandLine line;
    line.action = action;
    return line;
}

}  // namespace

const std::vector<OptionHelp>& userOptions() {
    static const std::vector<OptionHelp> options{
        {"-h, --help", "显示这段说明并退出"},
        {"-v, --version", "显示版本并退出"},
        {"--autostart on|off", "登录后自动启动 Mossle（on），或不再自动启动（off）"},
        {"--uninstall", "卸载为当前用户安装的 Mossle，保留你的设置和数据"},
        {"--purge", "卸载，并删除你的设置和数据"},
    };
    return options;
}

Result<CommandLine> parseCommandLine(const std::vector<std::string>& arguments) {
    // A request for help or the version wins over everything else on the line, as with most programs.
    for (const auto& argument : arguments) {
        if (argument == "--help" || argument == "-h") return helpOrVersion(CommandAction::Help);
    }
    // A scan of its own, so that "-v --help" still answers with the help.
    for (const auto& argument : arguments) {
        if (argument == "--version" || argument == "-v") return helpOrVersion(CommandAction::Version);
    }

    CommandLine line;
    std::vector<std::string> actions;  // Mossle's own actions named, for the conflict message
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--uninstall" || argument == "--purge") {
            // "--uninstall --purge" names one action, in either order, so only the first of the
            // two is listed; `purge` stays set once it has been seen.
            if (line.action != CommandAction::Uninstall) actions.push_back(argument);
            line.action = CommandAction::Uninstall;
            line.purge = line.purge || argument == "--purge";
        } else if (auto value = optionValue(arguments, i, "--autostart")) {
            if (*value != "on" && *value != "off") return fail(usageError("用法：mossle --autostart on|off"));
            // Listed each time, so a repeated "--autostart" is refused as a conflict too, even
            // with the same value.
            actions.push_back("--autostart");
            line.action = CommandAction::Autostart;
            line.autostartOn = *value == "on";
        } else if (argument == "--installed") {
            // The bounds test comes first, since the two reads after it need both arguments to
            // exist. At index 0 the line must hold at least three arguments.
            if (i + 2 >= arguments.size() || arguments[i + 1].empty() || arguments[i + 2].empty())
                return fail(usageError("用法：mossle-launcher --installed VERSION PREFIX"));
            actions.push_back(argument);
            line.action = CommandAction::Installed;
            line.installedVersion = arguments[++i];
            line.installedPrefix = arguments[++i];
        } else if (argument == kAfterUpdate) {
            line.afterUpdate = true;
        } else {
            line.passedOn.push_back(argument);
        }
    }
    if (actions.size() > 1) return fail(usageError(actions[0] + " 不能与 " + actions[1] + " 一起使用"));
    // Checked only now because the action may follow the unknown argument, as in "-platform xcb
    // --uninstall".
    if (line.action != CommandAction::Start && !line.passedOn.empty())
        return fail(usageError("无法识别的参数：" + line.passedOn.front()));
    if (line.action != CommandAction::Start && line.afterUpdate)
        return fail(usageError(std::string(kAfterUpdate) + " 只用于启动"));
    return line;
}

std::string usageText() {
    std::string text =
        "用法：mossle [选项]\n"
        "\n"
        "Mossle 是住在桌面上的 3D 小伙伴。不带选项时启动它（同一份数据只会有一个在运行）。\n"
        "\n"
        "选项：\n";
    for (const auto& option : userOptions()) {
        std::string names(option.names);
        if (names.rfind("--", 0) == 0) names = "    " + names;  // long-only options line up with "-h, --help"
        // The descriptions start in a common column: "    --purge" has 11 characters and gets 13
        // spaces to reach 24. Names of 24 characters or more still get one space.
        text += "  " + names + std::string(names.size() < 24 ? 24 - names.size() : 1, ' ') + std::string(option.description) + "\n";
    }
    text +=
        "\n"
        "其他参数交给 Qt 和网页引擎（例如 -platform xcb）。\n"
        "\n"
        "环境变量：\n"
        "  MOSSLE_DATA_DIR         设置和数据的目录（默认 $XDG_DATA_HOME/Mossle）\n";
    return text;
}

std::string versionText(std::string_view version) { return "Mossle " + std::string(version) + "\n"; }

}  // namespace mossle
