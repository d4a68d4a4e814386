/*
 * Forwards a reader's calls to a c32bppDIB held by reference, so that bitmap must outlive this
 * object.
 */
#pragma once
// The bitmap object as the place where a byte-level reader puts its picture.

#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/ImagingEnums.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

class DibDecodeTarget final : public DecodeTarget {
public:
    DibDecodeTarget(c32bppDIB& dib, ENUM_IMAGE_FORMAT imageType) : m_dib(dib), m_imageType(imageType) {}
    uint8_t* InitializeDIB(int32_t width, int32_t height) override { return m_dib.InitializeDIB(width, height) ? m_dib.BitsPointer() : nullptr; }
    void DestroyDIB() override { m_dib.DestroyDIB(); }
    void SetDecoded(int32_t alphaKind) override
    {
        // InitializeDIB leaves the bitmap at AlphaSimple and ImageNone, so both kinds are set
        // here, after the pixels are in.
        m_dib.Alpha(static_cast<ENUM_ALPHA_TYPE>(alphaKind));
        m_dib.ImageType(m_imageType);
    }

private:
    c32bppDIB& m_dib;
    ENUM_IMAGE_FORMAT m_imageType;
};

} // namespace vellumark
