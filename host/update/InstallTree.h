#pragma once
// The installed program on disk, under its install root (<prefix>/lib/mossle):
//
//   <version>/mossle        one folder per version (the running one and at most one previous one)
//   current -> <version>    the version that starts; replaced by renaming a new link over it (atomic)
//   previous -> <version>   the version kept for going back
//   trial.json              while a freshly switched-in version is on trial (see core/InstallTrial.h)
//   rolled-back.json        the last version whose trial failed (see core/RolledBackVersion.h)
//   .download-…, .incoming-…  a package being downloaded or unpacked, held with flock() by its process
//   mossle-launcher         starts `current` (bin/mossle links to it), and switches back a failed trial
//
// Only std::filesystem and POSIX calls: the launcher uses it without Qt.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/InstallTrial.h"
#include "core/Result.h"
#include "core/RolledBackVersion.h"
#include "core/UnpackBudget.h"

namespace mossle {

inline constexpr const char* kLauncherFileName = "mossle-launcher";

class InstallTree {
public:
    explicit InstallTree(std::filesystem::path root) : root_(std::move(root)) {}

    // The tree a program at <root>/<version>/mossle belongs to: its folder's parent, when that holds a
    // `current` link. A program run from its build folder belongs to none.
    static std::optional<InstallTree> ofProgram(const std::filesystem::path& executable);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path versionFolder(std::string_view version) const { return root_ / std::string(version); }
    std::filesystem::path program(std::string_view version) const;
    std::filesystem::path currentProgram() const;  // through the `current` link
    std::filesystem::path launcher() const { return root_ / kLauncherFileName; }

    std::optional<std::string> currentVersion() const { return linkTarget("current"); }
    std::optional<std::string> previousVersion() const { return linkTarget("previous"); }

    std::optional<TrialRecord> trial() const;
    Status writeTrial(const TrialRecord& record) const;
    void forgetTrial() const;

    // Makes `version` (an existing folder) current and keeps the version it replaces as `previous`.
    // With `trialSince`, the switch is on trial from then on (written before the switch itself).
    // Versions other than these two, and leftovers of interrupted updates, are deleted afterwards.
    Status switchTo(std::string_view version, std::optional<std::int64_t> trialSince) const;

    // Back to `previous` after a failed trial: the failed version's folder is deleted, and what happened is
    // kept in rolled-back.json for the update page and the next checks.
    Status rollBack(const TrialJudgement& why, std::int64_t now) const;

    // The trial of a running version, as the application sees it: a new start (the pet not yet shown), its
    // pet shown, and its healthy run, which ends the trial. Each does nothing when `version` is not on trial.
    void markStarting(std::string_view version) const;
    void markShown(std::string_view version, std::int64_t now) const;
    void confirmHealthy(std::string_view version) const;

    std::optional<RolledBackVersion> rolledBack() const;
    // The rolled-back version the user has not been told about yet; from now on it counts as told.
    std::optional<RolledBackVersion> takeUntoldRollBack() const;

    // Unpacks a verified package into a new version folder <root>/<version> (never the running one). A
    // refused or failed package leaves nothing behind.
    Status unpackVersion(const std::filesystem::path& archive, std::string_view version,
                         const UnpackLimits& limits = {}) const;

    // A new, empty folder to unpack a package into (a leftover of a crash is removed at the next start).
    Result<std::filesystem::path> makeIncomingFolder(std::string_view version) const;
    // Moves an unpacked folder into place as <root>/<version>.
    Status adoptIncoming(const std::filesystem::path& incoming, std::string_view version) const;

    // Removes leftovers of downloads and unpackings that no running process holds any more.
    void removeAbandonedTemporaries() const;
    void prune() const;

private:
    std::optional<std::string> linkTarget(const char* name) const;
    Status pointLink(const char* name, std::string_view version) const;

    std::filesystem::path root_;
};

}  // namespace mossle
