/*
 * Runs one GET and reports it through the three handlers. The reply's signals drive onMetaData(),
 * onReadyRead() and onFinished(), and the outcome is delivered through finish(), which `done_`
 * lets act only once. abort() just records a reason and cancels the reply; the finished signal
 * that follows carries the reason to the handler. Destroying the object early cancels the transfer
 * without calling `finished`.
 */
#include "HttpsGet.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include "UpdateConfig.h"
#include "core/UpdateManifest.h"

namespace mossle {

namespace {

QSslConfiguration updateSslConfiguration() {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The extra authority is added to the default ones and does not replace them; peer
    // verification stays on either way.
    if (update::kTrustsTestCertificateAuthority) {
        const QByteArray file = qgetenv(update::kTestCertificateAuthorityVariable);
        if (!file.isEmpty()) ssl.addCaCertificates(QString::fromLocal8Bit(file), QSsl::Pem);
    }
    return ssl;
}

std::string httpStatusError(int status) { return "服务器答复 HTTP " + std::to_string(status); }

}  // namespace

QNetworkAccessManager* makeUpdateNetwork(QObject* parent) {
    auto* network = new QNetworkAccessManager(parent);
    // Redirects are followed only while they stay on https (checked in HttpsGet).
    network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    return network;
}

HttpsGet::HttpsGet(QNetworkAccessManager& network, const QUrl& url, int totalLimitMs, int idleLimitMs,
                   HttpsGetHandlers handlers, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)), totalLimitMs_(totalLimitMs) {
    if (!isHttpsAddress(url.toString(QUrl::FullyEncoded).toStdString())) {
        // Deferred to the event loop so that `finished` does not run inside the constructor,
        // before the caller holds the pointer. There is no reply, so the status reported is 0.
        QTimer::singleShot(0, this, [this, url] { finish(fail("只允许 HTTPS 地址：" + url.toString().toStdString())); });
        return;
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(updateSslConfiguration());
    // Qt restarts this timeout whenever data moves. When it expires the reply ends with
    // OperationCanceledError and `abortReason_` unset, which is how onFinished() tells it from
    // abort().
    request.setTransferTimeout(idleLimitMs);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    reply_ = network.get(request);
    // Under the user-verified policy a redirect waits for redirectAllowed(), so a refused address
    // is never requested.
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& to) {
        if (to.scheme() == QLatin1String("https"))
            emit reply_->redirectAllowed();
        else
            abort("更新服务器重定向到了非 HTTPS 地址");
    });
    connect(reply_, &QNetworkReply::metaDataChanged, this, &HttpsGet::onMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpsGet::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &HttpsGet::onFinished);
    if (totalLimitMs > 0) {
        totalTimer_ = new QTimer(this);
        totalTimer_->setSingleShot(true);
        connect(totalTimer_, &QTimer::timeout, this,
                [this] { abort("连接更新服务器超时（" + std::to_string(totalLimitMs_ / 1000) + " 秒）"); });
        totalTimer_->start(totalLimitMs);
    }
}

HttpsGet::~HttpsGet() {
    if (reply_) {
        // Disconnect first: aborting emits finished(), which must not reach an object under
        // destruction.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void HttpsGet::abort(const std::string& reason) {
    if (done_) return;
    // Stored before the reply is aborted, because Qt can emit finished() from within that call.
    abortReason_ = reason;
    if (reply_) reply_->abort();  // finished() follows
}

void HttpsGet::onMetaData() {
    if (started_ || !reply_) return;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Integer division keeps the class of the status: 206 gives 2 and passes, 404 gives 4 and does
    // not.
    if (!status.isValid() || status.toInt() / 100 != 2) return;  // judged at the end
    if (reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) return;
    started_ = true;
    std::optional<qint64> total;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // A compressed transfer's length is not the length of what we receive.
    if (length.isValid() && reply_->rawHeader("Content-Encoding").isEmpty()) total = length.toLongLong();
    if (handlers_.started) handlers_.started(total);
}

void HttpsGet::onReadyRead() {
    if (!reply_ || done_) return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status / 100 != 2) return;  // an error body is not wanted
    // Makes sure `started` is reported ahead of the first piece.
    onMetaData();
    const QByteArray piece = reply_->readAll();
    if (piece.isEmpty() || !handlers_.received) return;
    if (Status ok = handlers_.received(piece); !ok) abort(ok.error());
}

void HttpsGet::onFinished() {
    if (done_ || !reply_) return;
    // The order decides which reason is reported. Our own abort reason comes first, since the
    // reply then only says it was cancelled. The HTTP status comes before the network error,
    // because Qt also reports a 404 as an error.
    if (abortReason_) return finish(fail(*abortReason_));
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() / 100 != 2) return finish(fail(httpStatusError(status.toInt())));
    if (reply_->error() == QNetworkReply::OperationCanceledError)
        return finish(fail("更新服务器长时间没有响应"));
    if (reply_->error() != QNetworkReply::NoError)
        return finish(fail("无法连接更新服务器：" + reply_->errorString().toStdString()));
    onReadyRead();  // whatever is left
    if (done_) return;
    // If the last piece was refused, the reply had already finished and aborting it emits no
    // second signal, so the reason is picked up here.
    if (abortReason_) return finish(fail(*abortReason_));
    // A success without a body, such as a 204, may have had no piece to trigger this.
    if (!started_) onMetaData();
    finish(okStatus());
}

int HttpsGet::httpStatus() const {
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void HttpsGet::finish(Status status) {
    if (done_) return;
    // Set before the handler runs, so that an abort() from inside it does nothing.
    done_ = true;
    if (totalTimer_) totalTimer_->stop();
    if (handlers_.finished) handlers_.finished(std::move(status), httpStatus());
    // Deferred because this may be running inside a signal of the reply or the timer.
    deleteLater();
}

}  // namespace mossle
