/*
 * Manages an install root in which each version has its own folder and the links "current" and
 * "previous" name the versions to run and to fall back to. unpackVersion fills a temporary folder
 * and renames it into place, switchTo moves the links to it, and rollBack returns to the previous
 * version. A trial record accompanies a switch: markShown and markStarting set and clear its ready
 * time, and confirmHealthy or rollBack removes it. The state is kept in links and small files,
 * which the methods read afresh on each call.
 */
#include "InstallTree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#include "HeldTemporary.h"
#include "PackageExtractor.h"

namespace mossle {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTrialFile = "trial.json";
constexpr const char* kRolledBackFile = "rolled-back.json";

// Nothing is returned only when the file cannot be opened. An empty file gives an empty string,
// which is left to the parser to judge.
std::optional<std::string> readSmallFile(const fs::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string systemError(const std::string& what, const std::error_code& error) {
    return what + "：" + error.message();
}

// Writes a small file so that readers see either the old or the whole new content.
Status writeFileAtomically(const fs::path& path, const std::string& content) {
    // The temporary sits beside its target, so the rename stays within one file system and can
    // replace the file in one step.
    const fs::path temporary = path.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("无法写入 " + temporary.string() + "：" + std::strerror(errno));
    // A short write counts as a failure. The fsync comes before the rename, so the final name is
    // not given to content that has yet to reach the disk.
    const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
                         ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // If the writing succeeded, the rename is what failed and errno is still its own.
        // Otherwise the value saved before close() applies.
        const std::string reason = std::strerror(written ? errno : savedErrno);
        ::unlink(temporary.c_str());
        return fail("无法写入 " + path.string() + "：" + reason);
    }
    return okStatus();
}

std::string randomSuffix() {
    std::random_device device;
    std::ostringstream text;
    text << std::hex << device() << device();
    return text.str();
}

}  // namespace

// Resolving links first turns a start through root/current/program into root/0.2.0/program, and
// two steps up from there is the root. Without a "current" link there, the program is not treated
// as installed in such a tree.
std::optional<InstallTree> InstallTree::ofProgram(const fs::path& executable) {
    std::error_code error;
    const fs::path real = fs::canonical(executable, error);
    if (error) return std::nullopt;
    InstallTree tree(real.parent_path().parent_path());
    if (!fs::is_symlink(tree.root_ / "current", error)) return std::nullopt;
    return tree;
}

fs::path InstallTree::program(std::string_view version) const { return versionFolder(version) / kProgramFileName; }

fs::path InstallTree::currentProgram() const { return root_ / "current" / kProgramFileName; }

std::optional<std::string> InstallTree::linkTarget(const char* name) const {
    std::error_code error;
    const fs::path target = fs::read_symlink(root_ / name, error);
    // Only a bare name such as "0.2.0" counts as a version; a target with a folder part, such as
    // "x/0.2.0", is treated as no link.
    if (error || target.empty() || target.has_parent_path()) return std::nullopt;
    return target.string();
}

Status InstallTree::pointLink(const char* name, std::string_view version) const {
    const fs::path link = root_ / name;
    std::string freshName = ".";
    freshName += name;
    freshName += ".new";
    const fs::path fresh = root_ / freshName;
    std::error_code error;
    // A leftover from an interrupted switch would make creating the link fail.
    fs::remove(fresh, error);
    // The target is a bare folder name, resolved relative to the root, so it does not depend on
    // where the root lies.
    fs::create_symlink(std::string(version), fresh, error);
    if (error) return fail(systemError("无法创建链接 " + fresh.string(), error));
    fs::rename(fresh, link, error);  // rename(2): the link is replaced in one step
    if (error) {
        fs::remove(fresh);
        return fail(systemError("无法切换链接 " + link.string(), error));
    }
    return okStatus();
}

std::optional<TrialRecord> InstallTree::trial() const {
    const auto text = readSmallFile(root_ / kTrialFile);
    if (!text) return std::nullopt;
    auto record = parseTrialRecord(*text);
    // An unreadable record is treated the same as having no trial.
    if (!record) return std::nullopt;
    return *record;
}

Status InstallTree::writeTrial(const TrialRecord& record) const {
    return writeFileAtomically(root_ / kTrialFile, trialRecordText(record));
}

void InstallTree::forgetTrial() const {
    std::error_code ignored;
    fs::remove(root_ / kTrialFile, ignored);
}

// Going from 0.1.0 to 0.2.0 writes the trial record, points "previous" at 0.1.0 and only then
// points "current" at 0.2.0. A failure in an earlier step returns before the running version has
// changed.
Status InstallTree::switchTo(std::string_view version, std::optional<std::int64_t> trialSince) const {
    std::error_code error;
    if (!fs::is_regular_file(program(version), error)) return fail("版本目录 " + std::string(version) + " 中没有程序");
    const auto old = currentVersion();
    // Going on here would point "previous" at the current version and lose the one to fall back
    // to.
    if (old && *old == version) {
        prune();
        return okStatus();
    }
    // A trial needs an older version to return to, so a first install gets none.
    if (trialSince && old) {
        if (Status ok = writeTrial({std::string(version), *old, *trialSince, std::nullopt}); !ok) return ok;
    }
    if (old) {
        if (Status ok = pointLink("previous", *old); !ok) return ok;
    }
    if (Status ok = pointLink("current", version); !ok) return ok;  // the switch itself
    prune();
    return okStatus();
}

