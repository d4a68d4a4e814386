// The helpers of modParsers that work on pixel bytes alone, so that the
// byte-level codecs (and their fuzz builds) use them without the bitmap.
#include "vellumark/imaging/modParsers.h"

namespace vellumark::modParsers {

// Scans until the colours are proven straight or the pixels run out, sets the image type from the
// result and, with premultiply, rewrites the rows in place. A null view returns with the kind at
// none and the image type as it came in.
void CheckAlphaChannel(const PixelView& view, bool premultiply, ENUM_ALPHA_TYPE& alphaKind, ENUM_IMAGE_FORMAT& imageType)
{
    alphaKind = ENUM_ALPHA_TYPE::AlphaNone;
    if (view.isNull())
        return;
    const int64_t total = int64_t(view.width) * view.height;
    bool premultiplied = false;
    if (imageType != ENUM_IMAGE_FORMAT::ImageError) {
        // 0: nothing seen against premultiplied colours; 1: a transparent
        // pixel with colour (straight alpha, or no alpha at all); 2: proven
        // not premultiplied.
        int state = 0;
        int64_t transparent = 0, opaque = 0;
        for (int y = 0; y < view.height && state != 2; ++y) {
            const uint8_t* p = view.row(y);
            for (int x = 0; x < view.width; ++x, p += 4) {
                const uint8_t a = p[3];
                if (a == 0) {
                    if (state == 0 && (p[0] | p[1] | p[2]) != 0)
                        state = 1;
                    ++transparent;
                } else if (a == 255) {
                    // Colour was seen under a transparent pixel, and an opaque pixel now shows
                    // that the alpha is in use, so the colours are straight. The break leaves this
                    // pixel uncounted, so neither count can reach the total.
                    if (state == 1) {
                        state = 2;
                        break;
                    }
                    ++opaque;
                } else {
                    // Premultiplied colours cannot exceed their alpha: red 200 at alpha 128 proves
                    // straight colours.
                    if (state == 1 || p[0] > a || p[1] > a || p[2] > a) {
                        state = 2;
                        break;
                    }
                    alphaKind = ENUM_ALPHA_TYPE::AlphaComplex;
                }
            }
        }
        // A channel that is 0 throughout counts as no alpha even when there is colour under the
        // zeros.
        if (transparent == total || opaque == total) {
            alphaKind = ENUM_ALPHA_TYPE::AlphaNone;
        } else {
            premultiplied = state == 0;
            if (alphaKind != ENUM_ALPHA_TYPE::AlphaComplex)
                alphaKind = ENUM_ALPHA_TYPE::AlphaSimple;
        }
    }

    if (alphaKind != ENUM_ALPHA_TYPE::AlphaNone) {
        if (premultiplied) {
            imageType = ENUM_IMAGE_FORMAT::ImageBitmapPARGB;
            return;
        }
        imageType = ENUM_IMAGE_FORMAT::ImageBitmapARGB;
        if (!premultiply)
            return;
        // The scan may have stopped early, so the kind is worked out again over all pixels.
        alphaKind = ENUM_ALPHA_TYPE::AlphaSimple;
        for (int y = 0; y < view.height; ++y) {
            uint8_t* p = view.row(y);
            for (int x = 0; x < view.width; ++x, p += 4) {
                const uint32_t a = p[3];
                if (a == 0) {
                    p[0] = p[1] = p[2] = 0;
                } else if (a != 255) {
                    alphaKind = ENUM_ALPHA_TYPE::AlphaComplex;
                    // The division rounds down: 200 at alpha 128 gives 25600 / 255 = 100.
                    p[0] = uint8_t(p[0] * a / 255);
                    p[1] = uint8_t(p[1] * a / 255);
                    p[2] = uint8_t(p[2] * a / 255);
                }
            }
        }
        return;
    }
    imageType = ENUM_IMAGE_FORMAT::ImageBitmap;
    if (premultiply)
        for (int y = 0; y < view.height; ++y) {
            uint8_t* p = view.row(y);
            for (int x = 0; x < view.width; ++x)
                p[4 * x + 3] = 255;
        }
}

} // namespace vellumark::modParsers
