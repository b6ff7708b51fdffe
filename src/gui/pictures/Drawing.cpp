// The program's pictures, painted with QPainter: the divider, the icon and the two link buttons.
#include "pictures/Drawing.h"

#include "vcl/Color.h"
#include "vcl/Font.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

// A painting font at an exact pixel size, drawn with the design font's stand-ins.
QFont PictureFont(const QString& name, int pixels, bool bold, bool italic)
{
    QFont font;
    font.setFamilies(vcl::StandInFamilies(name));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QImage BlankImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// --- The divider -----------------------------------------------------------

void DrawChip(QPainter& p)
{
    // The chip is cut off on the left: a wavy break line instead of an edge.
    const double top = 11, bottom = 163, right = 127;
    QPainterPath area;
    QPolygonF wave;
    for (double y = top; y <= bottom; y += 1.0)
        wave << QPointF(5.0 + 2.0 * std::sin((y - top) * 2.0 * std::numbers::pi / 38.0), y);
    area.addPolygon(wave);
    area.lineTo(wave.last().x(), bottom + 1);
    area.lineTo(right + 1, bottom + 1);
    area.lineTo(right + 1, top);
    area.closeSubpath();

    p.setPen(Qt::NoPen);
    p.setBrush(vcl::ToQColor(vcl::clSilver));
    p.drawPath(area);

    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1.0));
    p.drawPolyline(wave);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The heavy right edge, below the output stage.
    p.fillRect(QRect(127, 60, 3, 104), Qt::black);

    // The caption in white, lifted off the silver by a dark shadow.
    p.setFont(PictureFont(QStringLiteral("宋体"), 17, true, true));
    const QRect caption(28, 60, 82, 17);
    p.setPen(QColor(72, 72, 72));
    p.drawText(caption.translated(1, 1), Qt::AlignCenter, QStringLiteral("电源芯片"));
    p.setPen(Qt::white);
    p.drawText(caption, Qt::AlignCenter, QStringLiteral("电源芯片"));

    p.setFont(PictureFont(QStringLiteral("MS Sans Serif"), 13, true, false));
    p.setPen(Qt::black);
    p.drawText(QRect(40, 90, 79, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Vsense"));
}

void DrawOutputStage(QPainter& p)
{
    QPen dashed(Qt::black, 1.0, Qt::CustomDashLine);
    dashed.setDashPattern({3, 2});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRect(105, 3, 80, 56);
}

void DrawDot(QPainter& p, QPointF centre)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(centre, 2.6, 2.6);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void DrawResistor(QPainter& p, int top, const QString& name, int baseline)
{
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(195, top, 12, 40);

    p.setFont(PictureFont(QStringLiteral("Times New Roman"), 13, true, true));
    p.drawText(QPoint(212, baseline), name);
}

void DrawNetwork(QPainter& p)
{
    const int x = 201;
    p.setPen(QPen(Qt::black, 1.0));

    // Output line from the output stage to the terminal, and its label.
    p.drawLine(186, 27, 240, 27);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(vcl::ToQColor(vcl::clWhite));
    p.drawEllipse(QPointF(244.5, 27.0), 3.5, 3.5);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(PictureFont(QStringLiteral("MS Sans Serif"), 13, true, false));
    p.drawText(QPoint(200, 16), QStringLiteral("Vout"));

    // The divider's spine: output, R1, middle node, R2, ground.
    p.drawLine(x, 27, x, 43);
    p.drawLine(x, 83, x, 115);
    p.drawLine(x, 155, x, 183);
    DrawResistor(p, 43, QStringLiteral("R1"), 70);
    DrawResistor(p, 115, QStringLiteral("R2"), 141);

    p.setPen(QPen(Qt::black, 1.0));
    p.drawLine(x - 10, 183, x + 10, 183);
    p.drawLine(x - 6, 187, x + 6, 187);
    p.drawLine(x - 3, 191, x + 3, 191);

    // The Vsense pin on the chip's edge, wired to the middle node.
    p.setBrush(Qt::white);
    p.drawRect(130, 92, 15, 15);
    p.drawLine(130, 92, 145, 107);
    p.drawLine(130, 107, 145, 92);
    p.drawLine(146, 99, x, 99);

    DrawDot(p, QPointF(x + 0.5, 27.5));
    DrawDot(p, QPointF(x + 0.5, 99.5));
}

// --- The icon --------------------------------------------------------------

const QColor kTileTop(0x3f, 0x8c, 0xd6);
const QColor kTileBottom(0x1b, 0x4a, 0x86);
const QColor kTileEdge(0x12, 0x35, 0x63);
const QColor kChip(0xc0, 0xc0, 0xc0);
const QColor kFeedback(0xff, 0xa5, 0x1f);

void DrawTile(QPainter& p, double extent, double inset, double radius, const QPen& edge)
{
    QLinearGradient sky(0, 0, 0, extent);
    sky.setColorAt(0.0, kTileTop);
    sky.setColorAt(1.0, kTileBottom);
    p.setPen(edge);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(inset, inset, extent - 2 * inset, extent - 2 * inset), radius, radius);
}

// Up to 31 px: a 16-pixel design with every line on whole pixels, so the
// two resistors, the node and the feedback tap stay apart.
void DrawSmallIcon(QPainter& p, int size)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 16.0, size / 16.0);
    DrawTile(p, 16, 0, 3, Qt::NoPen);

    p.setPen(Qt::NoPen);
    p.setBrush(kChip);
    p.drawRect(QRectF(2, 4, 5, 7));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(11, 1, 1, 13)); // spine
    p.drawRect(QRectF(9, 2, 5, 4));   // R1
    p.drawRect(QRectF(9, 9, 5, 4));   // R2
    p.drawRect(QRectF(9, 14, 5, 1));  // ground
    p.setBrush(kFeedback);
    p.drawRect(QRectF(7, 7, 3, 1));
    p.drawEllipse(QPointF(11.5, 7.5), 1.5, 1.5);
}

