#pragma once
#include <QWebEngineUrlSchemeHandler>

namespace mossle {

// Serves the pages, scripts, model and catalogue from the asset table compiled into the executable.
class AssetSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // Must run before the application object exists.
    static void registerScheme();
};

}  // namespace mossle
