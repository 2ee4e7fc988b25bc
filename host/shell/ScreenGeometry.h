#pragma once
// Qt measures screens and windows in device-independent pixels; the desktop records are in physical
// pixels. Qt keeps each screen's top-left corner at its physical position and scales distances from
// there by the screen's pixel ratio, so the mapping is origin + (p - origin) x ratio.
#include <QPoint>
#include <QRect>
#include <vector>

#include "core/Geometry.h"

class QScreen;

namespace mossle {

std::vector<DisplayInfo> desktopDisplays();
std::vector<double> monitorScales();

Rect toPhysical(const QRect& logical, const QScreen* screen);
// The logical position of a physical point, using the screen that holds it (or `fallback`).
QPoint toLogical(QPoint physical, const QScreen* fallback);

}  // namespace mossle
