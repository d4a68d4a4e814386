#pragma once
// The work folders of the burner's project types: one private folder per
// type (mode 0700, a fresh mkdtemp name in the run's work folder "burner":
// platform/shell/RunFolder.h, so that a killed run's go at the next start),
// made when first needed. Clean-up removes only folders made here and files
// inside them.

#include <array>
#include <cstdint>

#include <QString>

namespace vidlark::burner {

class BurnerWorkFolders {
public:
    ~BurnerWorkFolders();

    // The folder of project type `type` (0 to 8) with a trailing "/", made
    // when it does not exist yet; empty when it cannot be made.
    QString folder(int32_t type);
    // The folder when it has been made (with a trailing "/"), else empty.
    QString existing(int32_t type) const;
    // Removes the folder of that type with everything in it, and forgets it.
    void remove(int32_t type);
    void removeAll();
    // Whether `path` names something inside one of these folders.
    bool owns(const QString& path) const;

private:
    std::array<QString, 9> m_folders;
};

} // namespace vidlark::burner
