// The program's pictures as QPainter draws them; the build draws each once into the PNG files the program shows.
#pragma once

#include <QImage>

// The feedback divider of the main window: a regulator chip, its output, R1,
// the Vsense pin, R2 and ground, 250 x 194 on the windows' face colour.
QImage DrawDivider();

// The application's icon, a resistor divider on a blue tile, at size x size.
// Small sizes drop the fine detail so the picture still reads at 16 px.
QImage DrawProgramIcon(int size);

// 20 x 20 button pictures on a transparent ground: a chat bubble for the
// messenger link and a globe for the web page link.
QImage DrawMessenger();
QImage DrawBrowser();
