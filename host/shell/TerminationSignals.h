#pragma once
#include <QObject>

class QSocketNotifier;

namespace mossle {

// Turns SIGTERM, SIGINT and SIGHUP (session logout, Ctrl+C) into an orderly quit of the event loop, so the
// web profile gets to write the pet's saved settings before the process ends.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace mossle
