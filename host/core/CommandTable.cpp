/*
 * Answers a command by name with a JSON result or an error. `invoke` finds the entry, and its
 * handler decodes the arguments, makes the command's own checks and only then acts on `services_`
 * or `shared_`, so a refused argument changes nothing. Commands without a result answer JSON null
 * through `nullOr`. The drag flag, the projection and the panel page are reached through
 * `shared_`, while `settingsKeptAs_` carries a path from `loadSettings` to
 * `reportUnreadableSettings`.
 */
#include "CommandTable.h"

#include <cmath>
#include <exception>

#include "ClickThrough.h"
#include "MessageLimits.h"
#include "DesktopSnapshot.h"
#include "PanelOpener.h"
#include "PetSizes.h"
#include "Saturating.h"
#include "SettingsCopy.h"
#include "StrictBase64.h"
#include "WindowShape.h"

namespace mossle {

namespace {

// The 280 bytes of a bitmap take 376 characters of padded base64, so this bound admits a full mask
// and stops much longer text before it is decoded. The exact size is checked after decoding.
constexpr std::size_t kMaxMaskTextBytes = 400;

Result<Json> nullOr(const Status& status) {
    if (!status) return status.takeError();
    return Json(nullptr);
}

Error petWindowMissing() { return fail("桌宠窗口不存在"); }

}  // namespace

CommandTable::CommandTable(HostServices& services, SharedRuntimeState& shared)
    : services_(services), shared_(shared) {
    // Each handler captures `this`, so a copied table would still run its commands on the table it
    // was copied from. The table must also outlive its entries' use.
    auto bind = [this](Result<Json> (CommandTable::*member)(const Arguments&)) {
        return [this, member](const Arguments& args) { return (this->*member)(args); };
    };
    entries_ = {
        {"desktop_snapshot", bind(&CommandTable::desktopSnapshot)},
        {"window_surfaces", bind(&CommandTable::windowSurfaces)},
        {"place_pet", bind(&CommandTable::placePet)},
        {"resize_pet", bind(&CommandTable::resizePet)},
        {"show_pet", bind(&CommandTable::showPet)},
        {"set_topmost", bind(&CommandTable::setTopmost)},
        {"set_dragging", bind(&CommandTable::setDragging)},
        {"set_projection", bind(&CommandTable::setProjection)},
        {"show_panel", bind(&CommandTable::showPanel)},
        {"hide_panel", bind(&CommandTable::hidePanel)},
        {"panel_page", bind(&CommandTable::panelPage)},
        {"pet_command", bind(&CommandTable::petCommand)},
        {"save_settings", bind(&CommandTable::saveSettings)},
        {"load_settings", bind(&CommandTable::loadSettings)},
        {"report_unreadable_settings", bind(&CommandTable::reportUnreadableSettings)},
        {"quit", bind(&CommandTable::quit)},
        {"set_pet_shape", bind(&CommandTable::setPetShape)},
        {"set_panel_shape", bind(&CommandTable::setPanelShape)},
        {"compositor_running", bind(&CommandTable::compositorRunning)},
        {"desktop_notes", bind(&CommandTable::desktopNotes)},
    };
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> names;
    for (const auto& e : entries_) names.push_back(e.name);
    return names;
}

Result<Json> CommandTable::invoke(const std::string& name, const Json& args) {
    // The name is looked up before the arguments are examined, so an unknown command is reported
    // as such whatever its arguments are.
    for (const auto& entry : entries_) {
        if (entry.name != name) continue;
        // Commands without arguments still expect an argument object (possibly empty).
        if (!args.is_object()) return Arguments::notAnObject(name);
        // Anything a handler throws as a `std::exception` becomes an ordinary error answer
        // carrying its message.
        try {
            return entry.run(Arguments(name, args));
        } catch (const std::exception& e) {
            return fail(e.what());
        }
    }
    // The name comes from the caller and can have any length, so it is shortened before it goes
    // into the message.
    return fail("command " + shortenedForError(name) + " not found");
}

Result<Json> CommandTable::desktopSnapshot(const Arguments&) {
    auto snapshot = takeDesktopSnapshot(services_, shared_);
    if (!snapshot) return snapshot.takeError();
    return toJson(*snapshot);
}

Result<Json> CommandTable::windowSurfaces(const Arguments&) {
    return toJson(listWindowSurfaces(services_));
}

Result<Json> CommandTable::placePet(const Arguments& args) {
    auto x = args.number("x");
    if (!x) return x.takeError();
    auto y = args.number("y");
    if (!y) return y.takeError();
    // NaN and infinity have no whole-number position, so they are turned away before rounding.
    if (!std::isfinite(*x) || !std::isfinite(*y)) return fail("坐标无效");
    if (!services_.hasPetWindow()) return petWindowMissing();
    return nullOr(services_.movePet(roundHalfAwayToI32(*x), roundHalfAwayToI32(*y)));
}

Result<Json> CommandTable::resizePet(const Arguments& args) {
    auto width = args.unsigned32("width");
    if (!width) return width.takeError();
    // The caller gives only the width, and the height follows from it. A width that has no height
    // is refused before the window is looked for.
    const auto height = petHeightForWidth(*width);
    if (!height) return fail("尺寸无效");
    if (!services_.hasPetWindow()) return petWindowMissing();
    return nullOr(services_.resizePet(*width, *height));
}

Result<Json> CommandTable::showPet(const Arguments&) {
    if (!services_.hasPetWindow()) return petWindowMissing();
    return nullOr(services_.showPet());
}

Result<Json> CommandTable::setTopmost(const Arguments& args) {
    auto enabled = args.boolean("enabled");
    if (!enabled) return enabled.takeError();
    if (!services_.hasPetWindow()) return petWindowMissing();
    return nullOr(services_.setPetTopmost(*enabled));
}

Result<Json> CommandTable::setDragging(const Arguments& args) {
    auto active = args.boolean("active");
    if (!active) return active.takeError();
    // Only the shared flag changes here; no window call is made.
    return nullOr(shared_.update([&](RuntimeState& s) { s.dragging = *active; }));
}

Result<Json> CommandTable::setProjection(const Arguments& args) {
    auto mask = args.mask("p");
    if (!mask) return mask.takeError();
    // The grid must match exactly, and the text length is bounded before any decoding work is
    // done.
    if (mask->columns != kMaskColumns || mask->rows != kMaskRows || mask->bits.size() > kMaxMaskTextBytes)
        return fail("投影尺寸无效");
    auto bitmap = decodeStrictBase64(mask->bits);
    if (!bitmap) return bitmap.takeError();
    // 40 columns at one bit each make 5 bytes a row, and 56 rows make 280 bytes. A mask refused at
    // any step leaves the earlier projection in place.
    if (bitmap->size() != kMaskBytes) return fail("投影数据无效");
    return nullOr(shared_.update([&](RuntimeState& s) { s.projection = std::move(bitmap).value(); }));
}

Result<Json> CommandTable::setPetShape(const Arguments& args) {
    auto rects = args.any("rects");
    if (!rects) return rects.takeError();
    // Decoded before the window is looked for, so a malformed shape is reported as such even when
    // there is no pet window.
    auto shape = decodeWindowShape(*rects);
    if (!shape) return shape.takeError();
    if (!services_.hasPetWindow()) return petWindowMissing();
    return nullOr(services_.setPetShape(*shape));
}

Result<Json> CommandTable::setPanelShape(const Arguments& args) {
    auto rects = args.any("rects");
    if (!rects) return rects.takeError();
    auto shape = decodeWindowShape(*rects);
    if (!shape) return shape.takeError();
    if (!services_.hasPanelWindow()) return fail("设置窗口不存在");
    return nullOr(services_.setPanelShape(*shape));
}

Result<Json> CommandTable::compositorRunning(const Arguments&) { return Json(services_.compositorRunning()); }

Result<Json> CommandTable::showPanel(const Arguments& args) {
    auto page = args.text("page");
    if (!page) return page.takeError();
    return nullOr(openPanel(services_, shared_, *page));
}

// The `mossle::` is needed: inside the class, plain `hidePanel` would find this member instead of
// the free function.
Result<Json> CommandTable::hidePanel(const Arguments&) { return nullOr(mossle::hidePanel(services_)); }

Result<Json> CommandTable::panelPage(const Arguments&) {
    std::string page;
    // The page name is copied out inside the callback, and the answer is built from the copy
    // afterwards.
    if (auto read = shared_.update([&](RuntimeState& s) { page = s.panelPage; }); !read) return read.takeError();
    // As long as no page has been recorded, the panel is told to show "menu".
    return Json(page.empty() ? "menu" : page);
}

Result<Json> CommandTable::petCommand(const Arguments& args) {
    auto command = args.any("command");
    if (!command) return command.takeError();
    return nullOr(services_.sendEvent(kPetLabel, "pet-command", *command));
}

Result<Json> CommandTable::saveSettings(const Arguments& args) {
    auto revision = args.number("revision");
    if (!revision) return revision.takeError();
    // Written as a negated range so that NaN is refused too, since every comparison with it is
    // false. The range must hold before the cast below, because converting a negative or too large
    // double to an unsigned integer is undefined. A fraction such as 1.5 fails the `floor` test.
    if (!(*revision >= 0 && *revision <= static_cast<double>(kMaxSettingsRevision) && std::floor(*revision) == *revision))
        return fail("invalid args `revision` for command `save_settings`: expected a whole number from 0 to 2^53 - 1");
    auto settings = args.any("settings");
    if (!settings) return settings.takeError();
    if (!settings->is_object()) return fail("invalid args `settings` for command `save_settings`: expected an object");
    const SettingsCopy copy{static_cast<std::uint64_t>(*revision), std::move(settings).value()};
    // Measures the settings as they serialise again, not the text the caller sent, and leaves the
    // revision out of the count.
    if (copy.settings.dump().size() > kMaxSettingsBytes)
        return fail("invalid args `settings` for command `save_settings`: larger than " + std::to_string(kMaxSettingsBytes) + " bytes");
    return nullOr(services_.writeSettingsFile(settingsFileText(copy)));
}

Result<Json> CommandTable::loadSettings(const Arguments&) {
    auto text = services_.readSettingsFile();
    if (!text) return text.takeError();
    // Null means there was no text to read, which the page can tell from {"unreadable": true}, the
    // answer for text that could not be understood.
    if (!*text) return Json(nullptr);
    if (const auto copy = settingsFromFileText(**text)) return toJson(*copy);
    // Damaged: kept aside rather than overwritten by the next save. The page starts from web storage, or from
    // the defaults if that is unreadable too (it then reports so).
    if (auto aside = services_.setSettingsFileAside()) settingsKeptAs_ = *aside;
    // The answer is the same when the file could not be set aside; `settingsKeptAs_` then keeps
    // its earlier value.
    return Json{{"unreadable", true}};
}

Result<Json> CommandTable::reportUnreadableSettings(const Arguments&) {
    // The path is filled in by `loadSettings`, so that command has to run first for the message to
    // name one. Otherwise it is empty.
    services_.tellSettingsUnreadable(settingsKeptAs_);
    return Json(nullptr);
}

Result<Json> CommandTable::quit(const Arguments&) {
    services_.quit();
    return Json(nullptr);
}

Result<Json> CommandTable::desktopNotes(const Arguments&) {
    // Starts as an array so that having no notes answers [] and not null.
    Json notes = Json::array();
    for (const std::string& note : services_.desktopNotes()) notes.push_back(note);
    return notes;
}

}  // namespace mossle
