// Where a window goes on its screen: a wanted size fitted into the screen's free area, and the first size of the solver window.
#pragma once

#include <QRect>
#include <QSize>

// `wanted` no larger than `available` and moved inside it by as little as it takes; a rect
// already inside stays as it is.
QRect FitIntoScreen(const QRect& wanted, const QRect& available);

// The first window: `preferred` where the screen has the room, else a share of the free area
// that leaves the window's frame and the desktop's edges visible, centred on it.
QRect FirstGeometry(const QSize& preferred, const QRect& available);
