// Fonts by name and point size, and the stand-ins for the design's Windows fonts.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace vcl {

// Point sizes map to pixels as on a 96 dpi desktop, so the text fits the
// fixed pixel layout of the windows whatever the screen reports.
int PointsToPixels(int points);

// Sets the control's font name and size; the style (bold, italic) stays.
void SetFont(QWidget* control, const QString& name, int points);
void SetFontStyle(QWidget* control, bool bold, bool italic = false);
QString FontName(const QWidget* control);
int FontSize(const QWidget* control);

// A font of the given name and size, for painting.
QFont MakeFont(const QString& name, int points, bool bold = false, bool italic = false);

// Maps the Windows font names of the design to Debian fonts that look alike.
// Called once, before any window is built.
void InstallFontSubstitutions();

} // namespace vcl
