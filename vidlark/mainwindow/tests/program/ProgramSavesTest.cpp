// Runs under Xvfb: the program itself, with a private home, and its list
// file on disk. A row removed reaches the file without a close, and stays
// there through a kill;
// "Excluir lista de downloads" chosen while a list handed over by a second
// copy is still coming in acts on the whole list or not at all; two
// SIGTERMs during the close's save leave the list file whole, and the
// next start removes what the killed save left beside it, and only that.
// Two lists handed over at once come in one after the other, counted
// together against the largest list: the list file stays one the program
// reads, and a row removed afterwards stays removed. SIGTERM while a list
// comes in writes the list with all of its rows or none. A save killed
// outright leaves its file, which the next start removes, and files of the
// user's named as the save names its own stay.

#include <algorithm>
#include <csignal>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ProgramOnScreen.h"
#include "testing/GuiApp.h"
#include "testing/TempHome.h"

namespace {

using programtest::bytesOf;
using programtest::patientMs;
using programtest::testDeadline;
using programtest::RunningProgram;
using programtest::pollUntil;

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
        for (const QString& name : QDir(home.path()).entryList({QStringLiteral("ListaPessoal.Tb.*"), QStringLiteral(".ListaPessoal.Tb.*")}, QDir::Files | QDir::Hidden))
            if (!known.contains(name))
                found << name;
        return found;
    }
    static void signal(RunningProgram& program, int number) { ::kill(static_cast<pid_t>(program.process->processId()), number); }
    // `count` short rows: a million make a list just under the largest one
    // read (64 MiB), and a tenth of them more takes it past.
    static QByteArray shortRows(int count)
    {
        QByteArray bytes;
        bytes.reserve(count * 64);
        for (int i = 0; i < count; ++i) {
            const QByteArray n = QByteArray::number(i);
            bytes += "N\thttp://v.tv/" + n + "\tV" + n + "\tN\xC3\xA3o Converter\tv.tv\t0\t/tmp/\t\t\tN\t\t\r\n";
        }
        return bytes;
    }
    // Where the program's read of the file stands (its offset in it); -1
    // while the program has it not open.
    static qint64 readOffset(RunningProgram& program, const QString& file)
    {
        const QString proc = QStringLiteral("/proc/%1/").arg(program.process->processId());
        const QString wanted = QFileInfo(file).canonicalFilePath();
        const QDir fds(proc + QStringLiteral("fd"));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (QFile::symLinkTarget(fds.filePath(fd)) != wanted)
                continue;
            for (const QByteArray& line : bytesOf(proc + QStringLiteral("fdinfo/") + fd).split('\n'))
                if (line.startsWith("pos:"))
                    return line.mid(4).trimmed().toLongLong();
        }
        return -1;
    }
    // A second copy started on the file, which it hands over: it ends once
    // the first copy has taken the rows in, or said they are not.
    std::unique_ptr<RunningProgram> handingOver(const QString& file)
    {
        auto second = std::make_unique<RunningProgram>();
        EXPECT_TRUE(second->launch(home.path(), {file}));
        return second;
    }

    testing_support::TempHome home;
    const QString list = home.filePath(QStringLiteral("ListaPessoal.Tb"));
    RunningProgram program;
};

