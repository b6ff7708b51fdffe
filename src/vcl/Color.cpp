// Colour conversion and background colours of controls.
#include "vcl/Color.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace vcl {

namespace {
// SetColor records its TColor under this property and GetColor reads it back, so the value
// returned is the one given, not one rebuilt from the palette.
constexpr const char* kColorProperty = "vclColor";

// Decides which palette role holds the background: Base for these controls and their subclasses,
// Window for the rest. SetColor and GetColor both ask here, so they agree on the role.
bool HasTextArea(const QWidget* control)
{
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control)
        || qobject_cast<const QAbstractScrollArea*>(control);
}
} // namespace

QColor ToQColor(TColor color)
{
    // Red is the lowest byte: 0x00C56A31 gives red 0x31 = 49, green 0x6A = 106, blue 0xC5 = 197.
    // The top byte is ignored.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QPalette DesignPalette()
{
    // Windows' standard colours beside clFormFace, the face of buttons and
    // windows: its light and dark shades, the selection and the grey text.
    constexpr TColor cl3DLight = 0x00E2EFF1;
    constexpr TColor clBtnShadow = 0x0099A8AC;
    constexpr TColor cl3DDkShadow = 0x00646F71;
    constexpr TColor clHighlight = 0x00C56A31;
    constexpr TColor clGrayText = clBtnShadow;
    constexpr TColor clInfoBk = 0x00E1FFFF;
    constexpr TColor clHotLight = 0x00CC6600;

    // Every role of every group is set, so nothing falls back on the desktop's palette.
    QPalette palette(ToQColor(clBlack));
    const std::pair<QPalette::ColorRole, TColor> roles[] = {
        {QPalette::WindowText, clBlack},     {QPalette::Button, clFormFace},
        {QPalette::Light, clWhite},          {QPalette::Midlight, cl3DLight},
        {QPalette::Dark, clBtnShadow},       {QPalette::Mid, clBtnShadow},
        {QPalette::Text, clBlack},           {QPalette::BrightText, clWhite},
        {QPalette::ButtonText, clBlack},     {QPalette::Base, clWhite},
        {QPalette::Window, clFormFace},      {QPalette::Shadow, cl3DDkShadow},
        {QPalette::Highlight, clHighlight},  {QPalette::HighlightedText, clWhite},
        {QPalette::Link, clHotLight},        {QPalette::LinkVisited, clHotLight},
        {QPalette::AlternateBase, clFormFace}, {QPalette::ToolTipBase, clInfoBk},
        {QPalette::ToolTipText, clBlack},    {QPalette::PlaceholderText, clGrayText},
    };
    for (const auto& [role, color] : roles)
        palette.setColor(role, ToQColor(color));
    // setColor without a group writes all groups, so this greying has to follow the loop above,
    // which would otherwise turn disabled text black again.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, ToQColor(clGrayText));
    return palette;
}

void UseDesignColours(QWidget* window)
{
    // This replaces the window's own palette, so a background set on it earlier would be lost
    // while GetColor went on reporting it.
    window->setPalette(DesignPalette());
}

void SetColor(QWidget* control, TColor color)
{
    // Starting from the current palette keeps the roles not set here, such as a text colour from
    // SetFontColor.
    QPalette palette = control->palette();
    const QColor c = ToQColor(color);
    if (HasTextArea(control)) {
        palette.setColor(QPalette::Base, c);
        // A choice-only list draws its box with the button face.
        // (the windows' style draws it flat, see Style.h).
        if (qobject_cast<QComboBox*>(control))
            palette.setColor(QPalette::Button, c);
    } else {
        palette.setColor(QPalette::Window, c);
        // A child widget doesn't normally paint its own background, so without this the Window
        // colour would not show.
        control->setAutoFillBackground(true);
    }
    control->setPalette(palette);
    control->setProperty(kColorProperty, QVariant::fromValue<uint>(color));
}

TColor GetColor(const QWidget* control)
{
    const QVariant v = control->property(kColorProperty);
    // Validity is tested, not the value, because clBlack is 0 and is a colour like any other.
    if (v.isValid())
        return v.value<uint>();
    const QColor c = control->palette().color(HasTextArea(control) ? QPalette::Base : QPalette::Window);
    // The reverse of ToQColor: 236, 233 and 216 give 0x00D8E9EC.
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

void SetFontColor(QWidget* control, TColor color)
{
    QPalette palette = control->palette();
    // Labels, buttons and fields draw text with different roles, so all three are set. Each call
    // covers the disabled group too, replacing its grey.
    palette.setColor(QPalette::WindowText, ToQColor(color));
    palette.setColor(QPalette::ButtonText, ToQColor(color));
    palette.setColor(QPalette::Text, ToQColor(color));
    control->setPalette(palette);
}

} // namespace vcl
