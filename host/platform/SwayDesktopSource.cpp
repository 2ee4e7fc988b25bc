#include "SwayDesktopSource.h"

#include <QLocalSocket>
#include <QTimer>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "core/SwayTree.h"

namespace mossle {

namespace {

// The page asks for the window list every 750 ms when nothing tells it of changes: the tree is read no
// more often than that unless sway reports an event.
constexpr int kPollIntervalMs = 750;
// While windows move (sway does not report a floating window's moves), the tree is read this often.
constexpr int kMovingPollIntervalMs = 100;
constexpr int kConnectTimeoutMs = 2000;

// Only the user's own compositor is listened to. Root may read the socket of any user's sway (root is
// trusted with every user's session anyway; the tests run sway as another user because it refuses root).
Status checkPeer(QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return fail("cannot tell who serves the sway socket");
    if (peer.uid != geteuid() && geteuid() != 0) return fail("the sway socket belongs to another user");
    return okStatus();
}

Result<QLocalSocket*> connectTo(const QByteArray& path, QObject* parent) {
    auto* socket = new QLocalSocket(parent);
    socket->connectToServer(QString::fromLocal8Bit(path));
    if (!socket->waitForConnected(kConnectTimeoutMs)) {
        delete socket;
        return fail("cannot connect to the sway socket");
    }
    if (auto peer = checkPeer(*socket); !peer) {
        delete socket;
        return peer.takeError();
    }
    return socket;
}

}  // namespace

Result<std::unique_ptr<SwayDesktopSource>> SwayDesktopSource::open(const QByteArray& socketPath) {
    std::unique_ptr<SwayDesktopSource> source(new SwayDesktopSource());
    auto requests = connectTo(socketPath, source.get());
    if (!requests) return requests.takeError();
    auto events = connectTo(socketPath, source.get());
    if (!events) return events.takeError();
    source->requests_ = *requests;
    source->events_ = *events;
    connect(source->requests_, &QLocalSocket::readyRead, source.get(), &SwayDesktopSource::readRequests);
    connect(source->events_, &QLocalSocket::readyRead, source.get(), &SwayDesktopSource::readEvents);
    source->events_->write(QByteArray::fromStdString(encodeSwayMessage(kSwaySubscribe, R"(["window","workspace"])")));
    source->askTree();
    source->poll_->start(kPollIntervalMs);
    return source;
}

SwayDesktopSource::SwayDesktopSource() {
    poll_ = new QTimer(this);
    connect(poll_, &QTimer::timeout, this, &SwayDesktopSource::askTree);
}

SwayDesktopSource::~SwayDesktopSource() = default;

void SwayDesktopSource::askTree() {
    // One question at a time; a change meanwhile asks once more after the answer.
    if (treeAsked_) {
        askAgain_ = true;
        return;
    }
    treeAsked_ = true;
    requests_->write(QByteArray::fromStdString(encodeSwayMessage(kSwayGetTree, "")));
}

void SwayDesktopSource::readRequests() {
    requestFrames_.append(requests_->readAll().toStdString());
    for (;;) {
        auto message = requestFrames_.next();
        if (!message) {
            std::fprintf(stderr, "Mossle: sway's answers cannot be read (%s); its windows are no longer followed\n", message.error().c_str());
            requests_->abort();
            poll_->stop();
            return;
        }
        if (!*message) return;
        if ((*message)->type != kSwayGetTree) continue;
        treeAsked_ = false;
        takeTree((*message)->payload);
        if (askAgain_) {
            askAgain_ = false;
            askTree();
        }
    }
}

void SwayDesktopSource::readEvents() {
    eventFrames_.append(events_->readAll().toStdString());
    bool event = false;
    for (;;) {
        auto message = eventFrames_.next();
        if (!message) {
            events_->abort();
            return;
        }
        if (!*message) break;
        if ((*message)->type & kSwayEventBit) event = true;
    }
    if (event) {
        askTree();
        poll_->start(kPollIntervalMs);  // the next poll counts from this fresh look
    }
}

void SwayDesktopSource::takeTree(const std::string& payload) {
    auto windows = parseSwayTree(payload);
    if (!windows) {
        std::fprintf(stderr, "Mossle: a sway window tree was refused: %s\n", windows.error().c_str());
        return;
    }
    CompositorFacts facts{windows_, std::nullopt};
    const ReportChanges c = applyReport(facts, CompositorReport{std::move(windows).value(), std::nullopt});
    windows_ = std::move(facts.windows);
    poll_->start(c.windows ? kMovingPollIntervalMs : kPollIntervalMs);
    changed(DesktopChanges{.pointerMoved = false, .windowsChanged = c.windows, .activeWindowChanged = c.activeWindow});
}

}  // namespace mossle