Status InstallTree::rollBack(const TrialJudgement& why, std::int64_t now) const {
    // Both names are read before the links change; afterwards "current" would already give the
    // older version.
    const auto failed = currentVersion();
    const auto previous = previousVersion();
    if (!previous) return fail("没有可以退回的旧版本");
    std::error_code error;
    if (!fs::is_regular_file(program(*previous), error)) return fail("旧版本 " + *previous + " 已不完整");
    // This comes before any removal, so if it fails the trial record and both version folders are
    // still there.
    if (Status ok = pointLink("current", *previous); !ok) return ok;
    fs::remove(root_ / "previous", error);
    forgetTrial();
    // If both links named the same version, removing the failed one would delete the program just
    // switched to.
    if (failed && *failed != *previous) {
        fs::remove_all(versionFolder(*failed), error);
        // The last value marks the note as not yet told, so takeUntoldRollBack will hand it out.
        const RolledBackVersion note{*failed, *previous, why.failure.value_or(TrialFailure::Crashed), why.detail, now, false};
        // Only what the page says and what the next checks skip depend on this; the switch itself is done.
        (void)writeFileAtomically(root_ / kRolledBackFile, rolledBackVersionText(note));
    }
    return okStatus();
}

void InstallTree::markStarting(std::string_view version) const {
    auto record = trial();
    // Only the version on trial may change the record, and nothing is written if the ready time is
    // already clear. Clearing it means a time found later belongs to this start, not an earlier
    // one.
    if (!record || record->candidate != version || !record->readyAt) return;
    record->readyAt.reset();
    (void)writeTrial(*record);
}

void InstallTree::markShown(std::string_view version, std::int64_t now) const {
    auto record = trial();
    if (!record || record->candidate != version) return;
    record->readyAt = now;
    (void)writeTrial(*record);
}

void InstallTree::confirmHealthy(std::string_view version) const {
    const auto record = trial();
    // The name check keeps another version from ending the candidate's trial.
    if (record && record->candidate == version) forgetTrial();
}

std::optional<RolledBackVersion> InstallTree::rolledBack() const {
    const auto text = readSmallFile(root_ / kRolledBackFile);
    if (!text) return std::nullopt;
    auto note = parseRolledBackVersion(*text);
    if (!note) return std::nullopt;
    return *note;
}

std::optional<RolledBackVersion> InstallTree::takeUntoldRollBack() const {
    auto note = rolledBack();
    if (!note || note->told) return std::nullopt;
    RolledBackVersion told = *note;
    // The copy is saved as told, while the caller gets the note as it was. If saving fails, the
    // same note is handed out again next time.
    told.told = true;
    (void)writeFileAtomically(root_ / kRolledBackFile, rolledBackVersionText(told));
    return note;
}

Status InstallTree::unpackVersion(const fs::path& archive, std::string_view version, const UnpackLimits& limits) const {
    auto incoming = makeIncomingFolder(version);
    if (!incoming) return incoming.takeError();
    std::error_code ignored;
    // Held while it fills, so that a clean-up by another start leaves it alone.
    auto held = HeldTemporary::hold(*incoming);
    Status done = held ? extractPackage(archive, version, *incoming, limits) : Status(held.takeError());
    // The prefix is added before the adoption step, so errors from that step keep their own
    // wording.
    if (!done) done = fail("安装失败：" + done.error());
    if (done) done = adoptIncoming(*incoming, version);
    // Whichever step failed, the partly filled folder goes. After a success it has already been
    // renamed away.
    if (!done) fs::remove_all(*incoming, ignored);
    return done;
}

Result<fs::path> InstallTree::makeIncomingFolder(std::string_view version) const {
    const fs::path folder = root_ / (std::string(kIncomingPrefix) + std::string(version) + "-" + randomSuffix());
    std::error_code error;
    // create_directory also returns false, without an error, when the folder already exists, so a
    // name clash is refused rather than shared.
    if (!fs::create_directory(folder, error) || error)
        return fail(systemError("无法创建解包目录 " + folder.string(), error));
    return folder;
}

Status InstallTree::adoptIncoming(const fs::path& incoming, std::string_view version) const {
    const fs::path destination = versionFolder(version);
    if (currentVersion() == version) return fail("版本 " + std::string(version) + " 正在使用，不能覆盖");
    std::error_code error;
    // The old folder must go first, because a rename cannot replace a folder that has content.
    fs::remove_all(destination, error);  // an older copy of the same version (an earlier, failed attempt)
    if (error) return fail(systemError("无法清理旧目录 " + destination.string(), error));
    fs::rename(incoming, destination, error);
    if (error) return fail(systemError("无法放置新版本 " + destination.string(), error));
    return okStatus();
}

void InstallTree::removeAbandonedTemporaries() const {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root_, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kIncomingPrefix) && !name.starts_with(kDownloadPrefix)) continue;
        // The prefix alone is not enough to remove an entry: another process may still be filling
        // it and hold its lock.
        if (HeldTemporary::isAbandoned(entry.path())) fs::remove_all(entry.path(), error);
    }
}

void InstallTree::prune() const {
    std::vector<std::string> names;
    std::error_code error;
    // The names are collected first, so nothing is deleted while the folder is being listed.
    for (const auto& entry : fs::directory_iterator(root_, error)) names.push_back(entry.path().filename().string());
    // A missing link becomes an empty name, which matches no folder entry.
    const auto current = currentVersion().value_or("");
    const auto previous = previousVersion().value_or("");
    for (const auto& name : namesToPrune(names, current, previous)) {
        const fs::path path = root_ / name;
        const bool temporary = name.starts_with(kIncomingPrefix) || name.starts_with(kDownloadPrefix);
        // Version folders chosen for pruning are removed directly; downloads and unpacking folders
        // only when no process holds their lock.
        if (!temporary || HeldTemporary::isAbandoned(path)) fs::remove_all(path, error);
    }
}

}  // namespace mossle
