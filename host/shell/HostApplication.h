#pragma once
#include <QObject>
#include <QString>
#include <memory>

#include "core/CommandTable.h"
#include "core/RuntimeState.h"
#include "platform/DesktopPlatform.h"
#include "platform/InputRegion.h"
#include "platform/ReservedAreas.h"
#include "platform/WindowKeeper.h"

class QWebEngineProfile;

namespace mossle {

class AssetSchemeHandler;
class HostChannel;
class DesktopWatch;
class PetStacking;
class SilentPageGuard;
class QtHostServices;
class TrayMenu;
class WebWindow;

// Start-up of the host: the web profile, the pet window (hidden until its page asks), the shared state and
// command table, and the setup step (panel window, tray icon and menu).
class HostApplication final : public QObject {
    Q_OBJECT
public:
    // Without `inputRegion` (none to be had) the host does not take click-through over from a silent page.
    HostApplication(QString dataDirectory, std::unique_ptr<DesktopPlatform> platform, std::unique_ptr<WindowKeeper> keeper,
                    std::unique_ptr<ReservedAreas> reserved, std::unique_ptr<InputRegion> inputRegion);
    ~HostApplication() override;

    // Any failure is a failed start; the text says what failed.
    Status start();
    // A second start asked the running pet to show itself: it waves and opens its menu at the character.
    void greetSecondStart();

private:
    Status setup();
    WebWindow* createWindow(const QString& label, const QString& document);
    void followPetWindow(WebWindow* pet);
    void petPageGone();
    QString invoke(const QString& command, const QString& argsJson);
    QString relay(const QString& window, const QString& event, const QString& payloadJson);

    QString dataDirectory_;
    std::unique_ptr<DesktopPlatform> platform_;
    std::unique_ptr<WindowKeeper> keeper_;
    std::unique_ptr<ReservedAreas> reserved_;
    std::unique_ptr<InputRegion> inputRegion_;
    std::unique_ptr<SilentPageGuard> silentGuard_;
    PetStacking* stacking_ = nullptr;
    // Uses the services: deleted before them, not with the other children.
    DesktopWatch* watch_ = nullptr;
    std::unique_ptr<QtHostServices> services_;
    SharedRuntimeState state_;
    std::unique_ptr<CommandTable> commands_;
    QWebEngineProfile* profile_ = nullptr;
    AssetSchemeHandler* schemeHandler_ = nullptr;
    TrayMenu* tray_ = nullptr;
};

}  // namespace mossle