TEST_F(ProgramSaves, ARowRemovedStaysRemovedThroughAKill)
{
    write(list, row("Um", 1) + row("Dois", 2) + row("Tres", 3));
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    // "Dois" selected, Delete, "Sim" (the question's second button, by its key).
    ASSERT_TRUE(program.clickInMain(110, 213 + 19));
    RunningProgram::key(QStringLiteral("Delete"));
    ASSERT_TRUE(pollUntil([&] { return program.windows().size() > 1; }));
    RunningProgram::key(QStringLiteral("s"));
    ASSERT_TRUE(pollUntil([&] { return program.windows().size() == 1; }));
    // The list is saved as it changes (within a second on a quiet machine):
    // once the removal is on disk, the session ends without a close.
    ASSERT_TRUE(pollUntil([&] { return !bytesOf(list).contains("\tDois\t"); })) << "the removal was not saved";
    signal(program, SIGKILL);
    program.process->waitForFinished(patientMs());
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
    ASSERT_TRUE(second.endsWithin()) << second.process->standardError().toStdString();
    // Meanwhile: "Excluir lista de downloads", then every question answered
    // "Sim" (a greyed entry leaves the menu open: Escape closes it).
    const QString menu = program.chooseFromListMenu(0, programtest::kExcluirLista);
    ASSERT_FALSE(menu.isEmpty());
    // Still reading the handed list after the click: it was at the menu's
    // opening too. The list file tells nothing of it: its save of the rows
    // taken in may come later, the more so on a busy machine.
    const bool whileReading = readOffset(program, other) >= 0;
    if (program.windows().contains(menu))
        RunningProgram::key(QStringLiteral("Escape"));
    // The list file as the import or the command leaves it.
    pollUntil(
        [&] {
            program.closeBoxes();
            const int rows = rowsIn(bytesOf(list));
            return rows == 1 + kHanded || rows == 0;
        });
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
    const bool saving = pollUntil([&] { return !besideTheList(kept).isEmpty(); }, testDeadline(), 1);
    signal(program, SIGTERM);
    program.process->waitForFinished(patientMs());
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

TEST_F(ProgramSaves, TwoListsHandedOverAtOnceStayWithinTheLargestListAndALaterRemovalIsKept)
{
    constexpr int kBig = 1000000, kSmall = 100000;
    write(list, row("Primeira"));
    const QString big = home.filePath(QStringLiteral("grande.Tb")), small = home.filePath(QStringLiteral("pequena.Tb"));
    write(big, shortRows(kBig));
    write(small, shortRows(kSmall));
    ASSERT_LT(QFileInfo(big).size(), 64 << 20);
    ASSERT_GT(QFileInfo(big).size() + QFileInfo(small).size(), 64 << 20);
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    const auto first = handingOver(big);
    // The second list comes while the first is read.
    ASSERT_TRUE(pollUntil([&] { return readOffset(program, big) >= 0; }, testDeadline(), 1)) << "the first list was not read";
    const auto second = handingOver(small);
    const bool overlapped = readOffset(program, big) >= 0;
    // The second list refused once both were read (a box), the first saved.
    ASSERT_TRUE(program.answerNextBox()) << "no box";
    const bool saved = pollUntil([&] { return rowsIn(bytesOf(list)) == 1 + kBig; }, testDeadline(), 500);
    ASSERT_TRUE(saved) << rowsIn(bytesOf(list)) << " rows in the list file" << (overlapped ? "" : " (the reads did not overlap)");
    // Both copies heard the first copy's answer: the refusal was its box's.
    // The refused one says its rows were not added, and ends with 1.
    EXPECT_TRUE(first->endsWithin()) << first->process->standardError().toStdString();
    second->endsWithin();
    ASSERT_FALSE(second->process->isRunning());
    EXPECT_EQ(second->process->exitCode(), 1) << second->process->standardError().toStdString();
    // "Primeira" removed: Delete, "Sim". The main window's place may not
    // be read at once while the program saves a list this long, for
    // minutes on a busy machine: the waits end as soon as it is.
    const QDeadlineTimer deadline = testDeadline();
    bool clicked = false;
    while (!(clicked = program.clickInMain(110, 213)) && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_TRUE(clicked) << "no main window";
    RunningProgram::key(QStringLiteral("Delete"));
    ASSERT_TRUE(pollUntil([&] { return program.windows().size() > 1; }));
    RunningProgram::key(QStringLiteral("s"));
    ASSERT_TRUE(pollUntil([&] { return program.windows().size() == 1; }));
    ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();
    const QByteArray written = bytesOf(list);
    EXPECT_LE(written.size(), 64 << 20);
    EXPECT_EQ(rowsIn(written), kBig);
    EXPECT_FALSE(written.contains("\tPrimeira\t"));
    EXPECT_TRUE(written.endsWith("\r\n"));
}

TEST_F(ProgramSaves, SigtermWhileAListComesInWritesItWithAllOfItsRowsOrNone)
{
    constexpr int kHanded = 300000;
    write(list, row("Primeira"));
    const QString other = home.filePath(QStringLiteral("outra.Tb"));
    write(other, shortRows(kHanded));
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    // The file is read as its rows come in: the signal comes once half of
    // it was read and it is still open.
    const auto second = handingOver(other);
    const qint64 size = QFileInfo(other).size();
    ASSERT_TRUE(pollUntil([&] { return readOffset(program, other) > size / 2; }, testDeadline(), 1)) << "the rows were not read";
    signal(program, SIGTERM);
    EXPECT_TRUE(program.endsWithin()) << "exit " << program.process->exitCode();
    const int rows = rowsIn(bytesOf(list));
    EXPECT_TRUE(rows == 1 || rows == 1 + kHanded) << rows << " rows";
    // The second copy says whether its rows are in: it ends with 0 when
    // they were written, with 1 (after its box) when they were not.
    second->endsWithin();
    ASSERT_FALSE(second->process->isRunning());
    EXPECT_EQ(second->process->exitCode(), rows == 1 ? 1 : 0) << rows << " rows";
}

TEST_F(ProgramSaves, TheStartRemovesWhatAKilledSaveLeftAndNoFileOfTheUsers)
{
    write(list, rows(50000));
    // Files of the user's named as the save names its own, beside the
    // default list and beside a list named on the command line.
    const QString elsewhere = home.filePath(QStringLiteral("outra/videos.Tb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(elsewhere).absolutePath()));
    write(elsewhere, row("Outra"));
    const QStringList users{home.filePath(QStringLiteral("ListaPessoal.Tb.0123456789abcdef")), elsewhere + QStringLiteral(".00000000deadbeef")};
    for (const QString& name : users)
        write(name, "do usuário\n");
    const QStringList known{QFileInfo(users[0]).fileName()};
    {
        // A row removed; the program killed while its save is written.
        ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
        ASSERT_TRUE(program.clickInMain(110, 213));
        RunningProgram::key(QStringLiteral("Delete"));
        ASSERT_TRUE(pollUntil([&] { return program.windows().size() > 1; }));
        RunningProgram::key(QStringLiteral("s"));
        // Bytes in its file: the program has recorded the file by then.
        ASSERT_TRUE(pollUntil(
            [&] {
                const QStringList saving = besideTheList(known);
                return !saving.isEmpty() && QFileInfo(home.filePath(saving.first())).size() > 0;
            },
            testDeadline(), 1))
            << "no save began";
        signal(program, SIGKILL);
        program.process->waitForFinished(patientMs());
    }
    ASSERT_FALSE(besideTheList(known).isEmpty()) << "the killed save left its file";

    RunningProgram again;
    ASSERT_TRUE(again.start(home.path(), {elsewhere})) << again.process->standardError().toStdString();
    EXPECT_TRUE(besideTheList(known).isEmpty()) << besideTheList(known).join(u' ').toStdString();
    for (const QString& name : users)
        EXPECT_EQ(bytesOf(name), QByteArray("do usuário\n")) << name.toStdString();
    ASSERT_TRUE(again.close()) << again.process->standardError().toStdString();
}

} // namespace
