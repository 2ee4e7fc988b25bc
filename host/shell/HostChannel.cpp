/*
 * Passes a page's calls to the two callbacks given at construction and returns their answers,
 * emitting `called` first, so that even a call answered with an error counts as a sign of life.
 */
#include "HostChannel.h"

#include "AppConfig.h"

namespace mossle {

HostChannel::HostChannel(Invoke invoke, Relay relay, QObject* parent)
    : QObject(parent), invoke_(std::move(invoke)), relay_(std::move(relay)) {}

QString HostChannel::version() const { return QString::fromUtf8(config::kVersion); }

QString HostChannel::invoke(const QString& command, const QString& argsJson) {
    emit called();
    return invoke_(command, argsJson);
}

QString HostChannel::emitTo(const QString& window, const QString& event, const QString& payloadJson) {
    emit called();
    return relay_(window, event, payloadJson);
}

}  // namespace mossle
