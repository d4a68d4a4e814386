// Runs under Xvfb: the program itself, started on a list file that is no
// list (a FIFO, a link to a device, one line of 60 MB of TABs), that sits
// in a folder where someone planted a link at the name of its backup,
// whose rows name the user's own files, on which the list's menu is then
// used, or whose lines hold an older list's bytes here and there. Each time the main window comes up, the program's memory stays near
// what an empty list needs, the boxes it shows are closed as a user closes
// them (Enter), and the window is closed by its caption's button. Afterwards the files are checked on disk: the link's victim
// untouched, the file the program did not read whole kept under a new name,
// the user's files unchanged and in place.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "ProgramOnScreen.h"
#include "testing/GuiApp.h"
#include "testing/TempHome.h"

namespace {

using programtest::bytesOf;
using programtest::RunningProgram;

// The program with an empty list stays far below this (kB).
constexpr qint64 kMostMemoryKb = 600 * 1024;

// The process's peak resident memory, in kB (-1 when it is gone).
qint64 peakMemoryKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

class ProgramOnAList : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::guiApplication();
        QFile list(home.filePath(QStringLiteral("ListaPessoal.Tb")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(row("Padrão"));
        QFile victim(home.filePath(QStringLiteral("bashrc")));
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("echo seguro\n");
    }

    static QByteArray row(const char* title)
    {
        return "N\thttp://vimeo.com/1\t" + QByteArray(title) + "\tNão Converter\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n";
    }

    testing_support::TempHome home;
    RunningProgram program;
};

TEST_F(ProgramOnAList, WhatIsNoListIsRefusedAndTheDefaultListOpens)
{
    const QString fifo = home.filePath(QStringLiteral("fila.Tb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = home.filePath(QStringLiteral("zero.Tb"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString tabs = home.filePath(QStringLiteral("tabs.Tb"));
    {
        QFile f(tabs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(60 * 1024 * 1024, '\t'));
    }
    for (const QString& list : {fifo, zero, tabs}) {
        SCOPED_TRACE(list.toStdString());
        const QByteArray defaultList = bytesOf(home.filePath(QStringLiteral("ListaPessoal.Tb")));
        ASSERT_TRUE(program.start(home.path(), {list})) << "no main window: " << program.process->standardError().toStdString();
        EXPECT_LT(peakMemoryKb(program.process->processId()), kMostMemoryKb);
        EXPECT_GE(program.boxesClosed, 1) << "the refusal was said";
        ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();
        // The default list was the one open, and written as it was read.
        EXPECT_EQ(bytesOf(home.filePath(QStringLiteral("ListaPessoal.Tb"))), defaultList);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(QFileInfo(zero).symLinkTarget(), QStringLiteral("/dev/zero"));
    EXPECT_EQ(QFileInfo(tabs).size(), 60 * 1024 * 1024);
}

TEST_F(ProgramOnAList, ALinkPlantedBesideAListReachesNothing)
{
    // A shared folder: a list with a line the program cannot read, and a
    // link where an older program kept its backup.
    const QString shared = home.filePath(QStringLiteral("Compartilhada"));
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString list = shared + QStringLiteral("/lista.Tb");
    const QByteArray original = row("Um") + "N\tcurta\r\n" + row("Dois");
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    const QString victim = home.filePath(QStringLiteral("bashrc"));
    ASSERT_TRUE(QFile::link(victim, list + QStringLiteral(".bak")));

    ASSERT_TRUE(program.start(home.path(), {list})) << "no main window: " << program.process->standardError().toStdString();
    ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();
    EXPECT_EQ(bytesOf(victim), QByteArray("echo seguro\n"));
    EXPECT_EQ(QFileInfo(list + QStringLiteral(".bak")).symLinkTarget(), victim);
    // The list as it was, under a name nothing held; the list open written anew.
    EXPECT_EQ(bytesOf(list + QStringLiteral("(1).bak")), original);
    const QByteArray written = bytesOf(list);
    EXPECT_TRUE(written.contains("\tUm\t") && written.contains("\tDois\t") && !written.contains("curta")) << written.constData();
    EXPECT_FALSE(QFileInfo(list).isSymLink());
}

TEST_F(ProgramOnAList, AListNamingTheUsersOwnFilesNeitherMovesNorDeletesThem)
{
    // A shared list whose rows name the user's files in their folders,
    // after the rows' titles, as the program names what it downloads.
    const QString documents = home.filePath(QStringLiteral("Documentos")), videos = home.filePath(QStringLiteral("Videos"));
    ASSERT_TRUE(QDir().mkpath(documents) && QDir().mkpath(videos));
    const QString report = documents + QStringLiteral("/Relatorio.flv"), wedding = videos + QStringLiteral("/Casamento.mp4");
    for (const QString& file : {report, wedding}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("do usuário\n");
    }
    const QString list = home.filePath(QStringLiteral("compartilhada.Tb"));
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& line : {QStringLiteral("N\thttp://vimeo.com/1\tRelatorio\tNão Converter\tvimeo.com\t100\t%1/\t%2\t\tN\t\t\r\n").arg(documents, report),
                                    QStringLiteral("N\thttp://vimeo.com/2\tCasamento\tNão Converter\tvimeo.com\t100\t%1/\t%2\t\tN\t\t\r\n").arg(videos, wedding)})
            f.write(line.toUtf8());
    }
    // Nothing leaves the machine: every connection goes to a closed port.
    program.environment << QStringLiteral("VIDLARK_CONNECT_TO=::127.0.0.1:9");
    ASSERT_TRUE(program.start(home.path(), {list})) << "no main window: " << program.process->standardError().toStdString();
    program.closeBoxesUntilQuiet();
    // "Mover para pasta..." on the second row: refused, so no folder is asked for.
    ASSERT_FALSE(program.chooseFromListMenu(1, programtest::kMoverParaPasta).isEmpty());
    program.closeBoxesUntilQuiet();
    // "Reiniciar todos os downloads" on the first, "Sim"; the run that follows fails.
    ASSERT_FALSE(program.chooseFromListMenu(0, programtest::kReiniciarTodos).isEmpty());
    program.closeBoxesUntilQuiet();
    ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();
    EXPECT_EQ(bytesOf(report), QByteArray("do usuário\n"));
    EXPECT_EQ(bytesOf(wedding), QByteArray("do usuário\n"));
    // Nothing of theirs was copied anywhere else either.
    int copies = 0;
    for (QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        copies += it.nextFileInfo().fileName().contains(QStringLiteral("Casamento")) ? 1 : 0;
    EXPECT_EQ(copies, 1);
    // The restart did run: both rows were written back as not finished.
    const QByteArray written = bytesOf(list);
    EXPECT_TRUE(written.contains("\tRelatorio\tNão Converter\tvimeo.com\t0\t") && written.contains("\tCasamento\tNão Converter\tvimeo.com\t0\t"))
        << written.constData();
}

// A byte of an older list in a field a row drops (a 14th field, a status's
// text, an identity that is none) or in one it keeps (an older title among
// UTF-8 fields) changes no other field: started on such a list and closed,
// the program writes every field its rows keep back byte for byte.
TEST_F(ProgramOnAList, AStrayByteChangesNoFieldTheRowsKeep)
{
    const QByteArray fields = "\tN\xC3\xA3o Converter\tv.tv\t0\t/tmp/V\xC3\xAD" "deos/\t\t\tN\tc\xC3\xB3" "digo\t";
    const QByteArray festa = "N\thttp://v.tv/1\tFesta da fam\xC3\xAD" "lia" + fields + "\t0123456789abcdef";
    const QByteArray cancao = "N\thttp://v.tv/2\tCan\xE7\xE3o" + fields;
    const QByteArray status = "N\thttp://v.tv/3\tV\xC3\xAD" "deo" + fields;
    const QString list = home.filePath(QStringLiteral("antiga.Tb"));
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(festa + "\t\xE9\r\n" + cancao + "\r\n" + QByteArray(status).replace("\t0\t/tmp", "\t0\xA0\t/tmp") + "\tcaf\xE9\r\n");
    }
    ASSERT_TRUE(program.start(home.path(), {list})) << "no main window: " << program.process->standardError().toStdString();
    ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();
    EXPECT_EQ(bytesOf(list), festa + "\r\n" + cancao + "\r\n" + status + "\r\n");
}

} // namespace
