#pragma once
// One GET over HTTPS with Qt Network, for the update manifest and the update package. Only https
// addresses are fetched, redirects may only lead to https addresses, and certificates are always
// verified (against the system's authorities; a test build may add one test authority, see
// UpdateConfig.h).
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

#include "core/Result.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace mossle {

struct HttpsGetHandlers {
    // The response headers arrived with a success status; the total length when the server gave one.
    std::function<void(std::optional<qint64> total)> started;
    // A piece of the body; a failure stops the transfer with that error.
    std::function<Status(const QByteArray& piece)> received;
    // The end: success, or the reason it failed (network, status, time limit, a failed piece), with the
    // HTTP status when one was received (0 otherwise).
    std::function<void(Status, int httpStatus)> finished;
};

// Starts at once and deletes itself once `finished` has been called (or with its parent).
class HttpsGet final : public QObject {
    Q_OBJECT
public:
    // `totalLimitMs` bounds the whole transfer (0: none); `idleLimitMs` bounds each wait for data.
    HttpsGet(QNetworkAccessManager& network, const QUrl& url, int totalLimitMs, int idleLimitMs,
             HttpsGetHandlers handlers, QObject* parent = nullptr);
    ~HttpsGet() override;

    void abort(const std::string& reason);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void finish(Status status);
    int httpStatus() const;

    HttpsGetHandlers handlers_;
    QPointer<QNetworkReply> reply_;
    QTimer* totalTimer_ = nullptr;
    std::optional<std::string> abortReason_;
    bool started_ = false;
    bool done_ = false;
    int totalLimitMs_;
};

// The network access manager for update traffic (certificate authorities set up as described above).
QNetworkAccessManager* makeUpdateNetwork(QObject* parent);

}  // namespace mossle
