// The windows' style: the platform's, with flat list faces, plain drop-down lists and group frames painted rather than read from images.
#pragma once

#include <QProxyStyle>

namespace vcl {

// A choice-only list shows its colour flat over its whole face, as a field
// does: the base style's face is a shaded button that turns a colour into a
// faint gradient. A group box's frame is painted: the base style reads it
// from an image file, and reading the first image loads the image format
// plugins, a good part of the start-up.
class TWindowsStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    // A list's items drop down below it in a plain list in the list's own
    // colours, not in a menu that takes the desktop's.
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace vcl
