/*
 * Overloads that build on one another: a snapshot nests its displays, a display nests its
 * rectangles, and a surface list nests its surfaces. The page reads these key names, so renaming
 * one changes the wire format.
 */
#include "WireJson.h"

namespace mossle {

Json toJson(const Rect& r) {
    Json j = Json::object();
    j["x"] = r.x;
    j["y"] = r.y;
    j["width"] = r.width;
    j["height"] = r.height;
    return j;
}

Json toJson(const DisplayInfo& d) {
    Json j = Json::object();
    j["id"] = d.id;
    j["bounds"] = toJson(d.bounds);
    j["workArea"] = toJson(d.workArea);
    j["scale"] = d.scale;
    return j;
}

// The cursor takes the plain x and y keys, so the window's position goes under windowX and
// windowY, while width and height are the window's.
Json toJson(const DesktopSnapshot& s) {
    Json j = Json::object();
    j["x"] = s.cursor.x;
    j["y"] = s.cursor.y;
    j["left"] = s.left;
    // The cast stores a floating-point JSON number, so 10 is written as 10.0.
    j["windowX"] = static_cast<double>(s.window.x);
    j["windowY"] = static_cast<double>(s.window.y);
    j["width"] = static_cast<double>(s.window.width);
    j["height"] = static_cast<double>(s.window.height);
    j["scale"] = s.scale;
    j["displayId"] = s.displayId;
    Json displays = Json::array();
    for (const auto& d : s.displays) displays.push_back(toJson(d));
    j["displays"] = std::move(displays);
    return j;
}

Json toJson(const WindowSurface& s) {
    Json j = Json::object();
    j["id"] = s.id;
    j["x"] = s.x;
    j["y"] = s.y;
    j["width"] = s.width;
    j["height"] = s.height;
    return j;
}

Json toJson(const std::vector<WindowSurface>& surfaces) {
    // Starting from an array makes an empty list come out as [] and not null.
    Json j = Json::array();
    for (const auto& s : surfaces) j.push_back(toJson(s));
    return j;
}

}  // namespace mossle
