/*
 * Builds the text of a desktop entry. The program path is the one value that varies, and it passes
 * through the quoting; the launcher and the autostart entry differ by a single key.
 */
#include "DesktopEntry.h"

namespace mossle {

std::string quoteExecArgument(std::string_view argument) {
    // Inside double quotes, `"`, `` ` ``, `$` and `\` take a backslash; the entry's own string escaping then
    // doubles every backslash.
    std::string quoted = "\"";
    for (char c : argument) {
        // Quoting makes two backslashes of one and the string escaping makes four of those.
        if (c == '\\') {
            quoted += "\\\\\\\\";
            continue;
        }
        if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
        // A single percent sign would start a field code such as %f, so "100%" is written as
        // "100%%".
        if (c == '%') {
            quoted += "%%";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string desktopEntryText(const DesktopEntryFields& fields) {
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n"
        "Name=Mossle\n"
        "Comment=A small 3D desktop pet\n"
        "Comment[zh_CN]=桌面宠物\n"
        "Exec=" + quoteExecArgument(fields.program) + "\n"
        "Icon=" + kIconName + "\n"
        "Terminal=false\n"
        "Categories=Game;Amusement;\n"
        "Keywords=pet;desktop;companion;character;\n"
        "Keywords[zh_CN]=桌宠;宠物;桌面;伙伴;\n"
        "StartupNotify=false\n";
    if (fields.autostart) text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

}  // namespace mossle
