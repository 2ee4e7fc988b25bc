#pragma once
// Desktop facts from sway over its IPC socket ($SWAYSOCK): the window tree (GET_TREE) read again when sway
// reports a window or workspace event, and polled while nothing is reported, since sway does not report a
// floating window being moved. sway cannot tell the pointer: the X server's stands.
#include <QObject>
#include <memory>

#include "DesktopSource.h"
#include "core/SwayIpcFrames.h"

class QLocalSocket;
class QTimer;

namespace mossle {

class SwayDesktopSource final : public QObject, public DesktopSource {
    Q_OBJECT
public:
    // Fails when the socket cannot be reached or is not the user's own sway.
    static Result<std::unique_ptr<SwayDesktopSource>> open(const QByteArray& socketPath);
    ~SwayDesktopSource() override;

    std::string name() const override { return "sway"; }
    std::optional<std::vector<ReportedWindow>> windows() const override { return windows_; }
    std::optional<Point> pointer() const override { return std::nullopt; }

private:
    SwayDesktopSource();
    void askTree();
    void readRequests();
    void readEvents();
    void takeTree(const std::string& payload);

    QLocalSocket* requests_ = nullptr;  // GET_TREE and its answers
    QLocalSocket* events_ = nullptr;    // subscribed to window and workspace events
    SwayFrameReader requestFrames_, eventFrames_;
    QTimer* poll_ = nullptr;
    bool treeAsked_ = false;
    bool askAgain_ = false;
    std::optional<std::vector<ReportedWindow>> windows_;
};

}  // namespace mossle
