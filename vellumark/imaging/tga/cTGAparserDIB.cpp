// cTGAparser on the bitmap object, and its place in the bitmap's load and
// save dispatch: the reader last (it has no signature), the only TGA writer.
#include "vellumark/imaging/DibDecodeTarget.h"
#include "vellumark/imaging/EncodedOutput.h"
#include "vellumark/imaging/PictureCodecs.h"
#include "vellumark/imaging/tga/cTGAparser.h"

namespace vellumark {

bool cTGAparser::LoadStream(std::span<const uint8_t> stream, c32bppDIB& target)
{
    DibDecodeTarget decoded(target, ENUM_IMAGE_FORMAT::ImageTGA);
    return ParseTGA(stream, decoded) && target.Handle() != 0;
}

bool cTGAparser::SaveAsTGA(const QString& FileName, QByteArray& output, const c32bppDIB& picture, bool AllowPreMultipliedPixels, bool Compress,
                           bool ReduceBitDepth)
{
    std::vector<uint8_t> tga;
    if (!picture.Handle() || !BuildTGAStream(tga, modParsers::OverlayDIBBits(picture), AllowPreMultipliedPixels, Compress, ReduceBitDepth))
        return false;
    // With a file the array receives the same bytes.
    return deliverEncoded(tga, FileName, output, true);
}

namespace {
const bool registeredcTGAparserDIB = PictureCodecs::setReader(PictureReaderKind::Tga,
                                                 [](std::span<const uint8_t> bytes, c32bppDIB& target, const PictureLoadRequest&) {
                                                     cTGAparser parser;
                                                     return parser.LoadStream(bytes, target);
                                                 })
                        && PictureCodecs::setWriter(PictureWriterKind::Tga, [](const c32bppDIB& source, PictureWriteOptions& options, QByteArray& out) {
                               cTGAparser parser;
                               return parser.SaveAsTGA({}, out, source, options.premultiplied, options.rle, options.colorReduction);
                           });
} // namespace

} // namespace vellumark
