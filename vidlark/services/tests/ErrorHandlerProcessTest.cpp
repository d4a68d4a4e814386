// The error handler in a child process that runs under the program's file
// name: the list file is saved, the running converter stopped, the process
// ends with the handler's exit code, and another copy of the program lives on.

#include <csignal>

#include <QFile>
#include <QTemporaryDir>

#include "ServicesFixture.h"
#include "platform/shell/ChildProcess.h"
#include "testing/Waits.h"

using namespace vidlark;

namespace {

bool processAlive(qint64 pid)
{
    // A zombie counts as gone: it no longer runs.
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = status.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) != "Z";
}

class ErrorHandlerProcessTest : public servicestest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Started through a link of that name, the process runs under it.
        program = folder.filePath(QStringLiteral("vidlark"));
        ASSERT_TRUE(QFile::link(QStringLiteral(ERROR_HELPER), program));
    }

    QTemporaryDir folder;
    QString program;
};

} // namespace

TEST_F(ErrorHandlerProcessTest, TheHandlerEndsOnlyItsOwnProcessAfterSavingTheList)
{
    // Another copy of the program, under the same name.
    plat::ChildProcess other;
    plat::ChildProcessOptions waiting;
    waiting.program = program;
    waiting.arguments = QStringList{QStringLiteral("wait")};
    ASSERT_TRUE(other.start(waiting));

    for (const char* mode : {"event", "terminate"}) {
        SCOPED_TRACE(mode);
        const QString list = folder.filePath(QStringLiteral("ListaPessoal-%1.Tb").arg(QString::fromLatin1(mode)));
        const QString pidFile = folder.filePath(QStringLiteral("converter-%1.pid").arg(QString::fromLatin1(mode)));
        plat::ChildProcessOptions failing;
        failing.program = program;
        failing.arguments = QStringList{QString::fromLatin1(mode), list, pidFile};
        failing.timeLimitMs = testing_support::patientMs();
        const auto run = plat::runChildProcess(failing);
        ASSERT_TRUE(run);
        EXPECT_EQ(run.value().exitKind, plat::ExitKind::Exited) << run.value().standardError.constData();
        EXPECT_EQ(run.value().exitCode, kCodigoSaidaErro) << run.value().standardError.constData();

        QFile saved(list);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the list file was saved";
        EXPECT_EQ(saved.readAll(), QByteArray("http://www.youtube.com/watch?v=1\tN\r\n"));
        QFile pid(pidFile);
        ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
        const qint64 converter = pid.readAll().toLongLong();
        ASSERT_GT(converter, 0);
        EXPECT_TRUE(testing_support::runLoopUntil([&] { return !processAlive(converter); })) << "the converter was stopped";
    }
    EXPECT_TRUE(other.isRunning()) << "the other copy of the program lives on";
    QFile name(QStringLiteral("/proc/%1/comm").arg(other.processId()));
    ASSERT_TRUE(name.open(QIODevice::ReadOnly));
    EXPECT_EQ(name.readAll().trimmed(), QByteArray("vidlark"));
    other.kill();
    other.waitForFinished(testing_support::patientMs());
}
