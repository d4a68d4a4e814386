// A chosen path's text names what was chosen unless a U+FFFD in it stands
// for bytes of a name that is no UTF-8: by a table over a folder holding
// a Latin-1 name, a name that holds U+FFFD itself, and a link to nowhere.
#include "platform/runtime/ReadableNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ReadableNames, AReplacementCharacterTheDiskDoesNotHoldIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path()) + '/';
    ASSERT_EQ(::mkdir(root + "caf\xE9", 0700), 0);
    ASSERT_EQ(::mkdir(root + "real\xEF\xBF\xBD", 0700), 0);
    ASSERT_EQ(::mkdir(root + "real\xEF\xBF\xBD/caf\xE9", 0700), 0);
    ASSERT_EQ(::symlink("nada", root + "elo\xEF\xBF\xBD"), 0);
    const auto text = [&](const QByteArray& name) { return QFile::decodeName(root + name); };
    const struct {
        QByteArray chosen;     // as the bytes Qt decoded
        QByteArray unreadable; // the part refused, "" none
    } cases[] = {
        {"plain/new.mp4", ""},
        {"caf\xE9", "caf\xE9"},
        {"caf\xE9/", "caf\xE9"},
        {"caf\xE9/clipe.mp4", "caf\xE9"},
        {"novo\xE9.iso", "novo\xE9.iso"},
        {"real\xEF\xBF\xBD", ""},
        {"real\xEF\xBF\xBD/novo.iso", ""},
        {"real\xEF\xBF\xBD/caf\xE9/clipe.mp4", "real\xEF\xBF\xBD/caf\xE9"},
        {"elo\xEF\xBF\xBD", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toHex(' ').toStdString());
        EXPECT_EQ(plat::unreadablePart(text(c.chosen)), c.unreadable.isEmpty() ? QString() : text(c.unreadable));
    }
    // Qt's removal of the folder passes over names it cannot read.
    ::unlink(root + "elo\xEF\xBF\xBD");
    for (const char* made : {"real\xEF\xBF\xBD/caf\xE9", "real\xEF\xBF\xBD", "caf\xE9"})
        ::rmdir(root + made);
}

} // namespace
