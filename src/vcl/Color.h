// Window-system colours as $00BBGGRR values, and how a control takes one.
#pragma once

#include <cstdint>

class QColor;
class QPalette;
class QWidget;

namespace vcl {

using TColor = std::uint32_t;

constexpr TColor clFormFace   = 0x00D8E9EC; // red 236, green 233, blue 216
constexpr TColor clFieldError = 0x00E0E0FF;
constexpr TColor clWhite      = 0x00FFFFFF;
constexpr TColor clSilver     = 0x00C0C0C0;
constexpr TColor clRed        = 0x000000FF;
constexpr TColor clBlack      = 0x00000000;

QColor ToQColor(TColor color);

// The system colours that the windows were designed with: black text, faces
// of clFormFace, white fields, and the shades and highlight that go with them,
// in every colour group (disabled text greyed).
QPalette DesignPalette();
// Gives a window and everything in it the design's colours, whatever palette
// the desktop gives the application, now or later. Call before SetColor.
void UseDesignColours(QWidget* window);

// Gives a control its background: the text area of fields, lists and memos,
// the face of windows, panels and group boxes.
void SetColor(QWidget* control, TColor color);
// The colour last given with SetColor (clWhite for a field that never got one).
TColor GetColor(const QWidget* control);

// The colour of a label's or button's text.
void SetFontColor(QWidget* control, TColor color);

} // namespace vcl
