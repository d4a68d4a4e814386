#pragma once
// Points VIDLARK_HOME (user data, registry store, work folders, options.ini)
// at a fresh private folder for the lifetime of the object, and restores the
// previous value afterwards.

#include <QByteArray>
#include <QString>
#include <QDir>
#include <QTemporaryDir>

namespace testing_support {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Writes `NAME=value` lines to options.ini in the home folder.
    void writeOptions(const QString& iniText) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

} // namespace testing_support
