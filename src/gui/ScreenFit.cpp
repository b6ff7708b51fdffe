// The window's size and place from the screen's free area.
#include "ScreenFit.h"

#include <algorithm>

QRect FitIntoScreen(const QRect& wanted, const QRect& available)
{
    if (available.isEmpty())
        return wanted;
    const int width = std::min(wanted.width(), available.width());
    const int height = std::min(wanted.height(), available.height());
    const int x = std::clamp(wanted.x(), available.left(), available.left() + available.width() - width);
    const int y = std::clamp(wanted.y(), available.top(), available.top() + available.height() - height);
    return {x, y, width, height};
}

QRect FirstGeometry(const QSize& preferred, const QRect& available)
{
    if (available.isEmpty())
        return {QPoint(0, 0), preferred};
    // The title bar and the frame are not part of the window's own geometry: room for them.
    const QSize room(available.width() * 19 / 20, available.height() * 9 / 10);
    QRect geometry({0, 0}, preferred.boundedTo(room));
    geometry.moveCenter(available.center());
    return FitIntoScreen(geometry, available);
}
