/*
 * Converts between Qt's logical pixels and physical pixels, one screen at a time, and lists the
 * screens in physical terms. `toLogical` finds the screen by converting each candidate with
 * `toPhysical`, so a change to one formula needs the matching change in the other.
 */
#include "ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace mossle {

// Only the size is rounded; the position may keep a fraction. With origin 1920 and ratio 1.5, x
// 2020 gives 1920 + 100 x 1.5 = 2070, and width 101 gives 151.5, rounded to 152.
Rect toPhysical(const QRect& logical, const QScreen* screen) {
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    return Rect{origin.x() + (logical.x() - origin.x()) * ratio, origin.y() + (logical.y() - origin.y()) * ratio,
                std::round(logical.width() * ratio), std::round(logical.height() * ratio)};
}

std::vector<DisplayInfo> desktopDisplays() {
    std::vector<DisplayInfo> displays;
    std::uint64_t id = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        displays.push_back(DisplayInfo{id++, toPhysical(screen->geometry(), screen),
                                       toPhysical(screen->availableGeometry(), screen), screen->devicePixelRatio()});
    }
    return displays;
}

std::vector<double> monitorScales() {
    std::vector<double> scales;
    for (QScreen* screen : QGuiApplication::screens()) scales.push_back(screen->devicePixelRatio());
    return scales;
}

QPoint toLogical(QPoint physical, const QScreen* fallback) {
    const QScreen* screen = fallback;
    for (QScreen* candidate : QGuiApplication::screens()) {
        const Rect r = toPhysical(candidate->geometry(), candidate);
        // Right and bottom edges are excluded, so a point on a shared edge belongs to the screen
        // that begins there.
        if (physical.x() >= r.x && physical.x() < r.right() && physical.y() >= r.y && physical.y() < r.bottom()) {
            screen = candidate;
            break;
        }
    }
    if (!screen) return physical;
    const double ratio = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    return QPoint(origin.x() + static_cast<int>(std::lround((physical.x() - origin.x()) / ratio)),
                  origin.y() + static_cast<int>(std::lround((physical.y() - origin.y()) / ratio)));
}

}  // namespace mossle
