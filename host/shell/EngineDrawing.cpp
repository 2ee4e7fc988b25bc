#include "EngineDrawing.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <string>
#include <unistd.h>

#include "core/EngineSwitches.h"

namespace mossle {

namespace {

constexpr char kEngineSwitches[] = "QTWEBENGINE_CHROMIUM_FLAGS";

std::string engineSwitches() { return qgetenv(kEngineSwitches).toStdString(); }

void setEngineSwitches(const std::string& switches) { qputenv(kEngineSwitches, QByteArray::fromStdString(switches)); }

// The GL_RENDERER of the machine's default GL, from a context of its own; empty where there is no GL.
std::string glRenderer() {
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.create() || !surface.isValid() || !context.makeCurrent(&surface)) return {};
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    std::string name = renderer ? renderer : "";
    context.doneCurrent();
    return name;
}

}  // namespace

void prepareEngine() {
    // The engine must keep the pet's timers and animation frames at full rate while its window is hidden or
    // covered, and must render WebGL on machines whose only GL is Mesa's software renderer.
    std::string switches = engineSwitches();
    for (const char* flag : {"--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                             "--disable-backgrounding-occluded-windows", "--ignore-gpu-blocklist"})
        switches = withSwitch(switches, flag);
    setEngineSwitches(switches);
    // Without llvmpipe's worker threads each GL thread rasterizes its own draws: they once deadlocked under load
    // (a buffer swap waiting forever, a worker on a fence's lock), and it was cheaper on two cores. No effect on
    // hardware drivers; a value the user set stays.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "0");
    // Chromium refuses to start its sandbox as root (containers, CI machines); it cannot run otherwise.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void composeInSoftwareOnSoftwareGl() {
    // llvmpipe is not safe with two threads drawing on contexts of one screen: each upload or read-back walks the
    // pending draws of every other context while their own thread is recycling them, and the engine's GPU thread
    // faulted there (about once an hour of carrying) while Qt composited the window on the main thread. With the
    // engine's frames composited in software and shown without GL, only the GPU thread (WebGL) draws with GL.
    // Hardware drivers keep GPU compositing; switches the user gave stay.
    if (composesInSoftware(engineSwitches()) || !isSoftwareRasterizer(glRenderer())) return;
    setEngineSwitches(withSwitch(engineSwitches(), "--disable-gpu-compositing"));
}

void showSoftwareFramesWithoutGl() {
    // Set after the engine has started: an engine that sees Qt Quick's software renderer at its start turns off
    // its GPU altogether, and WebGL with it.
    if (composesInSoftware(engineSwitches())) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace mossle
