// The program's pictures: the divider, the icon and the two link buttons, drawn once when the program is built.
#pragma once

#include <QIcon>
#include <QPixmap>

// The feedback divider of the main window: a regulator chip, its output, R1,
// the Vsense pin, R2 and ground, 250 x 194 on the windows' face colour.
QPixmap DividerPicture();

// The application's icon, a resistor divider on a blue tile, at size x size.
// Small sizes drop the fine detail so the picture still reads at 16 px.
QPixmap ProgramIcon(int size = 32);

// The icon at every size the desktop asks for (16 to 256), for window icons.
QIcon ProgramIconSet();

// 20 x 20 button pictures on a transparent ground: a chat bubble for the
// messenger link and a globe for the web page link.
QPixmap MessengerPicture();
QPixmap BrowserPicture();
