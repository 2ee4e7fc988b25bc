#include "InstanceHandOver.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "core/InstanceSocket.h"

namespace mossle {

namespace {

// The user at the other end of a connected Unix socket, or none when the system does not say.
std::optional<uid_t> peerUser(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) return std::nullopt;
    return credentials.uid;
}

// A peer that says nothing useful is dropped after this long.
constexpr int kRequestLimitMs = 2000;

}  // namespace

InstanceHandOver::InstanceHandOver(const QString& socketPath, std::function<void()> showYourself, QObject* parent)
    : QObject(parent), showYourself_(std::move(showYourself)) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The instance lock is held: a socket left at the path is a dead pet's.
    QLocalServer::removeServer(socketPath);
    if (server_->listen(socketPath)) connect(server_, &QLocalServer::newConnection, this, &InstanceHandOver::accept);
}

bool InstanceHandOver::listening() const { return server_->isListening(); }

void InstanceHandOver::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket's permissions keep other users out; the peer's own user is checked as well.
        if (peerUser(static_cast<int>(socket->socketDescriptor())) != getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QTimer::singleShot(kRequestLimitMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->peek(static_cast<qint64>(kShowRequest.size()) + 1);
            const QByteArray wanted(kShowRequest.data(), static_cast<qsizetype>(kShowRequest.size()));
            if (request.size() < wanted.size() && wanted.startsWith(request)) return;  // more to come
            if (request != wanted) {
                socket->abort();
                return;
            }
            socket->readAll();
            if (showYourself_) showYourself_();
            socket->write(kShownAnswer.data(), static_cast<qint64>(kShownAnswer.size()));
            socket->disconnectFromServer();
        });
    }
}

bool askRunningPetToShow(const std::string& socketPath, int timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{socket};
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    // Only a pet of this user is asked anything.
    if (peerUser(socket) != getuid()) return false;
    if (::send(socket, kShowRequest.data(), kShowRequest.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(kShowRequest.size()))
        return false;

    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (answer.size() < kShownAnswer.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[16];
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    return answer.compare(0, kShownAnswer.size(), kShownAnswer) == 0;
}

}  // namespace mossle
