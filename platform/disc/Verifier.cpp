/*
 * Reads a written image in blocks from a file, a drive or memory and compares the files in it with
 * their sources. The worker thread plugs its block reader into libisofs or libudfread through a
 * small adapter, and compareEach stores one outcome per file under a mutex, from where take moves
 * them to the calling thread. Cancelling only raises a flag, which the worker looks at between
 * chunks and between files. The library must stay held until the worker has ended, so the
 * destructor joins the thread before it releases it.
 */
#include "platform/disc/Verifier.h"

#include <climits>
#include <cstring>
#include <type_traits>
#include <fcntl.h>
#include <unistd.h>

#include <udfread/blockinput.h>
#include <udfread/udfread.h>

#include <QFile>

#include "platform/disc/BurnLibrary.h"
#include "platform/disc/LibraryHeaders.h"

namespace plat::disc {

namespace {

// 64 blocks of 2048 bytes make reads of 128 KiB.
constexpr uint32_t kReadAheadBlocks = 64;
constexpr qint64 kCompareChunk = 256 * 1024;

// Owns its descriptor and closes it. One made by duplication shares its file position with the
// caller's, so reads go through pread, which takes an offset and leaves that position alone.
class FileBlockReader : public BlockReader {
public:
    // Takes the descriptor (-1: none, every read fails).
    explicit FileBlockReader(int fd) : m_fd(fd) {}
    ~FileBlockReader() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool read(uint32_t lba, uint32_t count, uint8_t* buffer) override
    {
        if (m_fd < 0)
            return false;
        // Both values are widened before the multiplication: block 3,000,000 starts at byte
        // 6,144,000,000, which no longer fits in 32 bits.
        size_t want = size_t(count) * DataBlockBytes;
        off_t at = off_t(lba) * DataBlockBytes;
        while (want > 0) {
            const ssize_t n = ::pread(m_fd, buffer, want, at);
            if (n < 0 && errno == EINTR)
                continue;
            // The end of the file counts as a failure too, so a run reaching past the image's end
            // fails as a whole. sourceRead then falls back to a single block.
            if (n <= 0)
                return false;
            buffer += n;
            at += n;
            want -= size_t(n);
        }
        return true;
    }

private:
    int m_fd;
};

class DriveBlockReader : public BlockReader {
public:
    explicit DriveBlockReader(burn_drive* drive) : m_drive(drive) {}
    bool read(uint32_t lba, uint32_t count, uint8_t* buffer) override
    {
        off_t got = 0;
        // Quietly, and without the library's block-by-block retry: the
        // read-ahead retries single blocks itself.
        return m_drive && burn_read_data(m_drive, off_t(lba) * DataBlockBytes, reinterpret_cast<char*>(buffer), off_t(count) * DataBlockBytes, &got, 2 | 4) == 1;
    }

private:
    burn_drive* m_drive;
};

// The image's blocks for libisofs, read ahead in runs.
struct ReadAhead {
    BlockReader* reader = nullptr;
    // The valid blocks are first to first + count - 1; a count of 0 means the buffer holds nothing
    // usable.
    uint32_t first = 0;
    uint32_t count = 0;
    std::vector<uint8_t> blocks = std::vector<uint8_t>(size_t(kReadAheadBlocks) * DataBlockBytes);
};

int sourceOpen(IsoDataSource*)
{
    return 1;
}

int sourceClose(IsoDataSource*)
{
    return 1;
}

// The data is the ReadAhead on the stack of runIso9660, so there is nothing to free.
void sourceFree(IsoDataSource*) {}

int sourceRead(IsoDataSource* source, uint32_t lba, uint8_t* buffer)
{
    auto* ahead = static_cast<ReadAhead*>(source->data);
    // The order matters because the numbers are unsigned: lba is known not to lie below first
    // before the subtraction. With first 100 and count 64, block 163 comes from the buffer and
    // block 164 causes a new read.
    if (ahead->count == 0 || lba < ahead->first || lba - ahead->first >= ahead->count) {
        // Emptied before reading, since a failed read may already have overwritten part of the
        // buffer.
        ahead->count = 0;
        if (ahead->reader->read(lba, kReadAheadBlocks, ahead->blocks.data()))
            ahead->count = kReadAheadBlocks;
        else if (ahead->reader->read(lba, 1, ahead->blocks.data()))
            ahead->count = 1;
        else
            return ISO_DATA_SOURCE_MISHAP;
        ahead->first = lba;
    }
    std::memcpy(buffer, ahead->blocks.data() + size_t(lba - ahead->first) * DataBlockBytes, DataBlockBytes);
    return 1;
}

// A name on the disc as written: plain ISO 9660 names may carry a version
// (";1") and a trailing dot, and their case may differ.
bool sameName(const QString& onDisc, const QString& wanted)
{
    // The exact match goes first, so a name that really contains a semicolon or ends in a dot is
    // still found.
    if (onDisc == wanted)
        return true;
    // The version has to go before the dot: "README.;1" becomes "README." and then "README", which
    // matches "readme".
    QString plain = onDisc;
    const qsizetype semicolon = plain.lastIndexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        plain.truncate(semicolon);
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    return plain.compare(wanted, Qt::CaseInsensitive) == 0;
}

// Tries the whole path as written first, then walks down from the root one component at a time
// with the looser sameName, taking the first child that matches. A path without components gives
// null.
IsoNode* findNode(IsoImage* image, const QString& discPath)
{
    IsoNode* node = nullptr;
    if (iso_tree_path_to_node(image, discPath.toUtf8().constData(), &node) == 1 && node)
        return node;
    IsoDir* folder = iso_image_get_root(image);
    const QStringList parts = discPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    node = nullptr;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!folder)
            return nullptr;
        IsoDirIter* iter = nullptr;
        if (iso_dir_get_children(folder, &iter) < 0)
            return nullptr;
        IsoNode* found = nullptr;
        IsoNode* child = nullptr;
        while (iso_dir_iter_next(iter, &child) == 1) {
            if (sameName(QString::fromUtf8(iso_node_get_name(child)), parts[i])) {
                found = child;
                break;
            }
        }
        iso_dir_iter_free(iter);
        if (!found)
            return nullptr;
        node = found;
        // Only a folder can be descended into; if a file stands in the middle of the path, the
        // next round finds no folder and gives up.
        folder = iso_node_get_type(found) == LIBISO_DIR ? reinterpret_cast<IsoDir*>(found) : nullptr;
    }
    return node;
}

} // namespace

