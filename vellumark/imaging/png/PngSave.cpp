// cPNGwriter's entry on a bitmap object: its pixels as they lie, its alpha
// kind; a file is replaced only once the whole PNG is there.

#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/png/cPNGwriter.h"

namespace vellumark {

bool cPNGwriter::WritePNGFile(const c32bppDIB& SourceDIB, const QString& FileName, QByteArray& OutBytes)
{
    QByteArray png;
    const PngSourceImage source{SourceDIB.Handle() ? SourceDIB.BitsPointer() : nullptr, SourceDIB.Width(), SourceDIB.Height(),
                                static_cast<int32_t>(SourceDIB.Alpha()), false};
    const bool ok = EncodePNG(source, png) && (FileName.isEmpty() || c32bppDIB::PrepareTargetFile(FileName, png));
    if (FileName.isEmpty())
        OutBytes = ok ? png : QByteArray();
    return ok;
}

} // namespace vellumark
