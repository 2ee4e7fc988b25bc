/*
 * Runs an update in two calls that share the table of held offers. A check fetches the manifest,
 * compares its version with the running one and stores an acceptable offer under a number; the
 * download call takes that number, streams the package to a temporary file beside the version
 * folders, verifies it, unpacks it and switches to it. Network work goes on after either call
 * returns, so its callbacks keep their state in shared pointers and answer through `done`. Only
 * one download runs at a time.
 */
#include "Updater.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>

#include "HeldTemporary.h"
#include "HttpsGet.h"
#include "InstallTree.h"
#include "core/DownloadPace.h"
#include "core/Minisign.h"
#include "core/RolledBackVersion.h"
#include "core/SemanticVersion.h"
#include "core/StrictBase64.h"

namespace mossle {

namespace {

// Packages larger than this are refused while downloading (a guard against filling the disk).
constexpr qint64 kMaxPackageBytes = 512LL << 20;
constexpr int kDownloadIdleLimitMs = 30000;

// An empty key gets its own message, so an unconfigured build can be told from a damaged key. The
// base64 wraps the whole key file text, which is why two parsing steps follow each other.
Result<MinisignKey> configuredKey(const std::string& base64) {
    if (base64.empty()) return fail("未配置更新公钥");
    auto text = decodeStrictBase64(base64);
    if (!text) return fail("更新公钥不是有效的 base64");
    return parseMinisignPublicKey(*text);
}

Result<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("无法读取下载的安装包");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::int64_t nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

// A write may take fewer bytes than asked: with 10000 to go and 4096 written, the loop goes on
// with the remaining 5904. An interrupted call is repeated; a result of 0 counts as failure, so
// the loop cannot spin without progress.
bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

Json rolledBackJson(const RolledBackVersion& note) {
    return Json{{"version", note.version}, {"previous", note.previous},
                {"failure", std::string(trialFailureName(note.failure))}, {"detail", note.detail}};
}

constexpr const char* kPackageManaged = "此版本通过系统的软件包管理器更新";

}  // namespace

Updater::Updater(UpdaterSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), network_(makeUpdateNetwork(this)) {}

Updater::~Updater() = default;

void Updater::check(int timeoutMs, Done done) {
    if (!settings_.selfUpdate) return done(fail(kPackageManaged));
    if (settings_.endpoint.empty()) return done(fail("未配置更新地址"));
    // The key is parsed here only to fail before any request is made; install() parses it again
    // for the real verification.
    if (auto key = configuredKey(settings_.publicKeyBase64); !key) return done(key.takeError());
    auto body = std::make_shared<QByteArray>();
    auto received = [body](const QByteArray& piece) -> Status {
        body->append(piece);
        if (static_cast<std::size_t>(body->size()) > kMaxManifestBytes) return fail("更新清单过大");
        return okStatus();
    };
    auto finished = [this, body, done](Status status, int) {
        if (!status) return done(fail("读取更新清单失败：" + status.error()));
        auto offer = parseUpdateManifest(std::string_view(body->constData(), body->size()), settings_.platformKey);
        if (!offer) return done(offer.takeError());
        // Only the signature's form is tested here, so a malformed one is reported before the user
        // is offered a download. Nothing is verified yet.
        if (auto signature = parseMinisignSignature(offer->signatureText); !signature) return done(signature.takeError());
        const auto offered = parseSemanticVersion(offer->version);
        const auto running = parseSemanticVersion(settings_.runningVersion);
        if (!running) return done(fail("本程序的版本号无效：" + settings_.runningVersion));
        // With 1.4.0 running, an offered 1.4.0 or 1.3.9 answers null and 1.5.0 goes on.
        if (comparePrecedence(*offered, *running) <= 0) return done(Json(nullptr));
        // A version that failed its trial here is not offered again; a newer one is.
        const auto tree = InstallTree::ofProgram(settings_.executable);
        const auto rolledBack = tree ? tree->rolledBack() : std::nullopt;
        // The branch dereferences the note, so isWithheldOffer must answer false when there is
        // none, as when the program runs outside an install tree.
        if (isWithheldOffer(offer->version, rolledBack)) {
            Json withheld = rolledBackJson(*rolledBack);
            // The answer names the offered version, which can be older than the one that failed:
            // if 2.1.0 failed and 2.0.5 is offered, it says 2.0.5 with the failure of 2.1.0.
            withheld["version"] = offer->version;
            return done(Json{{"withheld", withheld}});
        }
        // Numbers start at 1 and are not reused; checking twice holds the same version under two
        // numbers until each is released.
        const int rid = nextRid_++;
        offers_[rid] = *offer;
        done(Json{{"rid", rid},
                  {"version", offer->version},
                  {"currentVersion", settings_.runningVersion},
                  {"notes", offer->notes},
                  {"date", offer->pubDate}});
    };
    new HttpsGet(*network_, QUrl(QString::fromStdString(settings_.endpoint)), timeoutMs, timeoutMs,
                 {nullptr, received, finished}, this);
}

void Updater::downloadAndInstall(int rid, Report report, Done done) {
    if (!settings_.selfUpdate) return done(fail(kPackageManaged));
    const auto held = offers_.find(rid);
    if (held == offers_.end()) return done(fail("没有可安装的更新"));
    if (installing_) return done(fail("更新正在安装中"));
    // A copy, because release() may erase the held entry while the download is still running.
    const UpdateOffer offer = held->second;
    const auto tree = InstallTree::ofProgram(settings_.executable);
    if (!tree) return done(fail("Mossle 不是从安装目录运行的，无法安装更新（请先用 cmake --install 安装）"));

    // The download goes next to the version folders: same file system, and removed at the next start if we
    // are interrupted (it is held while in use).
    const std::string packagePath =
        (tree->root() / (std::string(kDownloadPrefix) + offer.version + "-" + std::to_string(QDateTime::currentMSecsSinceEpoch())))
            .string();
    auto created = HeldTemporary::createFile(packagePath);
    if (!created) return done(fail("无法写入下载文件：" + created.error()));
    auto file = std::make_shared<HeldTemporary>(std::move(created).value());
    // Set only after the steps above that can fail, so their early returns have nothing to reset.
    // From here on, `finished` clears it.
    installing_ = true;

    struct Progress {
        std::optional<qint64> announced;
        qint64 received = 0;
        QElapsedTimer clock;
    };
    auto progress = std::make_shared<Progress>();
    progress->clock.start();
    auto started = [report, progress](std::optional<qint64> total) {
        progress->announced = total;
        report(Json{{"event", "Started"}, {"data", {{"contentLength", total ? Json(*total) : Json(nullptr)}}}});
    };
    // The size is counted before writing, so the piece that passes the limit never reaches the
    // disk.
    auto received = [report, file, progress](const QByteArray& piece) -> Status {
        progress->received += piece.size();
        if (progress->received > kMaxPackageBytes) return fail("安装包过大");
        if (!writeAll(file->fd(), piece.constData(), piece.size())) return fail("写入下载文件失败（磁盘已满？）");
        report(Json{{"event", "Progress"}, {"data", {{"chunkLength", piece.size()}}}});
        return okStatus();
    };
    auto* pace = new QTimer(this);
    auto finished = [this, report, done, file, packagePath, offer, pace](Status status, int) {
        pace->deleteLater();
        // deleteLater takes effect only back in the event loop; stopping the timer prevents a tick
        // before then.
        pace->stop();
        // Some write errors surface only at fsync, so it must succeed before the package counts as
        // downloaded. An earlier failure skips it and keeps its own message.
        if (status && ::fsync(file->fd()) != 0) status = fail("写入下载文件失败（磁盘已满？）");
        if (!status) {
            std::remove(packagePath.c_str());
            installing_ = false;
            return done(fail("下载安装包失败：" + status.error()));
        }
        // Marks the end of the download, not of the installation: install() runs next, and its
        // outcome arrives through `done`.
        report(Json{{"event", "Finished"}});
        Status installed = install(offer, packagePath);
        std::remove(packagePath.c_str());
        // Cleared before `done` is called, so a caller that retries from inside it is not refused
        // as already installing.
        installing_ = false;
        if (!installed) return done(installed.takeError());
        done(Json(nullptr));
    };
    // QPointer turns null when the request object is deleted, which lets the timer below test it
    // before aborting.
    QPointer<HttpsGet> get = new HttpsGet(*network_, QUrl(QString::fromStdString(offer.url)), 0, kDownloadIdleLimitMs,
                                          {started, received, finished}, this);
    // A server that trickles never trips the idle limit: the whole download is limited by its size.
    pace->setInterval(1000);
    connect(pace, &QTimer::timeout, this, [get, progress] {
        Status ok = checkDownloadPace(progress->announced, progress->received,
                                      static_cast<double>(progress->clock.elapsed()) / 1000);
        if (!ok && get) get->abort(ok.error());
    });
    pace->start();
}

Status Updater::install(const UpdateOffer& offer, const std::string& packagePath) {
    auto key = configuredKey(settings_.publicKeyBase64);
    if (!key) return key.takeError();
    auto signature = parseMinisignSignature(offer.signatureText);
    if (!signature) return signature.takeError();
    auto bytes = readWholeFile(packagePath);
    if (!bytes) return bytes.takeError();
    // Nothing of the package is opened before this check has passed.
    if (Status verified = verifyMinisign(*key, *signature, *bytes); !verified) return verified;

    const auto tree = InstallTree::ofProgram(settings_.executable);
    if (!tree) return fail("找不到安装目录");
    if (Status unpacked = tree->unpackVersion(packagePath, offer.version); !unpacked) return unpacked;
    // Reached only after unpacking has succeeded, so a package that fails to unpack never becomes
    // the current version.
    return tree->switchTo(offer.version, nowSeconds());
}

void Updater::release(int rid) { offers_.erase(rid); }

// Taking the notice uses it up, so the caller must show what it gets. Outside an install tree the
// answer is null, the same as when there is nothing to tell.
Json Updater::takeRollBackNotice() {
    const auto tree = InstallTree::ofProgram(settings_.executable);
    const auto note = tree ? tree->takeUntoldRollBack() : std::nullopt;
    return note ? rolledBackJson(*note) : Json(nullptr);
}

}  // namespace mossle
