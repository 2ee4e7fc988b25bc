#pragma once
// The application's updater: checks the manifest at the configured endpoint, and downloads, verifies
// and installs an offered package. Install means: the downloaded bytes are checked against the compiled-in
// minisign key first; only then is the package unpacked into a new version folder, and `current` switched
// to it (on trial until the new version shows its start-up mark).
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/Result.h"
#include "core/UpdateManifest.h"
#include "core/HostServices.h"

class QNetworkAccessManager;

namespace mossle {

class HttpsGet;
class InstallTree;

struct UpdaterSettings {
    std::string endpoint;       // empty: not configured
    std::string publicKeyBase64;
    std::string platformKey;
    std::string runningVersion;
    std::string executable;     // the running program's path, to find its install tree
    bool selfUpdate = true;     // false: updates come from the system's package manager
};

class Updater final : public QObject {
    Q_OBJECT
public:
    Updater(UpdaterSettings settings, QObject* parent = nullptr);
    ~Updater() override;

    using Done = std::function<void(Result<Json>)>;
    using Report = std::function<void(const Json& event)>;

    // Answers null when the running version is current, otherwise the offer:
    // {"rid", "version", "currentVersion", "notes", "date"}. The offer is held under `rid` until released.
    // A version that failed its trial here (or an older one) is not offered: the answer is then
    // {"withheld": {"version", "previous", "failure", "detail"}}.
    void check(int timeoutMs, Done done);
    // Reports {"event":"Started","data":{"contentLength":n|null}}, {"event":"Progress","data":{"chunkLength":n}},
    // {"event":"Finished"}; answers null once the new version is installed.
    void downloadAndInstall(int rid, Report report, Done done);
    // Forgets a held offer (an unknown id is not an error).
    void release(int rid);
    // The switch back after a failed trial that the user has not been told about, once:
    // {"version", "previous", "failure", "detail"}, or null.
    Json takeRollBackNotice();

private:
    Status install(const UpdateOffer& offer, const std::string& packagePath);

    UpdaterSettings settings_;
    QNetworkAccessManager* network_;
    std::map<int, UpdateOffer> offers_;
    int nextRid_ = 1;
    bool installing_ = false;
};

}  // namespace mossle
