#pragma once
// What a data project puts on the disc: its folders and, for every file,
// its place on the disc and the file of the computer it comes from. Places
// on the disc are paths from the root ("/VIDEO_TS/VTS_01_1.VOB").

#include <optional>
#include <vector>

#include <QHash>
#include <QString>

namespace plat::disc {

struct ProjectFile {
    QString discPath;
    QString sourcePath;
};

class ProjectTree {
public:
    void clear();
    // False for a source that is no readable file, a bad place or a place in use.
    bool addFile(const QString& sourcePath, const QString& discPath);
    // `pattern`: a folder of the computer, "/", and a name pattern for its
    // files ("*.*" and "*" take every file); subfolders come whole.
    bool addFolder(const QString& pattern, const QString& discFolder);

    bool isEmpty() const { return m_files.empty() && m_folders.empty(); }
    // Folders, each after its parent.
    const std::vector<QString>& folders() const { return m_folders; }
    const std::vector<ProjectFile>& files() const { return m_files; }
    // A folder of that name right below the root.
    bool hasRootFolder(const QString& name) const;

    // "/a/b" from "a\b", "/a/b/" or "\a\b"; none for an empty path, an
    // empty, "." or ".." component, or the root itself.
    static std::optional<QString> normalise(const QString& discPath);

private:
    bool placeTaken(const QString& discPath) const;
    bool ensureFolder(const QString& discPath);
    bool addTree(const QString& sourceFolder, const QString& nameFilter, const QString& discFolder, int depth);

    std::vector<QString> m_folders;
    std::vector<ProjectFile> m_files;
    // Every place in use: true for a folder, false for a file.
    QHash<QString, bool> m_places;
};

} // namespace plat::disc
