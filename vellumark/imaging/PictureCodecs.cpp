/*
 * Holds one process-wide table of codec functions, with a slot per format kind that the setters
 * fill and the lookups read. The setters take the lock; the lookups do not, and they hand out
 * pointers and references into the table, so installs must be over before other threads load or
 * save. An empty slot reads as null, which tells the caller that the format has no codec.
 */
#include "vellumark/imaging/PictureCodecs.h"

#include <array>
#include <mutex>

namespace vellumark {

namespace {

// Codecs install themselves while the library loads; the table is read on
// the user-interface thread afterwards. The lock covers installs from tests.
struct Table {
    std::mutex mutex;
    // Indexed by the enum's value, Png 0 to Tga 4, so a new kind needs a longer array.
    std::array<PictureReader, 5> readers;
    std::array<PictureWriter, 5> writers;
    PngPropertyStoreFactory pngProperties;
    PictureConverters converters;
};

Table& table()
{
    // Built on first use, so a static initialiser in another source file can register whatever the
    // order of initialisation.
    static Table t;
    return t;
}

} // namespace

bool PictureCodecs::setReader(PictureReaderKind kind, PictureReader reader)
{
    std::lock_guard lock(table().mutex);
    table().readers[static_cast<size_t>(kind)] = std::move(reader);
    return true;
}

bool PictureCodecs::setWriter(PictureWriterKind kind, PictureWriter writer)
{
    std::lock_guard lock(table().mutex);
    table().writers[static_cast<size_t>(kind)] = std::move(writer);
    return true;
}

bool PictureCodecs::setPngPropertyStoreFactory(PngPropertyStoreFactory factory)
{
    std::lock_guard lock(table().mutex);
    table().pngProperties = std::move(factory);
    return true;
}

bool PictureCodecs::setBitmapHandleConverter(BitmapHandleConverter converter)
{
    std::lock_guard lock(table().mutex);
    table().converters.bitmapHandle = std::move(converter);
    return true;
}

bool PictureCodecs::setIconHandleConverter(IconHandleConverter converter)
{
    std::lock_guard lock(table().mutex);
    table().converters.iconHandle = std::move(converter);
    return true;
}

bool PictureCodecs::setPictureObjectConverter(PictureObjectConverter converter)
{
    std::lock_guard lock(table().mutex);
    table().converters.picture = std::move(converter);
    return true;
}

const PictureReader* PictureCodecs::reader(PictureReaderKind kind)
{
    const PictureReader& r = table().readers[static_cast<size_t>(kind)];
    // The pointer is to the slot itself, so a later setReader changes what it runs.
    return r ? &r : nullptr;
}

const PictureWriter* PictureCodecs::writer(PictureWriterKind kind)
{
    const PictureWriter& w = table().writers[static_cast<size_t>(kind)];
    return w ? &w : nullptr;
}

std::unique_ptr<PngPropertyStore> PictureCodecs::newPngPropertyStore()
{
    return table().pngProperties ? table().pngProperties() : nullptr;
}

const PictureConverters& PictureCodecs::converters()
{
    return table().converters;
}

} // namespace vellumark
