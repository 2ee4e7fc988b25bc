/*
 * Judges how a version on trial ended and, if the verdict is to switch back, rolls the tree back
 * and replaces this process with the previous version. Control returns to the caller when the
 * program is not installed, not on trial or not to be switched back, and also when the roll-back
 * or the start fails; after a successful execv it does not.
 */
#include "TrialSwitchBack.h"

#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "InstallTree.h"

namespace mossle {

void switchBackFailedTrial(const std::filesystem::path& executable, std::string_view version, const TrialEnding& ending,
                           char** argv) {
    const auto tree = InstallTree::ofProgram(executable);
    if (!tree) return;
    const auto record = tree->trial();
    if (!record || record->candidate != version) return;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    TrialObservation seen;
    seen.startedAt = static_cast<double>(now);  // a hang before the pet showed is the application's own to judge
    if (record->readyAt) seen.shownAt = static_cast<double>(*record->readyAt);
    seen.ending = ending;
    seen.now = static_cast<double>(now);
    const TrialJudgement judged = judgeTrial(seen);
    if (judged.verdict != TrialVerdict::SwitchBack) return;

    const std::string seenText = judged.detail.empty() ? "" : ", " + judged.detail;
    std::fprintf(stderr, "Mossle %s failed its trial (%s%s); switching back to %s\n", record->candidate.c_str(),
                 std::string(trialFailureName(*judged.failure)).c_str(), seenText.c_str(), record->previous.c_str());
    // Must come before currentProgram(), whose path goes through the link that the roll-back
    // changes.
    if (Status back = tree->rollBack(judged, now); !back) {
        std::fprintf(stderr, "Mossle cannot switch back: %s\n", back.error().c_str());
        return;
    }
    const std::string program = tree->currentProgram().string();
    std::vector<char*> args{const_cast<char*>(program.c_str())};
    // The first argument gives way to the new path and the rest is kept: {old, "--x"} becomes
    // {program, "--x", null}. argv must hold at least one entry before its closing null.
    for (char** arg = argv + 1; *arg; ++arg) args.push_back(*arg);
    args.push_back(nullptr);
    // execv discards output still in the buffer, so it is written out first.
    std::fflush(stderr);
    execv(program.c_str(), args.data());
    std::fprintf(stderr, "Mossle cannot start %s: %s\n", program.c_str(), std::strerror(errno));
}

}  // namespace mossle