// From 32 px: a 64-unit design with the chip's pins, an arrow on the
// feedback tap, the output terminal and a full ground symbol.
void DrawDetailedIcon(QPainter& p, int size)
{
    const bool fine = size >= 48;
    const double px = 64.0 / size; // one device pixel in grid units
    const double stroke = fine ? 2.5 : 2.0;
    // Odd grid lines fall on pixel centres at 32 px, where lines are one pixel.
    const double spineX = 43, nodeY = 31;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 64.0, size / 64.0);
    DrawTile(p, 64, 1, 12, fine ? QPen(kTileEdge, px) : QPen(Qt::NoPen));

    // The regulator chip, silver like the one in the main window's picture.
    const QRectF chip(8, 18, 17, 26);
    p.setPen(QPen(QColor(0xd8, 0xd8, 0xd8), stroke, Qt::SolidLine, Qt::FlatCap));
    for (double y : {nodeY - 7, nodeY, nodeY + 7}) // pins
        p.drawLine(QPointF(chip.left() - 4, y), QPointF(chip.left(), y));
    p.setPen(fine ? QPen(QColor(0x3a, 0x3a, 0x3a), px) : QPen(Qt::NoPen));
    p.setBrush(kChip);
    p.drawRoundedRect(chip, 2, 2);
    if (fine) { // pin-one notch
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x8a, 0x8a, 0x8a));
        p.drawEllipse(QPointF(chip.center().x(), chip.top()), 3.0, 3.0);
    }

    // Feedback: from the middle node back into the chip.
    p.setPen(QPen(kFeedback, stroke, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(spineX, nodeY), QPointF(chip.right() + 5, nodeY));
    QPolygonF head;
    head << QPointF(chip.right(), nodeY) << QPointF(chip.right() + 6, nodeY - 4.5)
         << QPointF(chip.right() + 6, nodeY + 4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kFeedback);
    p.drawPolygon(head);

    // The spine: output terminal, R1, node, R2, ground.
    p.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(spineX, 10), QPointF(spineX, 52));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(spineX, 7), 3.0, 3.0);
    p.drawLine(QPointF(spineX - 8, 53), QPointF(spineX + 8, 53));
    p.drawLine(QPointF(spineX - 5, 57), QPointF(spineX + 5, 57));
    p.drawLine(QPointF(spineX - 2, 61), QPointF(spineX + 2, 61));

    // The resistors: outlined when there are pixels to spare, else solid
    // blocks whose edges fall on whole pixels.
    p.setBrush(Qt::white);
    if (fine) {
        p.setPen(QPen(kTileEdge, std::max(px, 0.75)));
        p.drawRect(QRectF(39, 13, 8, 12));
        p.drawRect(QRectF(39, 37, 8, 12));
    } else {
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(38, 14, 10, 12));
        p.drawRect(QRectF(38, 36, 10, 12));
    }

    p.setPen(Qt::NoPen);
    p.setBrush(kFeedback);
    p.drawEllipse(QPointF(spineX, nodeY), 4.0, 4.0);
}

} // namespace

QImage DrawDivider()
{
    QImage image(250, 194, QImage::Format_ARGB32_Premultiplied);
    image.fill(vcl::ToQColor(vcl::clFormFace));
    QPainter p(&image);
    DrawChip(p);
    DrawOutputStage(p);
    DrawNetwork(p);
    p.end();
    return image;
}

QImage DrawProgramIcon(int size)
{
    QImage image = BlankImage(size, size);
    QPainter p(&image);
    if (size < 32)
        DrawSmallIcon(p, size);
    else
        DrawDetailedIcon(p, size);
    p.end();
    return image;
}

QImage DrawMessenger()
{
    QImage image = BlankImage(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2.5, 17, 12), 4, 4);
    QPainterPath tail;
    tail.moveTo(4.5, 13);
    tail.lineTo(3.5, 18.5);
    tail.lineTo(10, 13);
    tail.closeSubpath();
    bubble = bubble.united(tail);

    QLinearGradient fill(0, 2, 0, 18);
    fill.setColorAt(0.0, QColor(0x5c, 0xc8, 0xf5));
    fill.setColorAt(1.0, QColor(0x1f, 0x8a, 0xd2));
    p.setPen(QPen(QColor(0x15, 0x5f, 0x9a), 1.0));
    p.setBrush(fill);
    p.drawPath(bubble);

    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (double x : {6.0, 10.0, 14.0})
        p.drawEllipse(QPointF(x, 8.5), 1.4, 1.4);
    p.end();
    return image;
}

QImage DrawBrowser()
{
    QImage image = BlankImage(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    const QPointF centre(10, 10);
    const double radius = 8.5;
    QRadialGradient sea(QPointF(7.5, 7), 11);
    sea.setColorAt(0.0, QColor(0x8f, 0xd3, 0xff));
    sea.setColorAt(1.0, QColor(0x1c, 0x66, 0xb8));
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawEllipse(centre, radius, radius);

    // Meridians and parallels.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), 0.9));
    p.drawEllipse(centre, 3.6, radius);
    p.drawLine(QPointF(10, 1.5), QPointF(10, 18.5));
    p.drawLine(QPointF(1.5, 10), QPointF(18.5, 10));
    p.drawLine(QPointF(3.0, 5.6), QPointF(17.0, 5.6));
    p.drawLine(QPointF(3.0, 14.4), QPointF(17.0, 14.4));

    p.setPen(QPen(QColor(0x12, 0x45, 0x80), 1.0));
    p.drawEllipse(centre, radius, radius);
    p.end();
    return image;
}
