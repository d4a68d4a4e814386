/*
 * Saves, appends and loads real files in a temporary folder and checks them from three sides: the
 * raw bytes, the text as the iconv program decodes it, and the text LoadTextFile gives back. The
 * first test is one continuous story in which later appends build on what earlier steps left in
 * the files, so its steps cannot be reordered. The second goes through paths and files that must
 * be refused. The iconv program has to be installed on the machine.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/shell/ChildProcess.h"
#include "testing/Waits.h"
#include "vellumark/controls/textbox/TextFiles.h"

namespace textfilestest {

using namespace vellumark::TextFiles;

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // An unreadable file gives empty bytes, which then fail the caller's comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's text as iconv reads it in `encoding`, as UTF-8 bytes.
QByteArray throughIconv(const QString& path, const char* encoding)
{
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("iconv");
    options.arguments = {QStringLiteral("-f"), QString::fromLatin1(encoding), QStringLiteral("-t"), QStringLiteral("UTF-8"), path};
    options.timeLimitMs = testing_support::patientMs();
    auto result = plat::runChildProcess(options);
    // The failure comes back as a text that matches no expected content, so it shows up in the
    // message of the failing comparison.
    if (!result || result.value().exitCode != 0)
        return "iconv failed";
    return result.value().standardOutput;
}

TEST(TextFiles, EncodingFollowsTheTextAndNothingIsLost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString latin = dir.filePath(QStringLiteral("latin.txt"));
    const QString wide = dir.filePath(QStringLiteral("wide.txt"));

    ASSERT_TRUE(SaveTextFile(latin, QStringLiteral("Ação €5")));
    // The euro sign is the single byte 0x80 in Windows-1252, and saving adds a line end. The
    // literal is split before the 5 because a hex escape would otherwise swallow it as another
    // digit.
    EXPECT_EQ(bytesOf(latin), QByteArray("A\xE7\xE3o \x80" "5\r\n"));
    EXPECT_EQ(throughIconv(latin, "WINDOWS-1252"), QStringLiteral("Ação €5\r\n").toUtf8());

    // Japanese characters have no place in Windows-1252, so the file becomes UTF-8 with a byte
    // order mark. iconv passes the mark through, while LoadTextFile leaves it out of the text.
    ASSERT_TRUE(SaveTextFile(wide, QStringLiteral("日本 ação")));
    EXPECT_TRUE(bytesOf(wide).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(throughIconv(wide, "UTF-8"), QByteArray("\xEF\xBB\xBF") + QStringLiteral("日本 ação\r\n").toUtf8());
    EXPECT_EQ(LoadTextFile(wide), QStringLiteral("日本 ação\r\n"));

    // Appending keeps the encoding, and moves a Windows-1252 file to UTF-8
    // when the new text needs it.
    ASSERT_TRUE(AppendTextFile(latin, QStringLiteral("são")));
    EXPECT_EQ(throughIconv(latin, "WINDOWS-1252"), QStringLiteral("Ação €5\r\nsão\r\n").toUtf8());
    // Windows-1252 could hold this letter, but the file is already UTF-8 and stays so.
    ASSERT_TRUE(AppendTextFile(wide, QStringLiteral("ü")));
    EXPECT_EQ(LoadTextFile(wide), QStringLiteral("日本 ação\r\nü\r\n"));
    // The omega forces the whole file over: the two lines written earlier as Windows-1252 must
    // still read the same afterwards.
    ASSERT_TRUE(AppendTextFile(latin, QStringLiteral("Ωmega")));
    EXPECT_TRUE(bytesOf(latin).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(LoadTextFile(latin), QStringLiteral("Ação €5\r\nsão\r\nΩmega\r\n"));
    // Appending to a file that does not exist creates it, and plain ASCII text gets no byte order
    // mark.
    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    ASSERT_TRUE(AppendTextFile(fresh, QStringLiteral("x")));
    EXPECT_EQ(bytesOf(fresh), QByteArray("x\r\n"));
}

TEST(TextFiles, FailuresAreReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(LoadTextFile(fifo)) << "a pipe is not read (it would block)";
    EXPECT_FALSE(AppendTextFile(fifo, QStringLiteral("x")));
    EXPECT_FALSE(LoadTextFile(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(SaveTextFile(dir.filePath(QStringLiteral("no/such/folder.txt")), QStringLiteral("x")));
    // The folder itself is the path here, and it cannot be opened as a file.
    EXPECT_FALSE(AppendTextFile(dir.path(), QStringLiteral("x")));

    const QString big = dir.filePath(QStringLiteral("big.txt"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Resizing sets the length without writing the content, which is enough to be one byte over
    // the limit.
    ASSERT_TRUE(f.resize(MaxLoadBytes + 1));
    f.close();
    EXPECT_FALSE(LoadTextFile(big));
}

} // namespace textfilestest
