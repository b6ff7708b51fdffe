// Fonts by name and point size, and the stand-ins for the design's Windows fonts.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

namespace vcl {

// The default font of the windows' controls.
inline const QString kWindowFontName = QStringLiteral("MS Sans Serif");
constexpr int kWindowFontPoints = 8;

// Point sizes map to pixels as on a 96 dpi desktop, so the text fits the
// fixed pixel layout of the windows whatever the screen reports.
int PointsToPixels(int points);

// The installed fonts that draw a design font, in the order they are tried
// for each character: a Latin face of the same look and width, then the
// Chinese face. Every family a control asks for is installed, so no text
// sends the font system searching. A name of no design font stands for itself.
QStringList StandInFamilies(const QString& name);

// Sets the control's font name and size; the style (bold, italic) stays.
void SetFont(QWidget* control, const QString& name, int points);
void SetFontStyle(QWidget* control, bool bold, bool italic = false);
// The design font name and size of the control, or of the window it takes its font from.
QString FontName(const QWidget* control);
int FontSize(const QWidget* control);

// A font of the given name and size, for painting.
QFont MakeFont(const QString& name, int points, bool bold = false, bool italic = false);

// Makes the windows' font configuration the current one (see
// FontConfiguration.h), then makes the
// windows' default font the application's, so that text drawn before a
// control gets its own font (or by a control that never does, such as the
// error box) is drawn with the stand-ins too. Called once, before any window
// is built.
void InstallFonts();

} // namespace vcl
