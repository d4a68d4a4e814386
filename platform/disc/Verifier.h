#pragma once
// Reads every file of a finished write back from the image or the disc and
// compares it with the file it was written from, on a worker thread; the
// engine takes the results on the user-interface thread. An image with a
// UDF bridge is read by its UDF tree, the one its readers take (its ISO
// 9660 tree holds only short names); any other by its ISO 9660 tree with
// its Rock Ridge and Joliet names.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QByteArray>

#include "platform/disc/DiscTypes.h"
#include "platform/disc/ProjectTree.h"

struct burn_drive;

namespace plat::disc {

// Blocks of 2048 bytes of a written image.
class BlockReader {
public:
    virtual ~BlockReader() = default;
    // Reads `count` blocks from block `lba`; false on a read error.
    virtual bool read(uint32_t lba, uint32_t count, uint8_t* buffer) = 0;
};

// An image file.
std::unique_ptr<BlockReader> fileBlockReader(const QString& path);
// The image file open at `fd`, through a descriptor of its own (`fd` stays
// the caller's): the very file, whatever its name becomes meanwhile.
std::unique_ptr<BlockReader> fileBlockReader(int fd);
// A grabbed drive (the caller keeps it grabbed while the reader lives).
std::unique_ptr<BlockReader> driveBlockReader(burn_drive* drive);
// An image held in memory.
std::unique_ptr<BlockReader> memoryBlockReader(QByteArray image);

// The volume name of an image's UDF tree as its readers take it; none when
// the image has no UDF tree that can be read.
std::optional<QString> udfVolumeName(BlockReader& reader);

// Which of an image's trees the files are looked up in.
enum class VerifiedTree { Iso9660, Udf };

class Verifier {
public:
    struct Outcome {
        VerifyEntry entry;
        int32_t result = VerifyResult::Matched;
        int32_t index = 0; // from 1
    };

    Verifier(std::unique_ptr<BlockReader> reader, std::vector<ProjectFile> files, VerifiedTree tree = VerifiedTree::Iso9660);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    void start();
    void cancel();
    // The outcomes found since the last call.
    std::vector<Outcome> take();
    bool finished() const { return m_finished.load(); }
    int32_t count() const { return int32_t(m_files.size()); }

private:
    void run();
    void runIso9660();
    void runUdf();
    // Compares each file with `compare` and keeps the outcomes.
    void compareEach(const std::function<int32_t(const ProjectFile&)>& compare);

    std::unique_ptr<BlockReader> m_reader;
    std::vector<ProjectFile> m_files;
    VerifiedTree m_tree;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    bool m_libraryHeld = false;
    std::mutex m_mutex;
    std::vector<Outcome> m_outcomes;
};

// Compares one file of an imported image with its source (the worker's
// step, also for tests).
int32_t compareWithSource(void* isoImage, const ProjectFile& file, const std::atomic<bool>& cancel);

} // namespace plat::disc
