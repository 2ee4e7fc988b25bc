#include "SessionEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace mossle {

namespace {

// A bus address that can never be reached: every connection fails at once, and nothing is started for it.
QByteArray unreachableBus(const QString& runtime) { return "unix:path=" + QFile::encodeName(QDir(runtime).filePath("no-session-bus")); }

}  // namespace

void keepSessionWithin(const QString& dataDirectory) {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir()) {
        runtime = QDir(dataDirectory).filePath("runtime");
        // The folder's owner alone may use it: a runtime folder of another mode is not to be trusted.
        if (QDir().mkpath(runtime) && ::chmod(QFile::encodeName(runtime).constData(), 0700) == 0) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    // libdbus looks for the session's bus here before it starts one of its own.
    const QString bus = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath("bus");
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && QFileInfo(bus).exists()) return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", unreachableBus(QDir(dataDirectory).filePath("runtime")));
}

}  // namespace mossle
