// cJPGWriter on the bitmap object, and its place behind the GDI+ encoder in
// the bitmap's JPEG file saves.
#include "vellumark/imaging/EncodedOutput.h"
#include "vellumark/imaging/PictureCodecs.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/jpeg/cJPGWriter.h"

namespace vellumark {

bool cJPGWriter::WriteJPEGFile(const QString& FileName, QByteArray& OutBytes, const c32bppDIB& SourceDIB, uint8_t Quality,
                               uint32_t TransparentFillColor)
{
    std::vector<uint8_t> jpeg;
    if (!SourceDIB.Handle() || !EncodeJPEG(modParsers::OverlayDIBBits(SourceDIB), Quality, TransparentFillColor, jpeg))
        return false;
    return deliverEncoded(jpeg, FileName, OutBytes);
}

namespace {
const bool registeredcJPGWriterDIB = PictureCodecs::setWriter(PictureWriterKind::Jpeg, [](const c32bppDIB& source, PictureWriteOptions& options, QByteArray& out) {
    if (options.quality < 0 || options.quality > 255)
        return false;
    cJPGWriter writer;
    return writer.WriteJPEGFile({}, out, source, uint8_t(options.quality), options.fillColor);
});
} // namespace

} // namespace vellumark
