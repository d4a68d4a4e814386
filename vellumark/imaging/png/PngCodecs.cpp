// The PNG reader, the PNG writer and its property store take their places in
// the bitmap core's load and save dispatch when the library loads.

#include "vellumark/imaging/PictureCodecs.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/png/cPNGparser.h"
#include "vellumark/imaging/png/cPNGwriter.h"

namespace vellumark {

namespace {

// Keeps one writer for the life of the store, so that properties set earlier are still there when
// WritePNG runs.
class PngWriterStore final : public PngPropertyStore {
public:
    bool SetPngProperty(int32_t id, const QVariant& value, const QString& keyword) override { return m_writer.SetPngProperty(id, value, keyword); }
    bool RemovePngProperty(int32_t id, const QString& keyword) override { return m_writer.RemovePngProperty(id, keyword); }
    QVariant GetPngProperty(int32_t id, const QString& keyword) const override { return m_writer.GetPngProperty(id, keyword); }
    bool WritePNG(const c32bppDIB& source, QByteArray& out) override { return m_writer.WritePNGFile(source, {}, out); }

private:
    cPNGwriter m_writer;
};

// The value exists so that its initializer runs at load time and registers the codecs. The
// dispatch must therefore accept registrations during static initialization.
const bool registeredPngCodecs = [] {
    PictureCodecs::setReader(PictureReaderKind::Png, [](std::span<const uint8_t> bytes, c32bppDIB& target, const PictureLoadRequest& request) {
        // The request is const, so the parser gets a local copy of the token.
        intptr_t token = request.gdiToken;
        cPNGparser parser;
        // A load counts as successful only if the target also ends up with a handle.
        return parser.LoadStream(bytes, target, token) && target.Handle();
    });
    PictureCodecs::setWriter(PictureWriterKind::Png, [](const c32bppDIB& source, PictureWriteOptions&, QByteArray& out) {
        // A new writer for each save, so no properties carry over from a store or an earlier save.
        cPNGwriter writer;
        return writer.WritePNGFile(source, {}, out);
    });
    PictureCodecs::setPngPropertyStoreFactory([] { return std::make_unique<PngWriterStore>(); });
    return true;
}();

} // namespace

} // namespace vellumark
