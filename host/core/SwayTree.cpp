/*
 * Flattens a JSON tree of nested containers into a front-to-back list of windows. parseSwayTree
 * checks size and depth, parses, and starts walkNode, which recurses through walkChildren and
 * hands nodes with a pid to view. One Walk is passed by reference through the whole recursion and
 * gathers the windows in three lists, which are joined at the end. The first failed check stops
 * the walk and discards what was gathered.
 */
#include "SwayTree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "MessageLimits.h"

namespace mossle {

namespace {

using Json = nlohmann::json;

// Past this many nodes a tree is not one sway made.
constexpr std::size_t kMaxSwayNodes = 100'000;

Result<Rect> rectangle(const Json& node, const char* key) {
    const auto found = node.find(key);
    if (found == node.end() || !found->is_object()) return fail(std::string(key) + " is not a rectangle");
    double v[4];
    const char* names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const auto field = found->find(names[i]);
        if (field == found->end() || !field->is_number()) return fail(std::string(key) + "." + names[i] + " is not a number");
        v[i] = field->get<double>();
        // x and y may be negative, for a place left of or above the origin; width and height may
        // not.
        const double lowest = i < 2 ? -kMaxReportedCoordinate : 0;
        if (!std::isfinite(v[i]) || v[i] < lowest || v[i] > kMaxReportedCoordinate)
            return fail(std::string(key) + "." + names[i] + " is out of range");
    }
    return Rect{v[0], v[1], v[2], v[3]};
}

// The tree mixes the three layers, so each view goes to the list of its own layer, and the order
// between layers is settled only when the lists are joined. nodes counts every node visited, not
// just the views.
struct Walk {
    std::vector<ReportedWindow> fullScreen, floating, tiled;
    std::size_t nodes = 0;
};

Status view(const Json& node, bool isFloating, Walk& walk) {
    // operator[] on a const Json needs the key to exist; walkNode calls this only after
    // contains("pid").
    const Json& pid = node["pid"];
    if (!pid.is_number_integer() || pid.get<std::int64_t>() < 0 || pid.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
        return fail("a view's pid is out of range");
    const auto id = node.find("id");
    // The upper bound, 2^53, is the end of the range in which a double holds every whole number
    // exactly.
    if (id == node.end() || !id->is_number_integer() || id->get<std::int64_t>() < 0 || id->get<std::int64_t>() > (std::int64_t{1} << 53))
        return fail("a view's id is out of range");
    const auto visible = node.find("visible");
    if (visible != node.end() && !visible->is_boolean()) return fail("a view's visible is not a boolean");
    // A hidden view still has its pid, id and visible checked, but its rectangles are not read, so
    // errors in them do not fail the tree.
    if (visible == node.end() || !visible->get<bool>()) return okStatus();  // hidden: another tab, the scratchpad
    auto rect = rectangle(node, "rect");
    if (!rect) return rect.takeError();
    auto deco = rectangle(node, "deco_rect");
    if (!deco) return deco.takeError();
    const auto mode = node.find("fullscreen_mode");
    if (mode != node.end() && !mode->is_number_integer()) return fail("a view's fullscreen_mode is not a whole number");
    const auto focused = node.find("focused");
    if (focused != node.end() && !focused->is_boolean()) return fail("a view's focused is not a boolean");

    ReportedWindow w;
    w.id = id->get<std::int64_t>();
    w.pid = pid.get<std::int64_t>();
    const bool fullScreen = mode != node.end() && mode->get<std::int64_t>() != 0;
    // The title bar lies above the view's rectangle (sway leaves it out of `rect`); a full-screen view has none.
    const double title = fullScreen ? 0 : deco->height;
    // With y 100, height 500 and a title of 24, the frame starts at y 76 and is 524 high; the
    // bottom edge stays at 600.
    w.frame = Rect{rect->x, rect->y - title, rect->width, rect->height + title};
    w.normal = true;
    w.fullScreen = fullScreen;
    w.active = focused != node.end() && focused->get<bool>();
    (fullScreen ? walk.fullScreen : isFloating ? walk.floating : walk.tiled).push_back(w);
    return okStatus();
}

// Declared ahead because walkNode and walkChildren call each other.
Status walkNode(const Json& node, bool isFloating, bool hiddenWorkspace, Walk& walk);

Status walkChildren(const Json& node, const char* key, bool isFloating, bool hiddenWorkspace, Walk& walk) {
    const auto children = node.find(key);
    if (children == node.end()) return okStatus();
    if (!children->is_array()) return fail(std::string(key) + " is not an array");
    if (isFloating) {
        // Later floating nodes are drawn over earlier ones.
        for (auto child = children->rbegin(); child != children->rend(); ++child)
            if (auto s = walkNode(*child, true, hiddenWorkspace, walk); !s) return s;
    } else {
        for (const Json& child : *children)
            if (auto s = walkNode(child, false, hiddenWorkspace, walk); !s) return s;
    }
    return okStatus();
}

Status walkNode(const Json& node, bool isFloating, bool hiddenWorkspace, Walk& walk) {
    if (!node.is_object()) return fail("a node is not an object");
    if (++walk.nodes > kMaxSwayNodes) return fail("too many nodes");
    const auto type = node.find("type");
    if (type != node.end() && type->is_string() && type->get<std::string>() == "workspace") {
        // The workspace shown on its output: sway marks it visible; the others' windows are not drawn.
        const auto visible = node.find("visible");
        // hiddenWorkspace is a by-value copy, so the change reaches this node and its descendants
        // but not its siblings. A workspace without a boolean visible counts as shown.
        hiddenWorkspace = visible != node.end() && visible->is_boolean() && !visible->get<bool>();
    }
    if (node.contains("pid") && !hiddenWorkspace) {
        if (auto s = view(node, isFloating, walk); !s) return s;
    }
    if (auto s = walkChildren(node, "floating_nodes", true, hiddenWorkspace, walk); !s) return s;
    // Children under "nodes" inherit isFloating, so views nested in a floating container land in
    // walk.floating too.
    return walkChildren(node, "nodes", isFloating, hiddenWorkspace, walk);
}

}  // namespace

Result<std::vector<ReportedWindow>> parseSwayTree(std::string_view text) {
    if (text.size() > kMaxSwayTreeBytes) return fail("tree too large");
    // Comes before parsing and the walk: walkNode and walkChildren recurse with each level, so a
    // bound on depth also bounds their stack use.
    if (auto depth = checkJsonDepth(text); !depth) return depth.takeError();
    // With exceptions switched off, bad JSON gives a discarded value instead of a throw.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return fail("tree is not valid JSON");
    Walk walk;
    if (auto s = walkNode(json, false, false, walk); !s) return s.takeError();
    std::vector<ReportedWindow> windows = std::move(walk.fullScreen);
    windows.insert(windows.end(), walk.floating.begin(), walk.floating.end());
    windows.insert(windows.end(), walk.tiled.begin(), walk.tiled.end());
    return windows;
}

}  // namespace mossle
