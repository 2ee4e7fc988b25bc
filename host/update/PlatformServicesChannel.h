#pragma once
// The object the panel page sees as `services` on its web channel: the updater, the process restart, an
// HTTP client and a URL opener, each only as far as the update page needs it:
//   updater_check {timeout}                -> null | offer (see Updater::check)
//   updater_download_and_install {rid}     -> null, with Started/Progress/Finished reports
//   updater_close {rid}                    -> null (releases a held offer)
//   updater_rollback_notice {}             -> null | {version, previous, failure, detail}, once (see Updater)
//   process_restart {}                     -> null; the application then ends and starts again
//   http_fetch {url}                       -> {"status", "body"}; only the configured manifest address
//   open_url {url}                         -> null; only https addresses on the release host
// A call carries an id chosen by the page; `report` and `settled` answer under that id, `settled` with an
// envelope {"ok":true,"value":…} or {"ok":false,"error":"…"}. Arguments are untrusted: size-limited and
// checked before anything runs.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "core/HostServices.h"
#include "core/Result.h"

class QNetworkAccessManager;

namespace mossle {

class Updater;

class PlatformServicesChannel final : public QObject {
    Q_OBJECT
    // The manifest address, so the update page knows whether updates are configured.
    Q_PROPERTY(QString endpoint READ endpoint CONSTANT)
    // True in a build whose updates come from the system's package manager: the page checks nothing.
    Q_PROPERTY(bool packageManaged READ packageManaged CONSTANT)
public:
    using Restart = std::function<Status()>;
    using OpenUrl = std::function<Status(const std::string& url)>;

    PlatformServicesChannel(Updater& updater, std::string endpoint, bool packageManaged, Restart restart, OpenUrl openUrl,
                            QObject* parent = nullptr);

    QString endpoint() const { return QString::fromStdString(endpoint_); }
    bool packageManaged() const { return packageManaged_; }
    Q_INVOKABLE void call(int callId, const QString& operation, const QString& argsJson);

signals:
    void report(int callId, const QString& eventJson);
    void settled(int callId, const QString& envelopeJson);

private:
    void settle(int callId, const Result<Json>& result);
    void fetchManifest(int callId, const std::string& url);

    Updater& updater_;
    std::string endpoint_;
    bool packageManaged_;
    Restart restart_;
    OpenUrl openUrl_;
    QNetworkAccessManager* network_;
};

// True when `url` is an https address on the same host (and port) as `endpoint`, without user name or
// password: the links the URL opener may open.
bool isReleaseHostLink(const QString& url, const QString& endpoint);

}  // namespace mossle
