#pragma once
// How the web engine and Qt draw the pages, set in three steps of the start-up because each is read at another
// moment: the environment before the application object, the engine's switches before the engine starts (its
// first profile), Qt Quick's renderer after that and before the first web view.

namespace mossle {

// Before the application object: the engine's own switches, Mesa's rasterizer settings.
void prepareEngine();

// With the application object, before the engine starts: on a machine whose GL is Mesa's software rasterizer,
// the engine composites its frames in software, so that its GPU thread is the only thread that draws with GL.
void composeInSoftwareOnSoftwareGl();

// Once the engine has started, before the first web view: when the engine composites in software, Qt Quick
// shows its frames without GL too.
void showSoftwareFramesWithoutGl();

}  // namespace mossle
