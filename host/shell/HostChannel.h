#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace mossle {

// The object a page sees as `host` on the web channel. One per window, so events reach only the window
// they are addressed to.
class HostChannel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    // Both answer an envelope: {"ok":true,"value":…} or {"ok":false,"error":"…"}.
    using Invoke = std::function<QString(const QString& command, const QString& argsJson)>;
    using Relay = std::function<QString(const QString& window, const QString& event, const QString& payloadJson)>;

    HostChannel(Invoke invoke, Relay relay, QObject* parent = nullptr);

    QString version() const;

    Q_INVOKABLE QString invoke(const QString& command, const QString& argsJson);
    Q_INVOKABLE QString emitTo(const QString& window, const QString& event, const QString& payloadJson);

    // Delivers an event to this window's page.
    void send(const QString& name, const QString& payloadJson) { emit hostEvent(name, payloadJson); }

signals:
    void hostEvent(const QString& name, const QString& payloadJson);
    // The page called the host (a command or an event for another window): it is alive.
    void called();

private:
    Invoke invoke_;
    Relay relay_;
};

}  // namespace mossle
