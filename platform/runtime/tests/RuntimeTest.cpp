/*
 * Exercises three runtime helpers through their public calls: the conversion between dates and
 * day-number serials, the lookup of options in the environment and in options.ini, and the guard
 * and Result error types. The option tests steer the lookup through environment variables, which
 * belong to the whole process, so they clear or restore what they set. Two of them point
 * VIDLARK_HOME at a temporary folder and rewrite the file or the variables between lookups, so the
 * order of their steps matters.
 */
#include "platform/runtime/DateSerial.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Options.h"
#include "testing/Waits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;

TEST(DateSerial, DayZeroAndFractions)
{
    EXPECT_EQ(toDateSerial(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // 1 January 1900 is two days after day zero, and noon adds half a day.
    EXPECT_EQ(toDateSerial(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    EXPECT_EQ(toDateSerial(QDate(2013, 1, 1)), 41275.0);
    // The date gives -1 and 6:00 a quarter day, which is put on away from zero: -1.25, where a
    // plain time line would give -0.75.
    EXPECT_EQ(toDateSerial(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);

    EXPECT_EQ(fromDateSerial(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(fromDateSerial(41275.75), QDateTime(QDate(2013, 1, 1), QTime(18, 0)));
    EXPECT_EQ(fromDateSerial(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0))); // rounds to the next midnight
    // Before day zero the whole part is the date and the fraction its time.
    EXPECT_EQ(fromDateSerial(-1.9999999999), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // The whole part is 0, so the date is 30 December; the fraction rounds up to 24 hours and
    // carries into the 31st.
    EXPECT_EQ(fromDateSerial(-0.9999999999), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    EXPECT_EQ(fromDateSerial(std::nan("")), std::nullopt);
    EXPECT_EQ(fromDateSerial(1e9), std::nullopt);
}

TEST(DateSerial, RoundTripsToTheMillisecond)
{
    // A millisecond is 1/86400000 of a day, which no double holds exactly, so the way back has to
    // round. The 1850 sample does this with a negative whole part.
    const QDateTime samples[] = {
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)),
        QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0, 1)),
        QDateTime(QDate(1850, 6, 1), QTime(13, 14, 15)),
        QDateTime(QDate(9999, 12, 31), QTime(12, 0)),
    };
    for (const auto& dt : samples)
        EXPECT_EQ(fromDateSerial(toDateSerial(dt)), dt) << dt.toString().toStdString();
}

TEST(Options, EnvironmentComesBeforeTheIniFile)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("VIDLARK_HOME", home.path().toLocal8Bit());
    // A value inherited from the environment would win over the file and hide what is tested.
    qunsetenv("VIDLARK_TEST_A");
    qunsetenv("VIDLARK_TEST_B");

    QFile ini(home.filePath("options.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Blanks around name and value are dropped, the name matches in any case, and of two entries
    // the last wins. The section header and the two malformed lines must not disturb the entries.
    ini.write("# comment\n[section]\n vidlark_test_a = from file \nVIDLARK_TEST_B=first\nVIDLARK_TEST_B=last\nbroken line\n=x\n");
    // QFile buffers its writes, so the lookup could miss the text before this close.
    ini.close();

    EXPECT_EQ(optionsFilePath(), home.filePath("options.ini"));
    EXPECT_EQ(option("VIDLARK_TEST_A"), QString("from file"));
    EXPECT_EQ(option("VIDLARK_TEST_B"), QString("last"));
    EXPECT_EQ(option("VIDLARK_TEST_C"), std::nullopt);
    EXPECT_EQ(option("VIDLARK_TEST_C", "fallback"), "fallback");

    qputenv("VIDLARK_TEST_A", "from env");
    EXPECT_EQ(option("VIDLARK_TEST_A"), QString("from env"));
    // "off" overrides a default of true, while "maybe" below leaves the answer true.
    qputenv("VIDLARK_TEST_A", "off");
    EXPECT_FALSE(optionFlag("VIDLARK_TEST_A", true));
    qputenv("VIDLARK_TEST_A", "maybe");
    EXPECT_TRUE(optionFlag("VIDLARK_TEST_A", true));
    qunsetenv("VIDLARK_TEST_A");
    qunsetenv("VIDLARK_HOME");
}

TEST(Options, FileFollowsTheConfigFolderWithoutAHome)
{
    // An unset variable comes back as a null array, which the restoring code below tells from a
    // set one.
    const QByteArray savedHome = qgetenv("VIDLARK_HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("VIDLARK_HOME");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(optionsFilePath(), QStringLiteral("/somewhere/config/vidlark/options.ini"));
    // A relative folder counts as none, so the path falls back to .config under the home folder.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(optionsFilePath(), QDir::home().filePath(QStringLiteral(".config/vidlark/options.ini")));
    // VIDLARK_HOME was only unset above, so there is nothing to undo if it was unset before;
    // XDG_CONFIG_HOME was overwritten and needs both branches.
    if (!savedHome.isNull())
        qputenv("VIDLARK_HOME", savedHome);
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST(Errors, GuardTurnsExceptionsIntoTheFailureValueAndResultCarriesTheReason)
{
    // The lambda only throws, so without its written return type it would return void instead of a
    // QString.
    EXPECT_EQ(guard(QString("failed"), []() -> QString { throw std::runtime_error("x"); }), "failed");
    EXPECT_EQ(guard(0, [] { return 42; }), 42);

    Result<int> good = 5;
    Result<int> bad = Error(ErrorNumber::FileNotFound, "Arquivo não encontrado");
    EXPECT_TRUE(good.ok());
    EXPECT_EQ(good.value(), 5);
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().number, 53);
    EXPECT_EQ(bad.valueOr(-1), -1);
}

// Only a regular file of sensible size is read: anything else at the path
// counts as no file, at once.
TEST(Options, OnlyARegularFileOfSensibleSizeIsRead)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("VIDLARK_HOME", home.path().toLocal8Bit());
    qunsetenv("VIDLARK_TEST_A");
    const QString path = home.filePath("options.ini");
    const QByteArray pathBytes = QFile::encodeName(path);

    QFile ini(path);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The byte order mark touches the name, and a carriage return ends the value: both must go for
    // the name and "small" to match.
    ini.write("\xEF\xBB\xBFVIDLARK_TEST_A=small\r\n");
    ini.close();
    EXPECT_EQ(option("VIDLARK_TEST_A"), QString("small"));

    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // A lookup that read it all would return "huge", and one that remembered the earlier file
    // "small".
    ini.write(QByteArray(2 * 1024 * 1024, '#') + "\nVIDLARK_TEST_A=huge\n");
    ini.close();
    ASSERT_EQ(option("VIDLARK_TEST_A"), std::nullopt);

    // A FIFO: a lookup that blocked would wait here for a writer forever.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(pathBytes.constData(), 0600), 0);
    // On a thread of its own, so that a lookup that blocks fails the test at the deadline instead
    // of hanging it.
    auto lookup = std::async(std::launch::async, [] { return option("VIDLARK_TEST_A"); });
    if (lookup.wait_for(testing_support::testDeadline().remainingTimeAsDuration()) != std::future_status::ready) {
        // Without O_NONBLOCK this open would itself wait if no reader had the FIFO open. Opening
        // and closing the write end gives a blocked reader its end of file, so that get() below
        // can return.
        const int writer = ::open(pathBytes.constData(), O_WRONLY | O_NONBLOCK); // lets the reader go
        ::close(writer);
        ADD_FAILURE() << "the lookup blocked on a FIFO";
    }
    EXPECT_EQ(lookup.get(), std::nullopt);

    // A link to a device that never ends, and a folder.
    ASSERT_TRUE(QFile::remove(path));
    // The device reports a size of 0, so a check of the size alone would let it through.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
    EXPECT_EQ(option("VIDLARK_TEST_A"), std::nullopt);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_EQ(option("VIDLARK_TEST_A"), std::nullopt);
    qunsetenv("VIDLARK_HOME");
}
