/*
 * Times the first showing of the pet from construction and judges a trial once a second until it
 * is decided. The constructor reads the trial and roll-back records, petShown notes the showing in
 * memory and in the tree, and judge weighs that time against the clock. A program outside an
 * install tree skips the trial work.
 */
#include "TrialFollower.h"

#include <QCoreApplication>
#include <QDateTime>

#include <csignal>
#include <cstdio>

#include "UpdateConfig.h"

namespace mossle {

TrialFollower::TrialFollower(const std::string& executable, std::string version, std::function<void()> showUpdatePage,
                             QObject* parent)
    : QObject(parent), tree_(InstallTree::ofProgram(executable)), version_(std::move(version)),
      showUpdatePage_(std::move(showUpdatePage)) {
    sinceStart_.start();
    if (!tree_) return;
    const auto trial = tree_->trial();
    onTrial_ = trial && trial->candidate == version_;
    const auto rolledBack = tree_->rolledBack();
    tellRollBack_ = rolledBack && !rolledBack->told && rolledBack->previous == version_;
    if (!onTrial_) return;
    tree_->markStarting(version_);  // a pet shown by an earlier start does not count for this one
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &TrialFollower::judge);
    tick_.start();
}

void TrialFollower::petShown() {
    // Later calls stop here, so the time of the first showing stands and the update page opens at
    // most once.
    if (shownAt_) return;
    shownAt_ = static_cast<double>(sinceStart_.elapsed()) / 1000;
    if (onTrial_) tree_->markShown(version_, QDateTime::currentSecsSinceEpoch());
    if (tellRollBack_) QTimer::singleShot(0, this, [this] { showUpdatePage_(); });
    if (update::kTestCrashAfterShownSeconds > 0) {
        // Test builds only: a version that crashes soon after its pet shows.
        QTimer::singleShot(update::kTestCrashAfterShownSeconds * 1000, [] {
            // The default action is put back first, so raise ends the process even if a handler
            // was installed.
            std::signal(SIGSEGV, SIG_DFL);
            std::raise(SIGSEGV);
        });
    }
}

void TrialFollower::judge() {
    const auto trial = tree_->trial();
    // The record is read afresh on each tick. tree_ holds a value here, because the timer starts
    // only after the constructor found one.
    if (!trial || trial->candidate != version_) return tick_.stop();  // decided elsewhere
    TrialObservation seen;
    seen.shownAt = shownAt_;
    seen.now = static_cast<double>(sinceStart_.elapsed()) / 1000;
    const TrialJudgement judged = judgeTrial(seen);
    // A verdict other than these two leaves the timer running for another look a second later.
    if (judged.verdict == TrialVerdict::Healthy) {
        tick_.stop();
        tree_->confirmHealthy(version_);
    } else if (judged.verdict == TrialVerdict::SwitchBack) {
        tick_.stop();
        std::fprintf(stderr, "Mossle %s: the pet did not show within %lld s of the start; ending, to switch back\n",
                     version_.c_str(), static_cast<long long>(kReadyLimitSeconds));
        std::fflush(stderr);
        QCoreApplication::exit(kNotShownInTimeExitStatus);
    }
}

}  // namespace mossle
