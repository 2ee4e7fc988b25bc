#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QLocalServer;

namespace mossle {

// One pet runs per data directory. The running one listens on a local socket that only its own user may
// reach; a second start sends it one fixed request and the running pet shows itself.
class InstanceHandOver final : public QObject {
    Q_OBJECT
public:
    // `showYourself` runs on the main thread for every accepted request. Listening can fail (a path the
    // system refuses): the pet runs as before and a second start only says that it is running.
    InstanceHandOver(const QString& socketPath, std::function<void()> showYourself, QObject* parent);
    bool listening() const;

private:
    void accept();

    QLocalServer* server_ = nullptr;
    std::function<void()> showYourself_;
};

// A second start's side: asks the pet listening on `socketPath` to show itself and waits for its answer at
// most `timeoutMs`. True once the running pet said it has; false when nothing of this user answers.
bool askRunningPetToShow(const std::string& socketPath, int timeoutMs);

}  // namespace mossle
