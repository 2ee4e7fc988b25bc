/*
 * Finds a newer version in the manifest, then downloads its package and installs it. check()
 * fetches and parses the manifest and keeps a newer offer in offers_ under a fresh id;
 * downloadAndInstall() needs that id, streams the package to a file in the install root and hands
 * it to install(), which verifies, unpacks and switches versions. Network results arrive later
 * through callbacks, and installing_ allows one installation at a time.
 */
#include "Updater.h"

#include <QDateTime>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>

#include "HttpsGet.h"
#include "InstallTree.h"
#include "PackageExtractor.h"
#include "core/Minisign.h"
#include "core/SemanticVersion.h"
#include "core/StrictBase64.h"

namespace mossle {

namespace {

// Packages larger than this are refused while downloading (a guard against filling the disk).
constexpr qint64 kMaxPackageBytes = 512LL << 20;
constexpr int kDownloadIdleLimitMs = 30000;

Result<MinisignKey> configuredKey(const std::string& base64) {
    if (base64.empty()) return fail("未配置更新公钥");
    auto text = decodeStrictBase64(base64);
    if (!text) return fail("更新公钥不是有效的 base64");
    return parseMinisignPublicKey(*text);
}

// Binary mode keeps the bytes exactly as downloaded, which the signature check depends on.
Result<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("无法读取下载的安装包");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::int64_t nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

}  // namespace

Updater::Updater(UpdaterSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), network_(makeUpdateNetwork(this)) {}

Updater::~Updater() = default;

void Updater::check(int timeoutMs, Done done) {
    if (settings_.endpoint.empty()) return done(fail("未配置更新地址"));
    // The key is parsed here only to fail early: without a usable one no offer could be installed,
    // so no request is sent.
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
        // Parsed only as a test, since install() parses the text again; a malformed signature is
        // thus reported before an offer is made.
        if (auto signature = parseMinisignSignature(offer->signatureText); !signature) return done(signature.takeError());
        const auto offered = parseSemanticVersion(offer->version);
        const auto running = parseSemanticVersion(settings_.runningVersion);
        if (!running) return done(fail("本程序的版本号无效：" + settings_.runningVersion));
        // Equal or older versions answer null: running 1.4.0 with 1.4.0 or 1.3.9 in the manifest
        // stores no offer.
        if (comparePrecedence(*offered, *running) <= 0) return done(Json(nullptr));
        // Ids count up from 1 and are not reused after release(); a repeated check stores the
        // offer again under a new id.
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
    const auto held = offers_.find(rid);
    if (held == offers_.end()) return done(fail("没有可安装的更新"));
    if (installing_) return done(fail("更新正在安装中"));
    // A copy, because release() may erase the held entry while the download is still running.
    const UpdateOffer offer = held->second;
    const auto tree = InstallTree::ofProgram(settings_.executable);
    if (!tree) return done(fail("Mossle 不是从安装目录运行的，无法安装更新（请先用 cmake --install 安装）"));

    // The download goes next to the version folders: same file system, and pruned if we are interrupted.
    const std::string packagePath =
        (tree->root() / (std::string(kDownloadPrefix) + offer.version + "-" + std::to_string(QDateTime::currentMSecsSinceEpoch())))
            .string();
    auto file = std::make_shared<std::ofstream>(packagePath, std::ios::binary | std::ios::trunc);
    if (!*file) return done(fail("无法写入下载文件 " + packagePath));
    // Set only once the early refusals are past; from here on, finished clears it on both its
    // paths.
    installing_ = true;
    auto received_total = std::make_shared<qint64>(0);

    auto started = [report](std::optional<qint64> total) {
        report(Json{{"event", "Started"}, {"data", {{"contentLength", total ? Json(*total) : Json(nullptr)}}}});
    };
    auto received = [report, file, received_total](const QByteArray& piece) -> Status {
        *received_total += piece.size();
        // Counted before writing, so the piece that crosses 536870912 bytes never reaches the
        // file.
        if (*received_total > kMaxPackageBytes) return fail("安装包过大");
        file->write(piece.constData(), piece.size());
        if (!*file) return fail("写入下载文件失败（磁盘已满？）");
        report(Json{{"event", "Progress"}, {"data", {{"chunkLength", piece.size()}}}});
        return okStatus();
    };
    auto finished = [this, report, done, file, packagePath, offer](Status status, int) {
        // Closing flushes what is still buffered, so a full disk may show only now; that is why
        // the stream is tested afterwards.
        file->close();
        if (status && !*file) status = fail("写入下载文件失败（磁盘已满？）");
        if (!status) {
            std::remove(packagePath.c_str());
            installing_ = false;
            return done(fail("下载安装包失败：" + status.error()));
        }
        report(Json{{"event", "Finished"}});
        Status installed = install(offer, packagePath);
        // The file is removed and the flag cleared before done runs, so the callback can start
        // another attempt at once; the offer stays held until release().
        std::remove(packagePath.c_str());
        installing_ = false;
        if (!installed) return done(installed.takeError());
        done(Json(nullptr));
    };
    new HttpsGet(*network_, QUrl(QString::fromStdString(offer.url)), 0, kDownloadIdleLimitMs,
                 {started, received, finished}, this);
}

// The order matters: verify, unpack into an incoming folder, adopt that as the version folder, and
// switch last, so that only a verified and fully unpacked package reaches the switch.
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
    auto incoming = tree->makeIncomingFolder(offer.version);
    if (!incoming) return incoming.takeError();
    // Clean-up errors land here and are dropped, so the caller gets the reason for the failed step
    // instead.
    std::error_code ignored;
    if (Status unpacked = extractPackage(packagePath, offer.version, *incoming); !unpacked) {
        std::filesystem::remove_all(*incoming, ignored);
        return fail("安装失败：" + unpacked.error());
    }
    if (Status adopted = tree->adoptIncoming(*incoming, offer.version); !adopted) {
        std::filesystem::remove_all(*incoming, ignored);
        return adopted;
    }
    return tree->switchTo(offer.version, nowSeconds());
}

void Updater::release(int rid) { offers_.erase(rid); }

}  // namespace mossle
