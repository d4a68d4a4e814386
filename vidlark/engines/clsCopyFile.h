#pragma once
// Copies one file to another path while it moves a progress bar and keeps
// the message loop running, so the windows stay responsive. A file shorter
// than a block is copied in one read and one write; a longer one moves in
// large steps (in the kernel where the two files allow it), the loop
// running after each step and the bar set at the start and then at most
// ten times a second. One object per copy; a long copy stops when asked to
// (Cancelar) from a message its loop runs.
//
// The bytes go to a temporary file in the destination's folder that takes
// the destination's name only once every byte is written: a failed or
// stopped copy leaves no partial file under that name. It never replaces
// what is there: a destination that exists, or that something took while
// the loop ran, stays, and the copy takes the next free name
// ("name(1).ext", "name(2).ext"...). The temporary file is one of the
// process's partial files (platform/runtime/PartialFiles.h): it goes also
// when the process ends half-way. Sizes are 64-bit.
//
// A file error ends the copy with a warning that names the source file and
// the error's number and text (53 not found, 55 busy, 61 disk full, 68
// device unavailable, 70 permission denied, 71 input/output error, 75 other
// access errors, 76 folder not found).

#include <cstdint>
#include <memory>

#include <QString>

namespace vellumark {
class IProgressBar;
} // namespace vellumark

namespace vidlark {

class clsCopyFile {
public:
    // The block: files shorter than it are copied without progress, longer
    // ones in steps of at least twice it. 0 (or less) means 32000.
    int32_t CacheSize() const { return m_cacheSize; }
    void setCacheSize(int32_t value) { m_cacheSize = value; }

    // True when every byte of the source reached the destination. False
    // without a message for a missing source and for a destination that is
    // the source itself; false after the warning for a file error.
    // objProgress (may be null) gets Min 0, Max 100 and the percentage
    // written; it is left alone once it has been destroyed. `CopiadoPara`
    // (may be null) gets the name a whole copy was put at.
    bool Copy(const QString& SourceFile, const QString& Destination, vellumark::IProgressBar* objProgress,
              QString* CopiadoPara = nullptr);
    // Stops the copy under way at its next step: Copy then returns false
    // without a message, its temporary file removed.
    void Cancelar();

private:
    int32_t m_cacheSize = 32000;
    std::shared_ptr<bool> m_stop = std::make_shared<bool>(false);
};

} // namespace vidlark
