// How the build stores a drawn picture: its size, then its pixels as they lie in memory, read back without decoding.
#pragma once

#include <QByteArray>
#include <QImage>

// Two 32-bit numbers, width and height, then the pixels in premultiplied
// ARGB32, row after row. The build and the program run on the same machine,
// so the byte order is the machine's own.
QByteArray ToStoredPicture(const QImage& picture);

// The picture, or a null image when the data is not a stored picture.
QImage FromStoredPicture(const QByteArray& data);
