#pragma once
// The file a write goes to: written under a hidden temporary name in the
// same folder and put at the user's name only when complete (and read
// back first, when that was asked), so that a failed or cancelled write
// leaves no partial file and keeps an older one of that name. The
// temporary file is one of the process's partial files
// (platform/runtime/PartialFiles.h): it goes when a signal ends the process,
// and the program's record of them removes it at the next start after a
// kill.
//
// What is put at the user's name is checked first: still the file made
// here (a child program handed its name wrote into it, not beside it) and
// of the length the writer meant. It replaces nothing there but the very
// file the user agreed to replace; a file that came or changed at that
// name meanwhile stays, and the image takes the next free name beside it
// ("disco(1).iso").

#include <cstdint>
#include <optional>

#include <QString>

#include "platform/disc/DiscTypes.h"
#include "platform/runtime/FileMark.h"
#include "platform/runtime/PartialFiles.h"

namespace plat::disc {

class OutputFile {
public:
    // `replacing`: the file at `path` the user agreed to replace, as it was
    // when they agreed.
    explicit OutputFile(QString path, std::optional<plat::FileMark> replacing = {})
        : m_path(std::move(path)), m_replacing(std::move(replacing))
    {
    }
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the temporary file (with the permissions a new file of the
    // user gets) and returns its descriptor; -1 with `error` set on failure,
    // a name longer than a name may be among them.
    int create(BurnError& error);
    // The temporary file's path as a text for a child program: a text
    // whose bytes are the path's exactly; none when no text gives them back.
    std::optional<QString> temporaryPathText() const;
    // The bytes in the temporary file so far; 0 when it cannot be read.
    int64_t temporarySize() const;
    // The path the user chose.
    const QString& path() const { return m_path; }
    // Where commit put the file: the path, or the free name taken beside it.
    const QString& placedPath() const { return m_placed; }
    // The temporary file, held open: the file made here whatever is at
    // its name (-1 when none is).
    int heldDescriptor() const { return m_held; }
    // Checks the temporary file: the one made, `expectedBytes` long; false
    // with `error` set, the temporary file removed.
    bool check(int64_t expectedBytes, BurnError& error);
    // Checks the temporary file again and puts it in place; false with
    // `error` set, the temporary file removed.
    bool commit(int64_t expectedBytes, BurnError& error);
    // Removes the temporary file.
    void discard();

    // An output-file error of the last system call for `path`.
    static BurnError systemError(const QString& path, int errnoValue, const QString& what);

private:
    // Why the temporary file is not the image meant to be put in place;
    // empty when it is.
    QString refusal(int64_t expectedBytes) const;
    bool place(BurnError& error);
    void letGo();

    QString m_path;
    std::optional<plat::FileMark> m_replacing;
    plat::PartialFile m_partial;
    // The temporary file, held open until it is put in place or removed: a
    // file at its name is the same one only while this one is held (a file
    // let go of may hand its inode number on to the next one made).
    int m_held = -1;
    QString m_placed;
};

} // namespace plat::disc
