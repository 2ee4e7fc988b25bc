/*
 * Connects a page's permission signal to the policy in `grantsPermission`. Each request is
 * translated into the policy's own types, with the window's label added, and judged against the
 * application's origin. The answer goes back to the page within the same signal handler.
 */
#include "PagePermissions.h"

#include <QUrl>
#include <QWebEnginePage>

#include "AppConfig.h"
#include "core/PermissionPolicy.h"

namespace mossle {

namespace {

PermissionKind kindOf(QWebEnginePage::Feature feature) {
    switch (feature) {
        case QWebEnginePage::MediaVideoCapture: return PermissionKind::Camera;
        case QWebEnginePage::MediaAudioCapture: return PermissionKind::Microphone;
        case QWebEnginePage::MediaAudioVideoCapture: return PermissionKind::CameraAndMicrophone;
        case QWebEnginePage::Geolocation: return PermissionKind::Geolocation;
        case QWebEnginePage::Notifications: return PermissionKind::Notifications;
        case QWebEnginePage::DesktopVideoCapture: return PermissionKind::ScreenCapture;
        case QWebEnginePage::DesktopAudioVideoCapture: return PermissionKind::ScreenAndAudioCapture;
        case QWebEnginePage::MouseLock: return PermissionKind::PointerLock;
    }
    // Reached by a value outside the cases above, so an unknown feature still gets an answer.
    return PermissionKind::Other;
}

PageOrigin originOf(const QUrl& url) {
    // `port()` is -1 when the URL names none, the same value the application's origin is given
    // below.
    return {url.scheme().toStdString(), url.host().toStdString(), url.port()};
}

}  // namespace

void answerPermissionRequests(QWebEnginePage* page, const QString& windowLabel) {
    const std::string label = windowLabel.toStdString();
    // The page is also the context object, so the connection ends with it; the label is captured
    // by copy because the handler outlives this call.
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page, label](const QUrl& origin, QWebEnginePage::Feature feature) {
                         const PermissionRequest request{label, originOf(origin), kindOf(feature)};
                         const bool granted = grantsPermission(request, {config::kAssetScheme, config::kAssetHost, -1});
                         page->setFeaturePermission(origin, feature,
                                                    granted ? QWebEnginePage::PermissionGrantedByUser
                                                            : QWebEnginePage::PermissionDeniedByUser);
                     });
}

}  // namespace mossle
