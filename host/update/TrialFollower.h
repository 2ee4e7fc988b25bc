#pragma once
// The application's part in its own trial after an update (see core/InstallTrial.h): it marks when its pet
// is shown, ends the trial once it has then run healthy long enough, and ends itself when its pet does not
// show in time, so that its supervisor switches back. After a switch back to this version, the first time the
// pet shows it opens the update page, which tells the user what happened.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "InstallTree.h"

namespace mossle {

class TrialFollower final : public QObject {
    Q_OBJECT
public:
    TrialFollower(const std::string& executable, std::string version, std::function<void()> showUpdatePage,
                  QObject* parent = nullptr);

    // The pet page is ready and has asked for its pet to be shown (each time it does).
    void petShown();

private:
    void judge();

    std::optional<InstallTree> tree_;
    std::string version_;
    std::function<void()> showUpdatePage_;
    QElapsedTimer sinceStart_;
    QTimer tick_;
    std::optional<double> shownAt_;
    bool onTrial_ = false;
    bool tellRollBack_ = false;
};

}  // namespace mossle
