// Tests of the pictures: the stored ones are the drawings; sizes, transparency and the landmarks of the divider.
#include "Pictures.h"
#include "pictures/Drawing.h"

#include "vcl/Color.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Going through QColor gives plain, not premultiplied, ARGB whatever the image's format, so the
// value can be compared with QColor::rgba().
QRgb At(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).rgba();
}

// Mostly see-through: an antialiased edge may leave a faint trace.
bool IsTransparent(const QImage& image, int x, int y)
{
    // Alpha runs from 0 to 255, so the limit is a quarter: 63 still counts as transparent, 64 does
    // not.
    return qAlpha(image.pixel(x, y)) < 64;
}

TEST(Pictures, DividerFollowsItsDescription)
{
    const QImage divider = DividerPicture().toImage();
    // Stops the test on a wrong size, as the fixed points below would then miss their landmarks or
    // lie outside the picture.
    ASSERT_EQ(divider.size(), QSize(250, 194));

    const QRgb face = vcl::ToQColor(vcl::clFormFace).rgba();
    const QRgb silver = vcl::ToQColor(vcl::clSilver).rgba();
    const QRgb black = QColor(Qt::black).rgba();
    const QRgb white = QColor(Qt::white).rgba();

    EXPECT_EQ(At(divider, 0, 0), face);
    // The last pixel of a picture of 250 by 194, as coordinates start at 0.
    EXPECT_EQ(At(divider, 249, 193), face);
    EXPECT_EQ(At(divider, 150, 45), face) << "the output stage is only outlined";
    EXPECT_EQ(At(divider, 60, 30), silver) << "chip area";
    EXPECT_EQ(At(divider, 60, 150), silver) << "chip area";
    EXPECT_EQ(At(divider, 128, 120), black) << "heavy right edge of the chip";
    EXPECT_EQ(At(divider, 220, 27), black) << "output line";
    EXPECT_EQ(At(divider, 201, 63), white) << "inside R1";
    EXPECT_EQ(At(divider, 201, 135), white) << "inside R2";
    EXPECT_EQ(At(divider, 201, 99), black) << "middle node";
    EXPECT_EQ(At(divider, 170, 99), black) << "wire from the Vsense pin";
    for (int y : {183, 187, 191})
        EXPECT_EQ(At(divider, 201, y), black) << "ground bar at " << y;
    // Centred on x = 201, 21 pixels reach from 191 to 211, so 212 is the first one beside the bar.
    EXPECT_EQ(At(divider, 212, 183), face) << "the widest ground bar is 21 px";
}

// The program shows what the build drew: the same pixels as drawing now.
TEST(Pictures, StoredPicturesAreTheDrawings)
{
    // A pixmap may keep its pixels in another format than the drawing, and images of different
    // formats do not compare equal, so both are converted first.
    const auto same = [](const QPixmap& stored, const QImage& drawn) {
        return stored.toImage().convertToFormat(QImage::Format_ARGB32)
            == drawn.convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_TRUE(same(DividerPicture(), DrawDivider()));
    EXPECT_TRUE(same(MessengerPicture(), DrawMessenger()));
    EXPECT_TRUE(same(BrowserPicture(), DrawBrowser()));
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(same(ProgramIcon(size), DrawProgramIcon(size))) << size;
}

TEST(Pictures, IconAtEveryDesktopSize)
{
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QImage icon = ProgramIcon(size).toImage();
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(IsTransparent(icon, 0, 0)) << size << ": rounded corner";
        EXPECT_FALSE(IsTransparent(icon, size / 2, size / 2)) << size;
        // A point in the middle near the top edge, at y = 2 for size 16 and y = 32 for size 256:
        // the shape must reach that far up at each size.
        EXPECT_FALSE(IsTransparent(icon, size / 2, size / 8)) << size;
    }
    // Without an argument the icon is 32 pixels wide and high.
    EXPECT_EQ(ProgramIcon().size(), QSize(32, 32));

    const QList<QSize> sizes = ProgramIconSet().availableSizes();
    for (int size : {16, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

TEST(Pictures, ButtonPicturesAreSmallAndDistinct)
{
    const QImage chat = MessengerPicture().toImage();
    const QImage globe = BrowserPicture().toImage();
    for (const QImage& picture : {chat, globe}) {
        ASSERT_EQ(picture.size(), QSize(20, 20));
        EXPECT_TRUE(IsTransparent(picture, 0, 0));
        EXPECT_FALSE(IsTransparent(picture, 10, 8));
    }
    // Guards against both buttons getting the same picture, which the size and corner checks above
    // would let through.
    EXPECT_NE(chat, globe);
}

} // namespace
