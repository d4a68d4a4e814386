// Runs under Xvfb on a 1024x768 screen: the program itself, with a private
// home and a loopback video site, under its list's menu and the system's
// file and folder dialogs. The transfer goes on under each of them (the
// partial file grows), the menu of the list's eighth row lies on the
// screen, and SIGTERM with a dialog open closes the program as a close
// does: it ends by itself with 0 within its grace, the list written with a
// row removed before the dialog still removed.

#include <csignal>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include "ProgramOnScreen.h"
#include "testing/GuiApp.h"
#include "testing/TempHome.h"
#include "testing/VideoSite.h"

namespace {

using programtest::bytesOf;
using programtest::patientMs;
using programtest::RunningProgram;
using programtest::pollUntil;
using testing_support::VideoSite;

// "Baixar" on the ribbon, from the main window's top-left corner.
constexpr int kBaixarX = 215, kBaixarY = 82;
using programtest::kAlterarLocal;
using programtest::kImportar;
using programtest::kRemover;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

class ProgramDialogs : public ::testing::Test {
protected:
    void SetUp() override { testing_support::guiApplication(); }

    void writeList(const QByteArray& lines) const
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines);
    }
    // A row of the video site, to copy as it comes into the home.
    QByteArray row(const QByteArray& title, int page) const
    {
        return "N\t" + VideoSite::page(page).toUtf8() + '\t' + title + "\tNão Converter\t0\t0\t" + QFile::encodeName(home.path())
               + "/\t\t\tN\t\t\r\n";
    }
    // The size of the transfer's partial file (-1: none yet).
    qint64 partialSize() const
    {
        QDirIterator it(home.path(), {QStringLiteral("*.part")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        return it.hasNext() ? QFileInfo(it.next()).size() : -1;
    }
    // True once the partial file grew by a piece of the site.
    bool transferGoesOn() const
    {
        const qint64 before = partialSize();
        return before >= 0 && pollUntil([&] { return partialSize() > before; });
    }
    // A window of the program other than the main window that shows the
    // title; empty when none came in time.
    QString windowNamed(const QString& title)
    {
        QString found;
        pollUntil(
            [&] {
                const QStringList named = testing_support::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                                                    QString::number(program.process->processId()), QStringLiteral("--name"), title})
                                              .split(u'\n', Qt::SkipEmptyParts);
                for (const QString& window : named)
                    if (const QRect place = testing_support::windowGeometry(window);
                        !place.isEmpty() && place.size() != QSize(programtest::kMainWidth, programtest::kMainHeight))
                        found = window;
                return !found.isEmpty();
            });
        return found;
    }
    bool choose(int row, programtest::ListMenuEntry e) { return !program.chooseFromListMenu(row, e).isEmpty(); }
    // SIGTERM; true once the program ended by itself with 0 (a close held
    // past the grace ends by the signal).
    bool endsOnSigterm()
    {
        if (::kill(static_cast<pid_t>(program.process->processId()), SIGTERM) != 0)
            return false;
        return program.process->waitForFinished(patientMs()) && program.process->exitKind() == plat::ExitKind::Exited
            && program.process->exitCode() == 0;
    }

    testing_support::TempHome home;
    const QString list = home.filePath(QStringLiteral("ListaPessoal.Tb"));
    RunningProgram program;
};

TEST_F(ProgramDialogs, TheTransferGoesOnUnderTheListsMenuAndAFolderDialog)
{
    // A large file served a piece at a time: the transfer lasts well beyond
    // the test, minutes of it on a busy machine too.
    const QString media = home.filePath(QStringLiteral("grande.bin"));
    {
        QFile f(media);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(32 << 20, '\0');
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        f.write(bytes);
    }
    VideoSite site(media, std::chrono::milliseconds(150));
    QByteArray rows = row("Grande", 1);
    for (int i = 2; i <= 9; ++i)
        rows += row("Linha" + QByteArray::number(i), i);
    writeList(rows);
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    ASSERT_TRUE(program.clickInMain(kBaixarX, kBaixarY));
    ASSERT_TRUE(pollUntil([&] { return partialSize() >= 0; })) << program.process->standardError().toStdString();

    // The eighth row's menu lies on the screen, and the transfer goes on under it.
    const QRect menu = program.openListMenu(7);
    ASSERT_FALSE(menu.isEmpty());
    EXPECT_TRUE(QRect(0, 0, kScreenWidth, kScreenHeight).contains(menu)) << menu.top() << ".." << menu.bottom();
    EXPECT_TRUE(transferGoesOn()) << "under the list's menu";
    testing_support::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(pollUntil([&] { return program.windows().size() == 1; }));

    // And under the folder picker of "Alterar local do arquivo".
    ASSERT_TRUE(choose(7, kAlterarLocal));
    const QString dialog = windowNamed(QStringLiteral("Selecione"));
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_TRUE(transferGoesOn()) << "under the folder dialog";
    EXPECT_TRUE(endsOnSigterm()) << "exit " << program.process->exitCode() << " signal " << program.process->exitSignal();
}

TEST_F(ProgramDialogs, SigtermUnderAFileDialogEndsTheProgramWithTheListWritten)
{
    writeList(row("Um", 1) + row("Dois", 2));
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    // "Dois" removed: the question (titled as the main window) answered
    // "Sim" by its key.
    ASSERT_TRUE(choose(1, kRemover));
    const QString question = windowNamed(QStringLiteral("Downloader"));
    ASSERT_FALSE(question.isEmpty());
    testing_support::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question, QStringLiteral("key"), QStringLiteral("s")});
    ASSERT_TRUE(pollUntil([&] { return program.windows().size() == 1; }));

    ASSERT_TRUE(choose(0, kImportar));
    ASSERT_FALSE(windowNamed(QStringLiteral("Importar PlayList")).isEmpty());
    EXPECT_TRUE(endsOnSigterm()) << "exit " << program.process->exitCode() << " signal " << program.process->exitSignal();
    const QByteArray written = bytesOf(list);
    EXPECT_TRUE(written.contains("\tUm\t")) << written.constData();
    EXPECT_FALSE(written.contains("\tDois\t")) << written.constData();
}

} // namespace
