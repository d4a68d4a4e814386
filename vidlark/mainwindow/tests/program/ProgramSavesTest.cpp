// Runs under Xvfb: the program itself, with a private home, and its list
// file on disk. A row removed is in the file before a kill a second later;
// "Excluir lista de downloads" chosen while a list handed over by a second
// copy is still coming in acts on the whole list or not at all; two
// SIGTERMs during the close's save leave the list file whole, and the
// next start removes what the killed save left beside it, and only that.

#include <csignal>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ProgramOnScreen.h"
#include "testing/GuiApp.h"
#include "testing/TempHome.h"

namespace {

using programtest::bytesOf;
using programtest::RunningProgram;
using programtest::waitUntil;

// The list's rows: its lines that hold a TAB.
int rowsIn(const QByteArray& bytes)
{
    int rows = 0;
    for (const QByteArray& line : bytes.split('\n'))
        rows += line.contains('\t');
    return rows;
}

class ProgramSaves : public ::testing::Test {
protected:
    void SetUp() override { testing_support::guiApplication(); }

    static QByteArray row(const QByteArray& title, int page = 1)
    {
        return "N\thttp://vimeo.com/" + QByteArray::number(page) + '\t' + title + "\tNão Converter\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n";
    }
    // `count` rows titled after their number.
    static QByteArray rows(int count)
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += row("Video " + QByteArray::number(i), i);
        return bytes;
    }
    void write(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The files beside the list named after it, but for those given.
    QStringList besideTheList(const QStringList& known) const
    {
        QStringList found;
        for (const QString& name : QDir(home.path()).entryList({QStringLiteral("ListaPessoal.Tb.*")}, QDir::Files | QDir::Hidden))
            if (!known.contains(name))
                found << name;
        return found;
    }
    static void signal(RunningProgram& program, int number) { ::kill(static_cast<pid_t>(program.process->processId()), number); }

    testing_support::TempHome home;
    const QString list = home.filePath(QStringLiteral("ListaPessoal.Tb"));
    RunningProgram program;
};

TEST_F(ProgramSaves, ARowRemovedStaysRemovedThroughAKillASecondLater)
{
    write(list, row("Um", 1) + row("Dois", 2) + row("Tres", 3));
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    // "Dois" selected, Delete, "Sim" (the question's second button, by its key).
    ASSERT_TRUE(program.clickInMain(110, 213 + 19));
    RunningProgram::key(QStringLiteral("Delete"));
    ASSERT_TRUE(waitUntil([&] { return program.windows().size() > 1; }, 10000));
    RunningProgram::key(QStringLiteral("s"));
    ASSERT_TRUE(waitUntil([&] { return program.windows().size() == 1; }, 10000));
    // The session ends a second later, without a close.
    QThread::msleep(1000);
    signal(program, SIGKILL);
    program.process->waitForFinished(10000);
    const QByteArray written = bytesOf(list);
    EXPECT_FALSE(written.contains("\tDois\t")) << written.constData();
    EXPECT_TRUE(written.contains("\tUm\t") && written.contains("\tTres\t")) << written.constData();
}

TEST_F(ProgramSaves, ExcluirListaWhileAListComesInActsOnTheWholeListOrNotAtAll)
{
    constexpr int kHanded = 100000;
    write(list, row("Primeira"));
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    // A second start hands its list over; the first copy reads it in.
    const QString other = home.filePath(QStringLiteral("outra.Tb"));
    write(other, rows(kHanded));
    RunningProgram second;
    ASSERT_TRUE(second.launch(home.path(), {other}));
    ASSERT_TRUE(second.endsWithin(15000)) << second.process->standardError().toStdString();
    // Meanwhile: "Excluir lista de downloads", then every question answered
    // "Sim" (a greyed entry leaves the menu open: Escape closes it).
    const QString menu = program.chooseFromListMenu(0, programtest::kExcluirLista);
    ASSERT_FALSE(menu.isEmpty());
    const bool whileReading = rowsIn(bytesOf(list)) == 1;
    if (program.windows().contains(menu))
        RunningProgram::key(QStringLiteral("Escape"));
    // The list file as the import or the command leaves it.
    waitUntil(
        [&] {
            program.closeBoxes();
            const int rows = rowsIn(bytesOf(list));
            return rows == 1 + kHanded || rows == 0;
        },
        30000);
    ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();
    const int left = rowsIn(bytesOf(list));
    EXPECT_TRUE(left == 1 + kHanded || (left == 0 && !whileReading)) << left << " rows left";
}

TEST_F(ProgramSaves, TwoSigtermsDuringTheClosesSaveLeaveTheListWhole)
{
    // A long list with a line the program cannot read: the close keeps the
    // file as it was under a new name before it writes the list.
    const QByteArray original = rows(50000) + "N\tcurta\r\n";
    write(list, original);
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    signal(program, SIGTERM);
    // The second signal comes while the save's own file is there.
    const QStringList kept{QStringLiteral("ListaPessoal.Tb.bak")};
    const bool saving = waitUntil([&] { return !besideTheList(kept).isEmpty(); }, 10000, 1);
    signal(program, SIGTERM);
    program.process->waitForFinished(15000);
    ASSERT_TRUE(saving) << "the close wrote no list";
    const QByteArray left = bytesOf(list);
    EXPECT_TRUE(left == original || (rowsIn(left) == 50000 && left.endsWith("\r\n") && !left.contains("curta")))
        << left.size() << " bytes, " << rowsIn(left) << " rows";
    if (QFile::exists(list + QStringLiteral(".bak"))) {
        EXPECT_EQ(bytesOf(list + QStringLiteral(".bak")), original);
    }

    // The next start removes what the killed save left, and nothing of the user's.
    const QStringList users{QStringLiteral("ListaPessoal.Tb.notas"), QStringLiteral("ListaPessoal.Tb.0123456789ABCDEF")};
    for (const QString& name : users)
        write(home.filePath(name), "do usuário\n");
    RunningProgram again;
    ASSERT_TRUE(again.start(home.path())) << again.process->standardError().toStdString();
    EXPECT_TRUE(besideTheList(kept + users).isEmpty()) << besideTheList(kept + users).join(u' ').toStdString();
    for (const QString& name : users)
        EXPECT_EQ(bytesOf(home.filePath(name)), QByteArray("do usuário\n")) << name.toStdString();
    ASSERT_TRUE(again.close()) << again.process->standardError().toStdString();
    EXPECT_EQ(rowsIn(bytesOf(list)), 50000);
}

} // namespace
