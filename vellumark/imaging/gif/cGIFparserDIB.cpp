// cGIFparser on the bitmap object, and its place in the bitmap's load and
// save dispatch: the reader after PNG, the only GIF writer.
#include "vellumark/imaging/DibDecodeTarget.h"
#include "vellumark/imaging/EncodedOutput.h"
#include "vellumark/imaging/PictureCodecs.h"
#include "vellumark/imaging/gif/cGIFparser.h"

namespace vellumark {

bool cGIFparser::LoadStream(std::span<const uint8_t> InStream, c32bppDIB& TargetDIB)
{
    DibDecodeTarget target(TargetDIB, ENUM_IMAGE_FORMAT::ImageGIF);
    return ParseGIF(InStream, target);
}

bool cGIFparser::SaveAsGIF(const c32bppDIB& SourceDIB, const QString& FileName, QByteArray& OutBytes, bool& UseAdaptivePalette,
                           uint8_t OpaquenessTolerance)
{
    std::vector<uint8_t> gif;
    // The handle is tested first, so the pixel view is taken only of a bitmap that has one, and a
    // refused picture never reaches deliverEncoded.
    if (!SourceDIB.Handle() || !EncodeGIF(modParsers::OverlayDIBBits(SourceDIB), UseAdaptivePalette, OpaquenessTolerance, gif))
        return false;
    return deliverEncoded(gif, FileName, OutBytes);
}

namespace {
// Runs during static initialisation for its effect on PictureCodecs; the constant only gives the
// calls a place to stand. Because of the &&, the writer is registered only when setReader returns
// true. Each call makes its own parser, so no palette or pixel map passes from one picture to the
// next.
const bool registeredcGIFparserDIB = PictureCodecs::setReader(PictureReaderKind::Gif,
                                                 [](std::span<const uint8_t> bytes, c32bppDIB& target, const PictureLoadRequest&) {
                                                     cGIFparser parser;
                                                     return parser.LoadStream(bytes, target);
                                                 })
                        && PictureCodecs::setWriter(PictureWriterKind::Gif, [](const c32bppDIB& source, PictureWriteOptions& options, QByteArray& out) {
                               // gifPalette goes in by reference, so after the save the options
                               // tell whether the colours were reduced.
                               cGIFparser parser;
                               return parser.SaveAsGIF(source, {}, out, options.gifPalette, options.alphaTolerance);
                           });
} // namespace

} // namespace vellumark
