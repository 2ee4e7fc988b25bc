// Mossle's desktop report for KWin. The pet runs as an X11 client and sees only X11 windows and an X pointer
// that stops where native Wayland windows begin; KWin sees everything. This script tells the pet, over the
// session bus, where every visible window's frame is, which one is active and full screen, and where the
// pointer is. It sends nothing else, and takes nothing from the pet.
//
// Reports go to the pet's `Report` method as one JSON text (see host/core/CompositorReport.h):
//   {"windows": [{"id", "pid", "x", "y", "width", "height", "normal", "fullScreen", "active"}, ...],
//    "pointer": [x, y]}
// windows front-most first; a pointer move alone sends {"pointer": [x, y]}.
// Works with the Plasma 5 (clientList, clientAdded) and Plasma 6 (windowList, windowAdded) names.

const SERVICE = "com.mossle.DesktopPet";
const PATH = "/com/mossle/DesktopPet/Desktop";
const INTERFACE = "com.mossle.DesktopPet.Desktop";

const plasma6 = typeof workspace.windowList === "function";
const allWindows = () => (plasma6 ? workspace.windowList() : workspace.clientList());
const activeWindow = () => (plasma6 ? workspace.activeWindow : workspace.activeClient);

// KWin's ids are UUIDs; the pet gets small whole numbers that stay the same while a window lives.
const numbers = new Map();
let nextNumber = 1;
function numberOf(window) {
    const key = String(window.internalId);
    if (!numbers.has(key)) numbers.set(key, nextNumber++);
    return numbers.get(key);
}

function onCurrentDesktop(window) {
    if (window.onAllDesktops) return true;
    if (plasma6) return window.desktops.some((desktop) => desktop === workspace.currentDesktop);
    return window.desktop === workspace.currentDesktop;
}

function shown(window) {
    return !window.deleted && !window.minimized && !window.hidden && onCurrentDesktop(window) &&
        (window.normalWindow || window.dialog || window.fullScreen);
}

function send(report) {
    callDBus(SERVICE, PATH, INTERFACE, "Report", JSON.stringify(report));
}

function pointer() {
    const at = workspace.cursorPos;
    return [at.x, at.y];
}

function windowsReport() {
    const active = activeWindow();
    // Stacking order runs bottom to top: the pet wants the front-most first.
    const windows = allWindows().filter(shown).sort((a, b) => b.stackingOrder - a.stackingOrder);
    return {
        windows: windows.map((window) => {
            const frame = window.frameGeometry;
            return {
                id: numberOf(window),
                pid: window.pid,
                x: frame.x, y: frame.y, width: frame.width, height: frame.height,
                normal: !window.keepAbove && !window.specialWindow,
                fullScreen: window.fullScreen,
                active: window === active,
            };
        }),
        pointer: pointer(),
    };
}

// Many changes come at once (a window opening moves, resizes and activates it): one report after them.
let pending = false;
function windowsChanged() {
    if (pending) return;
    pending = true;
    const timer = new QTimer();
    timer.singleShot = true;
    timer.interval = 0;
    timer.timeout.connect(() => {
        pending = false;
        send(windowsReport());
    });
    timer.start();
}

function follow(window) {
    for (const signal of ["frameGeometryChanged", "fullScreenChanged", "minimizedChanged", "desktopChanged",
                          "desktopsChanged", "stackingOrderChanged", "keepAboveChanged"])
        if (window[signal]) window[signal].connect(windowsChanged);
    windowsChanged();
}

allWindows().forEach(follow);
(plasma6 ? workspace.windowAdded : workspace.clientAdded).connect(follow);
(plasma6 ? workspace.windowRemoved : workspace.clientRemoved).connect((window) => {
    numbers.delete(String(window.internalId));
    windowsChanged();
});
(plasma6 ? workspace.windowActivated : workspace.clientActivated).connect(windowsChanged);
workspace.currentDesktopChanged.connect(windowsChanged);
workspace.cursorPosChanged.connect(() => send({ pointer: pointer() }));
send(windowsReport());
