#pragma once
// The benchmarks' checks of two drawings of the same: whether they agree
// outside their texts, and whether a text's box holds glyphs.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

namespace bench {

// Whether a box holds glyphs or lines: some pixel far from the colour of
// its top left corner.
inline bool hasInk(const QImage& image, const QRect& box)
{
    const QRgb corner = image.pixel(box.topLeft());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(corner)) + std::abs(qGreen(p) - qGreen(corner)) + std::abs(qBlue(p) - qBlue(corner)) > 90)
                return true;
        }
    return false;
}

// Empty when the drawings agree within `area` outside the boxes left out:
// at most 1 % of the channels more than 2 levels apart; else what differs.
inline std::string sameOutside(const QImage& ours, const QImage& theirs, const QRect& area, const std::vector<QRect>& leftOut)
{
    int64_t compared = 0, beyond = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::any_of(leftOut.begin(), leftOut.end(), [&](const QRect& r) { return r.contains(x, y); }))
                continue;
            const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
            for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                ++compared;
                beyond += std::abs(d) > 2;
            }
        }
    if (double(beyond) > 0.01 * double(compared))
        return std::to_string(beyond) + " of " + std::to_string(compared) + " channels differ by more than 2 levels";
    return {};
}

} // namespace bench