std::unique_ptr<BlockReader> fileBlockReader(const QString& path)
{
    // A failed open yields -1, which the reader keeps, so the failure shows at the first read and
    // not here.
    return std::make_unique<FileBlockReader>(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
}

std::unique_ptr<BlockReader> fileBlockReader(int fd)
{
    return std::make_unique<FileBlockReader>(fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

std::unique_ptr<BlockReader> driveBlockReader(burn_drive* drive)
{
    return std::make_unique<DriveBlockReader>(drive);
}

namespace {

class MemoryBlockReader : public BlockReader {
public:
    explicit MemoryBlockReader(QByteArray image) : m_image(std::move(image)) {}
    bool read(uint32_t lba, uint32_t count, uint8_t* buffer) override
    {
        const qint64 at = qint64(lba) * DataBlockBytes;
        const qint64 size = qint64(count) * DataBlockBytes;
        // The sum is done in 64 bits and cannot overflow with 32-bit block numbers. An incomplete
        // last block cannot be read.
        if (at + size > m_image.size())
            return false;
        std::memcpy(buffer, m_image.constData() + at, size_t(size));
        return true;
    }

private:
    QByteArray m_image;
};

} // namespace

std::unique_ptr<BlockReader> memoryBlockReader(QByteArray image)
{
    return std::make_unique<MemoryBlockReader>(std::move(image));
}

namespace {

// A file read back whose size on the disc is its source's, compared with
// it: `read` hands its next bytes (0 at its end, a negative count on a read
// error).
int32_t compareBytes(QFile& source, const std::function<int64_t(char*, int64_t)>& read, const std::atomic<bool>& cancel)
{
    std::vector<char> disc(kCompareChunk);
    while (!cancel.load()) {
        const int64_t n = read(disc.data(), int64_t(disc.size()));
        if (n < 0)
            return VerifyResult::DiscUnreadable;
        // The source must have ended as well: it may have grown since the sizes were compared.
        if (n == 0)
            return source.atEnd() ? VerifyResult::Matched : VerifyResult::SizeDiffers;
        // Asks for just as many bytes as the disc gave, so short reads from the disc keep both
        // sides in step.
        const QByteArray computer = source.read(n);
        if (computer.size() != n)
            return computer.size() < 0 ? VerifyResult::SourceUnreadable : VerifyResult::SizeDiffers;
        if (std::memcmp(computer.constData(), disc.data(), size_t(n)) != 0)
            return VerifyResult::ContentDiffers;
    }
    // Reached only after a cancel. The value means nothing then, and compareEach drops it because
    // the flag is still set.
    return VerifyResult::Matched;
}

// A file of an image whose tree could not be read at all.
int32_t unreadableImage(const ProjectFile& file)
{
    return QFile::exists(file.sourcePath) ? VerifyResult::DiscUnreadable : VerifyResult::SourceUnreadable;
}

// The blocks of the image for libudfread, which hands back the input's
// address: the input comes first.
struct UdfInput {
    udfread_block_input input{};
    BlockReader* reader = nullptr;
};
// Only in a standard-layout type is the address of the first member also that of the whole object,
// which the cast in udfRead depends on.
static_assert(std::is_standard_layout_v<UdfInput>);

int udfRead(udfread_block_input* input, uint32_t lba, void* buffer, uint32_t count, int)
{
    BlockReader* reader = reinterpret_cast<UdfInput*>(input)->reader;
    // Gives all the blocks or -1, never a part. A count above INT_MAX could not be returned as an
    // int, so it is refused.
    return count <= uint32_t(INT_MAX) && reader->read(lba, count, static_cast<uint8_t*>(buffer)) ? int(count) : -1;
}

int32_t compareWithUdfSource(udfread* image, const ProjectFile& file, const std::atomic<bool>& cancel)
{
    // Opened before the disc's file, so a missing source is reported as such even when the disc is
    // unreadable too.
    QFile source(file.sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return VerifyResult::SourceUnreadable;
    UDFFILE* disc = udfread_file_open(image, file.discPath.toUtf8().constData());
    if (!disc)
        return VerifyResult::DiscUnreadable;
    const int32_t result = udfread_file_size(disc) != source.size()
                               ? VerifyResult::SizeDiffers
                               : compareBytes(source, [disc](char* into, int64_t n) { return int64_t(udfread_file_read(disc, into, size_t(n))); }, cancel);
    udfread_file_close(disc);
    return result;
}

} // namespace

std::optional<QString> udfVolumeName(BlockReader& reader)
{
    UdfInput input;
    input.input.read = udfRead;
    input.reader = &reader;
    udfread* image = udfread_init();
    std::optional<QString> name;
    if (image && udfread_open_input(image, &input.input) >= 0) {
        // The name is copied while the image is open, because the text belongs to the image that
        // is closed below.
        if (const char* id = udfread_get_volume_id(image))
            name = QString::fromUtf8(id);
    }
    if (image)
        udfread_close(image);
    return name;
}

int32_t compareWithSource(void* isoImage, const ProjectFile& file, const std::atomic<bool>& cancel)
{
    QFile source(file.sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return VerifyResult::SourceUnreadable;
    IsoNode* node = isoImage ? findNode(static_cast<IsoImage*>(isoImage), file.discPath) : nullptr;
    // A null image, a missing name and a folder in the file's place all end here.
    if (!node || iso_node_get_type(node) != LIBISO_FILE)
        return VerifyResult::DiscUnreadable;
    IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
    if (!stream)
        return VerifyResult::DiscUnreadable;
    if (iso_stream_get_size(stream) != source.size())
        return VerifyResult::SizeDiffers;
    if (iso_stream_open(stream) < 0)
        return VerifyResult::DiscUnreadable;
    const int32_t result = compareBytes(source, [stream](char* into, int64_t n) { return int64_t(iso_stream_read(stream, into, size_t(n))); }, cancel);
    iso_stream_close(stream);
    return result;
}

Verifier::Verifier(std::unique_ptr<BlockReader> reader, std::vector<ProjectFile> files, VerifiedTree tree)
    : m_reader(std::move(reader)), m_files(std::move(files)), m_tree(tree)
{
}

// The worker uses the members and libisofs, so it has to be joined before the library is released
// and the members go.
Verifier::~Verifier()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
    if (m_libraryHeld)
        BurnLibrary::release();
}

void Verifier::start()
{
    // An ISO 9660 tree is read with libisofs, which must be started while it
    // reads; without it no file is read back, and each says so.
    if (m_tree == VerifiedTree::Iso9660)
        m_libraryHeld = BurnLibrary::acquire();
    // m_libraryHeld is settled before the thread exists, so the worker reads it without a lock.
    m_thread = std::thread([this] { run(); });
}

void Verifier::cancel()
{
    m_cancel = true;
}

std::vector<Verifier::Outcome> Verifier::take()
{
    std::lock_guard lock(m_mutex);
    // Leaves an empty list behind, so each outcome is handed out once, in the order of the files.
    return std::exchange(m_outcomes, {});
}

void Verifier::run()
{
    if (m_tree == VerifiedTree::Udf)
        runUdf();
    else if (m_libraryHeld)
        runIso9660();
    else
        compareEach(unreadableImage);
    // Set after the last outcome is stored. A caller that reads finished() first and then calls
    // take() therefore misses none; the other way round it could.
    m_finished = true;
}

void Verifier::compareEach(const std::function<int32_t(const ProjectFile&)>& compare)
{
    for (size_t i = 0; i < m_files.size() && !m_cancel.load(); ++i) {
        Outcome outcome;
        outcome.entry = {m_files[i].discPath, m_files[i].sourcePath};
        outcome.index = int32_t(i + 1);
        outcome.result = compare(m_files[i]);
        // A cancel during the comparison makes its result meaningless, so it is not stored.
        if (m_cancel.load())
            break;
        std::lock_guard lock(m_mutex);
        m_outcomes.push_back(std::move(outcome));
    }
}

void Verifier::runIso9660()
{
    // This buffer and the source below live on the stack and are used by the image, which is why
    // the image is released before the function returns.
    ReadAhead ahead;
    ahead.reader = m_reader.get();
    IsoDataSource source{};
    source.version = 0;
    // This reference is the function's own. It keeps the count above zero when libisofs drops its
    // references, so the library does not try to free a stack object.
    source.refcount = 1;
    source.open = sourceOpen;
    source.close = sourceClose;
    source.read_block = sourceRead;
    source.free_data = sourceFree;
    source.data = &ahead;
    IsoReadOpts* options = nullptr;
    IsoImage* image = nullptr;
    bool imported = false;
    if (iso_read_opts_new(&options, 0) >= 0 && iso_image_new("verify", &image) >= 0)
        imported = iso_image_import(image, &source, options, nullptr) >= 0;
    // A failed import still gives each file an outcome, so the caller's counts add up.
    compareEach([&](const ProjectFile& file) { return imported ? compareWithSource(image, file, m_cancel) : unreadableImage(file); });
    if (image)
        iso_image_unref(image);
    if (options)
        iso_read_opts_free(options);
    BurnLibrary::takeImageMessages();
}

void Verifier::runUdf()
{
    UdfInput input;
    input.input.read = udfRead;
    input.reader = m_reader.get();
    udfread* image = udfread_init();
    const bool opened = image && udfread_open_input(image, &input.input) >= 0;
    compareEach([&](const ProjectFile& file) { return opened ? compareWithUdfSource(image, file, m_cancel) : unreadableImage(file); });
    if (image)
        udfread_close(image);
}

} // namespace plat::disc
