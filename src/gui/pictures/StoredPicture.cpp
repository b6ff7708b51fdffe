// Stored pictures: a size header and raw premultiplied ARGB32 pixels.
#include "pictures/StoredPicture.h"

#include <cstdint>
#include <cstring>

namespace {
constexpr qsizetype kHeaderBytes = 2 * sizeof(std::uint32_t);
}

QByteArray ToStoredPicture(const QImage& picture)
{
    // Fixes every pixel at four bytes, which the row copy below and the reader's size check both
    // count on. A null picture becomes a bare header of 0 x 0, read back as null.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t dims[2] = {std::uint32_t(image.width()), std::uint32_t(image.height())};
    QByteArray data(reinterpret_cast<const char*>(dims), kHeaderBytes);
    for (int y = 0; y < image.height(); ++y)
        data.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    return data;
}

QImage FromStoredPicture(const QByteArray& data)
{
    if (data.size() < kHeaderBytes)
        return {};
    std::uint32_t dims[2];
    // Copied out because the array's bytes need not be aligned for 32-bit reads.
    std::memcpy(dims, data.constData(), kHeaderBytes);
    const qsizetype rowBytes = qsizetype(dims[0]) * 4;
    // The 4096 limits are tested before the product, keeping it small; the length must then match
    // exactly: 20 x 20 takes 8 + 80 * 20 = 1608 bytes.
    if (dims[0] == 0 || dims[1] == 0 || dims[0] > 4096 || dims[1] > 4096
        || data.size() != kHeaderBytes + rowBytes * qsizetype(dims[1]))
        return {};
    QImage image(static_cast<int>(dims[0]), static_cast<int>(dims[1]), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), data.constData() + kHeaderBytes + rowBytes * y, std::size_t(rowBytes));
    return image;
}
