#pragma once
// The numbered refusals of the image-list classes, as callers and saved
// error reports know them, and the texts that go with them.

#include <cstdint>

#include <QString>
#include <QVariant>

namespace vellumark::imagelists {

enum ImageListError : int32_t {
    InvalidKeyOrIndex = 1962,
    DuplicatedKey = 1963,
    TooManyImages = 1973,
    InvalidStreamVersion = 1974,
    ImportFailed = 1975,
    ExportFailed = 1976,
    LowResources = 1977,
};

inline QString duplicatedKeyText() { return QStringLiteral("Duplicated Key. Key already exists in this collection"); }
inline QString tooManyImagesText() { return QStringLiteral("Maximum number of images have been exceeded. Create new image list"); }
inline QString invalidKeyOrIndexText() { return QStringLiteral("Invalid Key or Index"); }

// The longest key and tag a stream record can describe (its header holds
// their byte lengths in 16 and 15 bits); longer ones are refused where they
// enter, so every list can be written.
constexpr int kMaxImageKeyLength = 32767;
constexpr int kMaxImageTagLength = 16383;

// The capacity rule: 1024000 \ (w x h) images, 0 for a size that is not
// positive or whose area overflows.
int32_t maxImagesFor(int32_t imageWidth, int32_t imageHeight);

// A fresh identity for a list or entry object (never 0).
int32_t newObjectId();

// An `Index` argument as a number: the number types floored to a 32-bit
// value; false for every other type and for values out of range.
bool indexAsNumber(const QVariant& index, int32_t& number);

} // namespace vellumark::imagelists
