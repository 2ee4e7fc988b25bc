/*
 * Answers the web engine's requests for the application's own scheme out of the Qt resources below
 * :/web. Once registerScheme() has declared the scheme, requestStarted() filters each request by
 * method and host, turns its path into a resource name and replies with the content and the type
 * from mimeTypeFor().
 */
#include "AssetSchemeHandler.h"

#include <QBuffer>
#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "AppConfig.h"

namespace mossle {

namespace {

// The fixed table goes first, so the types pages depend on do not vary with the MIME database;
// "/pet.GLB" matches ".glb" regardless of case. Other names are judged by extension alone.
QByteArray mimeTypeFor(const QString& path) {
    static const QList<QPair<QString, QByteArray>> known = {
        {".html", "text/html"},           {".js", "text/javascript"},     {".mjs", "text/javascript"},
        {".css", "text/css"},             {".json", "application/json"},  {".glb", "model/gltf-binary"},
        {".svg", "image/svg+xml"},        {".png", "image/png"},          {".wasm", "application/wasm"},
        {".woff2", "font/woff2"},         {".txt", "text/plain"},
    };
    for (const auto& [suffix, type] : known) {
        if (path.endsWith(suffix, Qt::CaseInsensitive)) return type;
    }
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
}

}  // namespace

void AssetSchemeHandler::registerScheme() {
    QWebEngineUrlScheme scheme(config::kAssetScheme);
    // Host syntax gives these URLs a host part, which requestStarted() compares.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    if (job->requestMethod() != "GET" || url.host() != config::kAssetHost) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // Only names inside the table resolve; ".." cannot climb out of a resource prefix.
    QString path = url.path();
    if (path.isEmpty() || path == "/") path = "/pet.html";
    if (path.contains("..")) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    QFile file(":/web" + path);
    if (!file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The engine reads the buffer after this method returns, so it belongs to the job and is
    // deleted with it, not with this scope.
    auto* buffer = new QBuffer(job);
    buffer->setData(file.readAll());
    buffer->open(QIODevice::ReadOnly);
    job->reply(mimeTypeFor(path), buffer);
}

}  // namespace mossle
