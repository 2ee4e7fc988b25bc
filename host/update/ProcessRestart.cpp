/*
 * Starts the install tree's launcher as a detached process, so that it outlives the program that
 * asked for the restart.
 */
#include "ProcessRestart.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "InstallTree.h"

namespace mossle {

Status startThroughCurrent(const std::string& executable) {
    const auto tree = InstallTree::ofProgram(executable);
    if (!tree) return fail("Mossle 不是从安装目录运行的，无法重启到新版本");
    const QString launcher = QString::fromStdString(tree->launcher().string());
    // Success means only that the launcher process started.
    if (!QProcess::startDetached(launcher, {QString::fromUtf8(kAfterUpdateArgument)}, QDir::homePath()))
        return fail("无法启动 " + launcher.toStdString());
    return okStatus();
}

}  // namespace mossle
