// A dark desktop theme for the length of a test: the application's palette light on dark, as a dark theme sets it.
#pragma once

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace dividra_test {

// Sets a dark application palette while it lives, then gives back the one before.
class DarkDesktop {
public:
    DarkDesktop()
        : m_before(QApplication::palette())
    {
        QPalette dark(QColor(53, 53, 53));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                         QPalette::BrightText, QPalette::HighlightedText, QPalette::ToolTipText})
            dark.setColor(role, QColor(238, 238, 236));
        dark.setColor(QPalette::Base, QColor(45, 45, 45));
        dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
        dark.setColor(QPalette::ToolTipBase, QColor(30, 30, 30));
        dark.setColor(QPalette::Highlight, QColor(21, 83, 158));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(145, 145, 145));
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(145, 145, 145));
        dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(145, 145, 145));
        QApplication::setPalette(dark);
    }
    ~DarkDesktop() { QApplication::setPalette(m_before); }
    DarkDesktop(const DarkDesktop&) = delete;
    DarkDesktop& operator=(const DarkDesktop&) = delete;

private:
    QPalette m_before;
};

// What the window shows now, pixel for pixel.
inline QImage Grab(QWidget* window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The lightness (0 black to 255 white) of the image's darkest pixel: text in
// black reaches near 0, light text on a light face stays high.
inline int DarkestLightness(const QImage& image)
{
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
    return darkest;
}

} // namespace dividra_test
