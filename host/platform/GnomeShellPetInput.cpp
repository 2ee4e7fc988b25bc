#include "GnomeShellPetInput.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QList>
#include <mutex>

namespace mossle {

namespace {

// A shell that does not answer this soon is not waited for.
constexpr int kCallTimeoutMs = 500;

// One rectangle of a region on the bus: (iiii).
struct BusRect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

}  // namespace

}  // namespace mossle

Q_DECLARE_METATYPE(mossle::BusRect)

namespace mossle {

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const BusRect& r) {
    argument.beginStructure();
    argument << r.x << r.y << r.width << r.height;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusRect& r) {
    argument.beginStructure();
    argument >> r.x >> r.y >> r.width >> r.height;
    argument.endStructure();
    return argument;
}

bool ask(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromUtf8(kGnomeShellService), QString::fromUtf8(kGnomeExtensionPath),
                                                          QString::fromUtf8(kGnomeExtensionInterface), method);
    message.setArguments(arguments);
    // Block: waits on the bus itself, not on an event loop of the calling thread.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool askShellPassesInput(std::uintptr_t window, bool passes) {
    return ask(QStringLiteral("SetPassesInput"), {QVariant::fromValue(static_cast<quint64>(window)), passes});
}

bool askShellInputRegion(std::uintptr_t window, const std::vector<PixelRect>& region) {
    static std::once_flag registered;
    std::call_once(registered, [] {
        qDBusRegisterMetaType<BusRect>();
        qDBusRegisterMetaType<QList<BusRect>>();
    });
    QList<BusRect> rects;
    rects.reserve(static_cast<qsizetype>(region.size()));
    for (const PixelRect& r : region)
        rects.push_back({r.x, r.y, static_cast<std::int32_t>(r.width), static_cast<std::int32_t>(r.height)});
    return ask(QStringLiteral("SetInputRegion"), {QVariant::fromValue(static_cast<quint64>(window)), QVariant::fromValue(rects)});
}

}  // namespace mossle
