/*
 * Answers the page's calls: checks the operation name and JSON arguments, picks the branch by name
 * and sends the result back as an envelope under the caller's id. Restart, link opening and offer
 * release settle before call returns; checking, installing and fetching hand callbacks that carry
 * the id to the updater or the HTTP client and settle through them. Results go out through settle,
 * progress through report. A refused argument settles with an error and starts nothing.
 */
#include "PlatformServicesChannel.h"

#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrl>

#include "HttpsGet.h"
#include "core/Envelope.h"
#include "core/MessageLimits.h"
#include "Updater.h"

namespace mossle {

namespace {

constexpr qsizetype kMaxArgumentBytes = 8192;
// Longer than any operation's name.
constexpr qsizetype kMaxOperationBytes = 64;
constexpr int kDefaultCheckTimeoutMs = 30000;
constexpr int kMaxCheckTimeoutMs = 120000;

QString envelope(const Result<Json>& result) { return QString::fromStdString(envelopeText(result)); }

// A missing key, a fraction or a number in quotes gives an error: 5 passes, while 5.0 and "5" do
// not.
Result<int> integerArgument(const Json& args, const char* key) {
    const auto it = args.find(key);
    if (it == args.end() || !it->is_number_integer()) return fail(std::string("参数“") + key + "”无效");
    return it->get<int>();
}

Result<std::string> textArgument(const Json& args, const char* key) {
    const auto it = args.find(key);
    if (it == args.end() || !it->is_string()) return fail(std::string("参数“") + key + "”无效");
    return it->get<std::string>();
}

}  // namespace

// Both addresses are parsed strictly, and a missing port is read as 443: a link without a port
// matches an endpoint with port 443, while one with port 8443 does not. An empty endpoint is not a
// valid QUrl, so without one every link is refused.
bool isReleaseHostLink(const QString& url, const QString& endpoint) {
    const QUrl link(url, QUrl::StrictMode);
    const QUrl release(endpoint, QUrl::StrictMode);
    return link.isValid() && release.isValid() && link.scheme() == QLatin1String("https") &&
           link.userInfo().isEmpty() && !link.host().isEmpty() &&
           link.host().compare(release.host(), Qt::CaseInsensitive) == 0 && link.port(443) == release.port(443);
}

// The updater is kept by reference and must outlive the channel.
PlatformServicesChannel::PlatformServicesChannel(Updater& updater, std::string endpoint, bool packageManaged,
                                                 Restart restart, OpenUrl openUrl, QObject* parent)
    : QObject(parent),
      updater_(updater),
      endpoint_(std::move(endpoint)),
      packageManaged_(packageManaged),
      restart_(std::move(restart)),
      openUrl_(std::move(openUrl)),
      network_(makeUpdateNetwork(this)) {}

void PlatformServicesChannel::settle(int callId, const Result<Json>& result) { emit settled(callId, envelope(result)); }

void PlatformServicesChannel::call(int callId, const QString& operation, const QString& argsJson) {
    // Sizes are checked on the page's texts before they are converted or parsed (a UTF-16 unit is at least one
    // byte of UTF-8), the nesting before the parser recurses into it.
    if (operation.size() > kMaxOperationBytes) return settle(callId, fail("操作名过长"));
    if (argsJson.size() > kMaxArgumentBytes) return settle(callId, fail("参数过长"));
    const std::string argsText = argsJson.toStdString();
    if (auto depth = checkJsonDepth(argsText); !depth) return settle(callId, depth.takeError());
    // With exceptions off, broken JSON comes back as a discarded value, which the next line turns
    // into an error for the page.
    const Json args = Json::parse(argsText, nullptr, false);
    if (args.is_discarded() || !args.is_object()) return settle(callId, fail("参数不是 JSON 对象"));
    const std::string name = operation.toStdString();
    // Holds the id by value, so it still answers the right call when run after this function has
    // returned.
    auto answer = [this, callId](Result<Json> result) { settle(callId, result); };

    if (name == "updater_check") {
        int timeout = kDefaultCheckTimeoutMs;
        if (args.contains("timeout")) {
            auto given = integerArgument(args, "timeout");
            // Out of range is refused, not clamped: 120000 passes, 0 and 120001 do not. Without
            // the key the default of 30000 applies.
            if (!given || *given <= 0 || *given > kMaxCheckTimeoutMs) return settle(callId, fail("参数“timeout”无效"));
            timeout = *given;
        }
        return updater_.check(timeout, answer);
    }
    if (name == "updater_download_and_install") {
        auto rid = integerArgument(args, "rid");
        if (!rid) return settle(callId, rid.takeError());
        auto progress = [this, callId](const Json& event) { emit report(callId, QString::fromStdString(event.dump())); };
        return updater_.downloadAndInstall(*rid, progress, answer);
    }
    if (name == "updater_close") {
        auto rid = integerArgument(args, "rid");
        if (!rid) return settle(callId, rid.takeError());
        updater_.release(*rid);
        return settle(callId, Json(nullptr));
    }
    if (name == "updater_rollback_notice") return settle(callId, updater_.takeRollBackNotice());
    if (name == "process_restart") {
        Status restarted = restart_();
        if (!restarted) return settle(callId, restarted.takeError());
        return settle(callId, Json(nullptr));
    }
    if (name == "http_fetch") {
        auto url = textArgument(args, "url");
        if (!url) return settle(callId, url.takeError());
        return fetchManifest(callId, *url);
    }
    if (name == "open_url") {
        auto url = textArgument(args, "url");
        if (!url) return settle(callId, url.takeError());
        if (!isReleaseHostLink(QString::fromStdString(*url), QString::fromStdString(endpoint_)))
            return settle(callId, fail("只能打开发布网站上的 HTTPS 链接"));
        Status opened = openUrl_(*url);
        if (!opened) return settle(callId, opened.takeError());
        return settle(callId, Json(nullptr));
    }
    settle(callId, fail("未知操作：" + shortenedForError(name)));
}

// The HTTP client may fetch the update manifest and nothing else.
void PlatformServicesChannel::fetchManifest(int callId, const std::string& url) {
    // Compared as plain text, so even another spelling of the same address is refused. An empty
    // endpoint turns fetching off altogether.
    if (endpoint_.empty() || url != endpoint_) return settle(callId, fail("只允许读取更新清单地址"));
    // Shared by both callbacks, which need the buffer after this function has returned.
    auto body = std::make_shared<QByteArray>();
    auto received = [body](const QByteArray& piece) -> Status {
        body->append(piece);
        // The limit is 1,048,576 bytes, tested after the piece is added: a body of exactly that
        // size passes, one byte more returns an error.
        if (body->size() > (1 << 20)) return fail("更新清单过大");
        return okStatus();
    };
    auto finished = [this, callId, body](Status status, int httpStatus) {
        // The HTTP status is looked at first: a 404 (404 / 100 is 4) settles as a successful
        // envelope with status 404 and an empty body, even if the Status holds an error. With 0,
        // the Status decides.
        if (httpStatus != 0 && httpStatus / 100 != 2)
            return settle(callId, Json{{"status", httpStatus}, {"body", ""}});
        if (!status) return settle(callId, status.takeError());
        settle(callId, Json{{"status", httpStatus}, {"body", body->toStdString()}});
    };
    // The page cannot set a timeout for http_fetch; both limits are the 30000 ms default.
    new HttpsGet(*network_, QUrl(QString::fromStdString(url)), kDefaultCheckTimeoutMs, kDefaultCheckTimeoutMs,
                 {nullptr, received, finished}, this);
}

}  // namespace mossle
