// The options file is read once and again only when it changed: a lookup
// that keeps reading it costs every caller, one that keeps a stale copy
// hides a change.

#include "platform/runtime/Options.h"
#include "platform/runtime/OptionsFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plat;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Bytes this process has read through read() so far; none where the
// kernel does not count them.
std::optional<qint64> bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = io.readAll(); // counted before the next call's reading
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return std::nullopt;
}

class OptionsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("VIDLARK_HOME", m_home.path().toLocal8Bit());
        qunsetenv("VIDLARK_TEST_A");
    }
    void TearDown() override { qunsetenv("VIDLARK_HOME"); }

    QString ini() const { return m_home.filePath(QStringLiteral("options.ini")); }

    QTemporaryDir m_home;
};

} // namespace

TEST_F(OptionsFileTest, LookupsDoNotReadAnUnchangedFileAgain)
{
    // Half a megabyte of comments: fifty lookups that each read it would
    // read 25 MB.
    writeFile(ini(), QByteArray(512 * 1024, '#') + "\nVIDLARK_TEST_A=kept\n");
    ASSERT_EQ(option("VIDLARK_TEST_A"), QString("kept"));
    const auto before = bytesReadSoFar();
    if (!before)
        GTEST_SKIP() << "the kernel does not count the bytes read";
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(option("VIDLARK_TEST_A"), QString("kept"));
    const auto after = bytesReadSoFar();
    ASSERT_TRUE(after);
    EXPECT_LT(*after - *before, 512 * 1024);
}

TEST_F(OptionsFileTest, EveryChangeShowsAtTheNextLookup)
{
    EXPECT_EQ(option("VIDLARK_TEST_A"), std::nullopt); // no file yet

    writeFile(ini(), "VIDLARK_TEST_A=one\n");
    EXPECT_EQ(option("VIDLARK_TEST_A"), QString("one"));

    // The same size at once: the file's times may not tell, the writer does.
    writeFile(ini(), "VIDLARK_TEST_A=two\n");
    forgetOptionsFile();
    EXPECT_EQ(option("VIDLARK_TEST_A"), QString("two"));

    writeFile(ini(), "VIDLARK_TEST_A=longer\n");
    EXPECT_EQ(option("VIDLARK_TEST_A"), QString("longer"));

    // Replaced by another file under the same name.
    const QString other = m_home.filePath(QStringLiteral("other.ini"));
    writeFile(other, "VIDLARK_TEST_A=moved\n");
    ASSERT_TRUE(QFile::remove(ini()));
    ASSERT_TRUE(QFile::rename(other, ini()));
    EXPECT_EQ(option("VIDLARK_TEST_A"), QString("moved"));

    // Another home: its own file, or none.
    QTemporaryDir second;
    ASSERT_TRUE(second.isValid());
    qputenv("VIDLARK_HOME", second.path().toLocal8Bit());
    EXPECT_EQ(option("VIDLARK_TEST_A"), std::nullopt);
    writeFile(second.filePath(QStringLiteral("options.ini")), "VIDLARK_TEST_A=second home\n");
    EXPECT_EQ(option("VIDLARK_TEST_A"), QString("second home"));
    qputenv("VIDLARK_HOME", m_home.path().toLocal8Bit());
    EXPECT_EQ(option("VIDLARK_TEST_A"), QString("moved"));

    ASSERT_TRUE(QFile::remove(ini()));
    EXPECT_EQ(option("VIDLARK_TEST_A"), std::nullopt);
}
