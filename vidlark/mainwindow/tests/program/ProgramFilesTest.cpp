// Runs under Xvfb: the program itself, with a private home and a loopback
// video site, and the files it makes. SIGTERM during the copy of a finished
// download into the row's folder stops the copy: no file no row names, no
// hidden partial file, and the next run makes the file under its own name.
// A partial file of a run killed outright is gone once the program starts
// again, and a file of the same kind it never made stays. A file the
// program made for a row is the user's once the row has left the list: a
// list naming it, under another row, neither moves nor deletes it; nor
// does a row handed over by a second copy with the address and identity
// of the row that made it. A restart acts on its row when a list handed
// over comes in under its question or the list's menu. A conversion that
// ended under the ribbon's cancel question keeps its file when the
// question is answered "Sim" afterwards. A run killed outright during a conversion takes its
// converter with it, and a file the user then puts at the result's name
// stays at the next start. A move chosen during a user's copy into the
// same folder is refused, and neither file is lost. A download whose
// title is too long for a partial file's name to hold whole ends under its
// full name all the same.

#include <csignal>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "ProgramOnASite.h"
#include "testing/ScopedEnv.h"

namespace {

using programtest::bytesOf;
using programtest::fieldsOf;
using programtest::kBaixarX;
using programtest::kBaixarY;
using programtest::kCancelarX;
using programtest::patientMs;
using programtest::testDeadline;
using programtest::RunningProgram;
using programtest::pollUntil;
using testing_support::VideoSite;

class ProgramFiles : public programtest::ProgramOnASite {
protected:
    // The clip grown to `bytes` (the site serves it; the copy takes long
    // enough to be caught in steps when slowed).
    void growClip(qint64 bytes)
    {
        QFile f(clip);
        ASSERT_TRUE(f.open(QIODevice::Append));
        if (f.size() < bytes)
            f.write(QByteArray(bytes - f.size(), '\0'));
    }
    // Starts the program on the home, then "Baixar".
    void startAndDownload(RunningProgram& program)
    {
        ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
        ASSERT_TRUE(program.clickInMain(kBaixarX, kBaixarY));
    }
    // A run of the program that downloads the list's rows from the site
    // until `file` is made, closes the run's report, and closes.
    void downloadInto(const QString& file)
    {
        VideoSite site(clip);
        RunningProgram program;
        startAndDownload(program);
        ASSERT_TRUE(pollUntil([&] { return QFile::exists(file) && program.windows().size() > 1; }));
        ASSERT_TRUE(program.answerNextBox()) << "the run's report";
        ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();
    }
};

TEST_F(ProgramFiles, SigtermDuringTheFinishingCopyStopsItAndTheNextRunMakesTheFile)
{
    constexpr qint64 kSize = 1 << 20;
    growClip(kSize);
    VideoSite site(clip);
    writeList(row("Grande"));
    {
        // The copy into the folder takes two minutes: a close that waited
        // for it would be ended by the signal at its grace.
        RunningProgram program;
        program.environment << QStringLiteral("VIDLARK_COPY_RATE=%1").arg(kSize / 120);
        startAndDownload(program);
        ASSERT_TRUE(pollUntil([&] { return !QDir(folder).entryList({QStringLiteral(".Grande.flv.*.part")}, QDir::Files | QDir::Hidden).isEmpty(); }))
            << inFolder();
        ASSERT_EQ(::kill(static_cast<pid_t>(program.process->processId()), SIGTERM), 0);
        EXPECT_TRUE(program.endsWithin()) << "exit " << program.process->exitCode() << " signal " << program.process->exitSignal();
        // Neither a whole file no row names nor a hidden partial one.
        EXPECT_EQ(inFolder(), "");
        const QList<QByteArray> fields = fieldsOf(list, "Grande");
        ASSERT_FALSE(fields.isEmpty()) << bytesOf(list).constData();
        EXPECT_TRUE(fields[7].isEmpty()) << "not finished";
    }

    // The next run finishes the row under the file's own name.
    RunningProgram again;
    startAndDownload(again);
    ASSERT_TRUE(pollUntil([&] { return QFile::exists(folder + QStringLiteral("Grande.flv")) && again.windows().size() > 1; }));
    ASSERT_TRUE(again.close());
    EXPECT_EQ(inFolder(), "Grande.flv");
    EXPECT_EQ(bytesOf(folder + QStringLiteral("Grande.flv")), bytesOf(clip));
    EXPECT_TRUE(partialFiles().isEmpty()) << partialFiles().join(u' ').toStdString();
}

TEST_F(ProgramFiles, APartialFileOfAKilledRunIsGoneAfterTheNextStart)
{
    QString left;
    {
        // Slow: the transfer lasts far longer than the test waits.
        VideoSite site(clip, std::chrono::milliseconds(300));
        writeList(row("Clipe"));
        RunningProgram program;
        startAndDownload(program);
        // Bytes written to it: the program has recorded it by then.
        ASSERT_TRUE(pollUntil([&] { return !partialFiles().isEmpty() && QFileInfo(partialFiles().first()).size() > 0; }));
        ASSERT_EQ(::kill(static_cast<pid_t>(program.process->processId()), SIGKILL), 0);
        ASSERT_TRUE(program.process->waitForFinished(patientMs()));
        ASSERT_EQ(partialFiles().size(), 1);
        left = partialFiles().first();
    }
    // Beside it, a file of the same kind the program never made.
    const QString stranger = QFileInfo(left).absolutePath() + QStringLiteral("/Clipe.flv.1234abcd.part");
    {
        QFile f(stranger);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("do usuário\n");
    }

    RunningProgram again;
    ASSERT_TRUE(again.start(home.path())) << again.process->standardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_EQ(bytesOf(stranger), QByteArray("do usuário\n"));
    ASSERT_TRUE(again.close());
}

// The running children of a process, by their ids (ended ones, not yet
// reaped, are none).
QList<pid_t> childrenOf(pid_t parent)
{
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        // "pid (name) state ppid ...": the name may hold anything but ends at the last ')'.
        const QByteArray stat = bytesOf(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> after = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after[0] != "Z" && after[1].toInt() == parent)
            found << pid;
    }
    return found;
}

// Whether any of the processes still runs (a zombie does not).
bool anyRunning(const QList<pid_t>& pids)
{
    for (const pid_t pid : pids) {
        const QByteArray stat = bytesOf(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> after = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (!after.isEmpty() && after[0] != "Z" && after[0] != "X" && !stat.startsWith("<none>"))
            return true;
    }
    return false;
}

// Rows converted after the download, with a converter that works in real
// time on its input played over and over, so a run is caught while it
// converts, and a converter left running would not end by itself.
class ProgramConversions : public ProgramFiles {
protected:
    void SetUp() override
    {
        ProgramFiles::SetUp();
        clip = testing_support::makeClip(home.path(), testing_support::ClipKind::Flv, QStringLiteral("longo.flv"), {20});
        ASSERT_FALSE(clip.isEmpty());
        const QString real = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        ASSERT_FALSE(real.isEmpty());
        const QString bin = home.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(bin));
        QFile wrapper(bin + QStringLiteral("/ffmpeg"));
        ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
        wrapper.write("#!/bin/sh\nexec '" + QFile::encodeName(real) + "' -stream_loop -1 -re \"$@\"\n");
        wrapper.close();
        wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path = QStringLiteral("PATH=") + bin + QLatin1Char(':') + qEnvironmentVariable("PATH");
    }
    // A row of the video site converted to MP3 into the folder.
    QByteArray convertedRow(const QByteArray& title) const { return row(title).replace("Não Converter", "[Audio] MP3 128Kbps"); }
    // Starts the program on a row converting to `<title>.mp3`; once the
    // converter has written some of it, kills the program outright. The
    // converter's id, for the test to see it end.
    void killDuringTheConversion(const QByteArray& title, QList<pid_t>& converters)
    {
        VideoSite site(clip);
        writeList(convertedRow(title));
        RunningProgram program;
        program.environment << path;
        startAndDownload(program);
        const pid_t pid = static_cast<pid_t>(program.process->processId());
        // Bytes converted, under whatever name the output has while it is written.
        const auto written = [&] {
            for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
                if (f.fileName().contains(QString::fromUtf8(title)) && f.size() > 0)
                    return true;
            return false;
        };
        ASSERT_TRUE(pollUntil([&] { return written() && !childrenOf(pid).isEmpty(); })) << inFolder();
        converters = childrenOf(pid);
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        ASSERT_TRUE(program.process->waitForFinished(patientMs()));
    }

    QString path;
};

// A kill -9 during a conversion, and a file the user then puts at the
// result's name, written over in place or deleted and made anew: the next
// start leaves it as the user made it, and what the killed run was writing
// is gone.
TEST_F(ProgramConversions, AFileTheUserPutsAtTheResultsNameAfterAKillIsKeptAtTheNextStart)
{
    const QByteArray mine = "o arquivo do usuário";
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "written over in place" : "deleted and made anew");
        const QByteArray title = inPlace ? "Local" : "Novo";
        const QString result = folder + QString::fromUtf8(title) + QStringLiteral(".mp3");
        QList<pid_t> converters;
        killDuringTheConversion(title, converters);
        ASSERT_TRUE(pollUntil([&] { return !anyRunning(converters); })) << "the converter still runs";
        {
            QFile user(result);
            if (!inPlace)
                QFile::remove(result);
            ASSERT_TRUE(user.open(QIODevice::WriteOnly | QIODevice::Truncate));
            user.write(mine);
        }

        RunningProgram again;
        again.environment << path;
        ASSERT_TRUE(again.start(home.path())) << again.process->standardError().toStdString();
        EXPECT_EQ(bytesOf(result), mine);
        // Nothing of the killed run's conversion stays beside it.
        EXPECT_EQ(inFolder(), QFileInfo(result).fileName().toStdString());
        ASSERT_TRUE(again.close());
        QFile::remove(result);
    }
}

// Whatever the program started ends when the program is killed outright.
TEST_F(ProgramConversions, TheConverterEndsWithAProgramKilledOutright)
{
    QList<pid_t> converters;
    killDuringTheConversion("Morto", converters);
    ASSERT_FALSE(converters.isEmpty());
    EXPECT_TRUE(pollUntil([&] { return !anyRunning(converters); })) << "a child of the program still runs";
}

TEST_F(ProgramFiles, AFileMadeForARowThatLeftTheListIsNeitherMovedNorDeletedForAnother)
{
    const QString wedding = folder + QStringLiteral("Casamento.flv");
    {
        // Downloaded for its row, which then goes with "Limpar downloads concluídos".
        VideoSite site(clip);
        writeList(row("Casamento"));
        RunningProgram program;
        startAndDownload(program);
        ASSERT_TRUE(pollUntil([&] { return QFile::exists(wedding) && program.windows().size() > 1; }));
        ASSERT_TRUE(program.answerNextBox()) << "the run's report";
        ASSERT_FALSE(program.chooseFromListMenu(0, programtest::kLimparConcluidos).isEmpty());
        ASSERT_TRUE(program.answerNextBox()) << "Sim";
        ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();
    }
    ASSERT_TRUE(fieldsOf(list, "Casamento").isEmpty()) << bytesOf(list).constData();
    const QByteArray kept = bytesOf(wedding);
    ASSERT_EQ(kept, bytesOf(clip));

    // The list open now, from anywhere: its row, another one, names the file in its folder.
    writeList(QStringLiteral("N\thttp://vimeo.com/999\tOutro\tNão Converter\tvimeo.com\t100\t%1\t%2\t\tN\t\t\r\n").arg(folder, wedding).toUtf8());
    // Nothing leaves the machine: every connection goes to a closed port.
    RunningProgram program;
    program.environment << QStringLiteral("VIDLARK_CONNECT_TO=::127.0.0.1:9");
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    // "Mover para pasta...": refused, so no folder is asked for.
    ASSERT_FALSE(program.chooseFromListMenu(0, programtest::kMoverParaPasta).isEmpty());
    ASSERT_TRUE(program.answerNextBox());
    // "Reiniciar todos os downloads", "Sim"; the run that follows fails.
    ASSERT_FALSE(program.chooseFromListMenu(0, programtest::kReiniciarTodos).isEmpty());
    ASSERT_TRUE(program.answerNextBox()) << "Sim";
    program.closeBoxesUntilQuiet();
    ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();

    EXPECT_EQ(bytesOf(wedding), kept);
    int copies = 0;
    for (QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        copies += it.nextFileInfo().fileName().contains(QStringLiteral("Casamento")) ? 1 : 0;
    EXPECT_EQ(copies, 1);
    // The restart did run: the row was written back as not finished.
    const QList<QByteArray> fields = fieldsOf(list, "Outro");
    ASSERT_FALSE(fields.isEmpty()) << bytesOf(list).constData();
    EXPECT_EQ(fields[5], "0");
}

TEST_F(ProgramFiles, ARowHandedOverWithTheIdentityOfARowInTheListOwnsNoneOfItsFiles)
{
    const QString party = folder + QStringLiteral("Festa.flv");
    writeList(row("Festa"));
    ASSERT_NO_FATAL_FAILURE(downloadInto(party));
    const QList<QByteArray> festa = fieldsOf(list, "Festa");
    ASSERT_GT(festa.size(), 12) << bytesOf(list).constData();
    const QByteArray kept = bytesOf(party);
    ASSERT_EQ(kept, bytesOf(clip));

    // A second copy hands over a row with Festa's address, file and identity.
    QList<QByteArray> newcomer = festa;
    newcomer[2] = "Intrusa";
    const QString other = home.filePath(QStringLiteral("outra.Tb"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(newcomer.join('\t') + "\r\n");
    }
    // Nothing leaves the machine: every connection goes to a closed port.
    RunningProgram program;
    program.environment << QStringLiteral("VIDLARK_CONNECT_TO=::127.0.0.1:9");
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    RunningProgram second;
    ASSERT_TRUE(second.launch(home.path(), {other}));
    ASSERT_TRUE(second.endsWithin()) << second.process->standardError().toStdString();
    ASSERT_TRUE(pollUntil(
        [&] {
            program.closeBoxes();
            return !fieldsOf(list, "Intrusa").isEmpty();
        }))
        << bytesOf(list).constData();
    // "Reiniciar o download do arquivo selecionado" on the newcomer, "Sim".
    ASSERT_FALSE(program.chooseFromListMenu(1, programtest::kReiniciarSelecionado).isEmpty());
    ASSERT_TRUE(program.answerNextBox()) << "Sim";
    program.closeBoxesUntilQuiet();
    ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();

    EXPECT_EQ(bytesOf(party), kept) << "Festa's file";
    const QList<QByteArray> after = fieldsOf(list, "Festa"), intruder = fieldsOf(list, "Intrusa");
    ASSERT_GT(after.size(), 12) << bytesOf(list).constData();
    EXPECT_EQ(after[5], "100");
    EXPECT_EQ(after[12], festa[12]) << "Festa keeps its identity";
    ASSERT_FALSE(intruder.isEmpty()) << bytesOf(list).constData();
    EXPECT_NE(intruder.value(12), festa[12]) << "the newcomer's was replaced";
}

// The file's inode; 0 when it cannot be read.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// "Reiniciar o download do arquivo selecionado" on the second of two
// finished rows while a second copy hands its list over, read in under the
// command's question, then under the list's menu: the read ends with the
// first row selected, and the restart acts on the second row all the same.
// The first row's file keeps its bytes and its inode.
TEST_F(ProgramFiles, ARestartActsOnItsRowWhenAListHandedOverComesInUnderItsQuestionOrTheMenu)
{
    const QString first = folder + QStringLiteral("Primeira.flv"), second = folder + QStringLiteral("Segunda.flv");
    writeList(row("Primeira", 1) + row("Segunda", 2));
    ASSERT_NO_FATAL_FAILURE(downloadInto(second));
    const QByteArray kept = bytesOf(first);
    const ino_t inode = inodeOf(first);
    ASSERT_EQ(kept, bytesOf(clip));
    ASSERT_EQ(bytesOf(second), bytesOf(clip));

    // Nothing leaves the machine: every connection goes to a closed port.
    RunningProgram program;
    program.environment << QStringLiteral("VIDLARK_CONNECT_TO=::127.0.0.1:9");
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    // A second copy hands over a list of one row, and the first copy has read it in.
    const auto handOver = [&](const QByteArray& title) {
        const QString other = home.filePath(QString::fromUtf8(title) + QStringLiteral(".Tb"));
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(row(title, 7));
        f.close();
        RunningProgram copy;
        ASSERT_TRUE(copy.launch(home.path(), {other}));
        ASSERT_TRUE(copy.endsWithin()) << copy.process->standardError().toStdString();
        ASSERT_TRUE(pollUntil([&] { return !fieldsOf(list, title).isEmpty(); })) << bytesOf(list).constData();
    };
    for (const bool underTheMenu : {false, true}) {
        SCOPED_TRACE(underTheMenu ? "under the menu" : "under the question");
        QString menu;
        if (underTheMenu) {
            const QRect place = program.openListMenu(1, &menu);
            ASSERT_FALSE(place.isEmpty());
            ASSERT_NO_FATAL_FAILURE(handOver("Entregue no menu"));
            RunningProgram::chooseInListMenu(place, programtest::kReiniciarSelecionado);
        } else {
            menu = program.chooseFromListMenu(1, programtest::kReiniciarSelecionado);
            ASSERT_FALSE(menu.isEmpty());
        }
        const QString question = program.nextBox(testDeadline(), {menu});
        ASSERT_FALSE(question.isEmpty());
        if (!underTheMenu) {
            ASSERT_NO_FATAL_FAILURE(handOver("Entregue na pergunta"));
        }
        // "Sim"; the run that follows fails.
        program.pressEnter(question);
        ASSERT_TRUE(pollUntil([&] { return !program.windows().contains(question); }));
        program.closeBoxesUntilQuiet();

        EXPECT_EQ(bytesOf(first), kept) << "the first row's file";
        EXPECT_EQ(inodeOf(first), inode);
        EXPECT_FALSE(QFile::exists(second)) << "the second row's file, restarted";
        const QList<QByteArray> firstRow = fieldsOf(list, "Primeira"), secondRow = fieldsOf(list, "Segunda");
        ASSERT_FALSE(firstRow.isEmpty() || secondRow.isEmpty()) << bytesOf(list).constData();
        EXPECT_EQ(firstRow[5], "100");
        EXPECT_EQ(secondRow[5], "0");
    }
    ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();
    EXPECT_EQ(bytesOf(first), kept);
}

// Two finished rows whose files share a name, in two folders. "Copiar para
// pasta..." of one runs the loop while it copies (slowed); "Mover para
// pasta..." of the other into the same folder, chosen meanwhile, is
// refused with the busy box and asks for no folder. The copy then ends
// whole under the file's name, or SIGTERM stops it and nothing of it
// stays: the other file stays at its source either way, and no hidden
// partial file is left.
TEST_F(ProgramFiles, AMoveIntoTheFolderOfACopyUnderWayIsRefusedAndNoFileIsLost)
{
    // B: the clip as it is, into a folder of its own.
    const QString otherFolder = home.filePath(QStringLiteral("Outra")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    const QString fileB = otherFolder + QStringLiteral("Clipe.flv"), fileA = folder + QStringLiteral("Clipe.flv");
    writeList(QByteArray(row("Clipe", 2)).replace(QFile::encodeName(folder), QFile::encodeName(otherFolder)));
    ASSERT_NO_FATAL_FAILURE(downloadInto(fileB));
    const QByteArray bytesB = bytesOf(fileB);
    ASSERT_EQ(bytesB, bytesOf(clip));
    // A: the clip grown, under the same name, in the row after B's.
    constexpr qint64 kSize = 3 << 20;
    growClip(kSize);
    writeList(bytesOf(list) + row("Clipe"));
    ASSERT_NO_FATAL_FAILURE(downloadInto(fileA));
    const QByteArray bytesA = bytesOf(fileA);
    ASSERT_EQ(bytesA.size(), kSize);

    // The folder picker opens on the default folder of the downloads: the
    // copies go there.
    const QString target = home.filePath(QStringLiteral("Documents/Meus vídeos")) + QLatin1Char('/');
    const auto inTarget = [&] { return QDir(target).entryList(QDir::Files | QDir::Hidden).join(u'|').toStdString(); };
    const auto copying = [&] { return !QDir(target).entryList({QStringLiteral(".Clipe.flv.*.part")}, QDir::Files | QDir::Hidden).isEmpty(); };
    // The file manager that shows a copied file is one that shows nothing.
    const QString bin = home.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile opener(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nexit 0\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    RunningProgram program;
    // A copy of A takes thirty seconds, far longer than the move's choice.
    program.environment << QStringLiteral("VIDLARK_COPY_RATE=%1").arg(kSize / 30)
                        << QStringLiteral("PATH=") + bin + QLatin1Char(':') + qEnvironmentVariable("PATH");
    ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "the copy stopped" : "the copy whole");
        // "Copiar para pasta..." of A, the picker's folder taken.
        const QString menuA = program.chooseFromListMenu(1, programtest::kCopiarParaPasta);
        ASSERT_FALSE(menuA.isEmpty());
        const QString picker = program.nextBox(testDeadline(), {menuA});
        ASSERT_EQ(testing_support::windowName(picker), QStringLiteral("Para onde você deseja copiar este arquivo?"));
        program.pressEnter(picker);
        ASSERT_TRUE(pollUntil(copying)) << inTarget();

        // "Mover para pasta..." of B meanwhile: the busy box, titled as the
        // program's boxes, not the picker (taken as it comes, should it
        // come: the move goes on then).
        const QString menuB = program.chooseFromListMenu(0, programtest::kMoverParaPasta);
        ASSERT_FALSE(menuB.isEmpty());
        const QString box = program.nextBox(testDeadline(), {menuB, picker});
        ASSERT_FALSE(box.isEmpty());
        const QString boxName = testing_support::windowName(box);
        EXPECT_TRUE(boxName.contains(QStringLiteral("Downloader"))) << boxName.toStdString();
        program.pressEnter(box);
        ASSERT_TRUE(pollUntil([&] { return !program.windows().contains(box); }));
        ASSERT_TRUE(copying()) << "the copy ended before the move was chosen";

        if (stopped) {
            ASSERT_EQ(::kill(static_cast<pid_t>(program.process->processId()), SIGTERM), 0);
            // A close that waited for the copy would be ended by the signal
            // at its grace, or leave the copy whole in the folder.
            EXPECT_TRUE(program.endsWithin()) << "exit " << program.process->exitCode() << " signal " << program.process->exitSignal();
        } else {
            ASSERT_TRUE(pollUntil([&] { return !copying(); })) << inTarget();
            // The copy's report.
            program.closeBoxesUntilQuiet();
        }
        // Each file at its source, whole; in the folder A's copy under the
        // name, or nothing of it; no partial file anywhere.
        EXPECT_EQ(bytesOf(fileB), bytesB);
        EXPECT_EQ(bytesOf(fileA), bytesA);
        EXPECT_EQ(inTarget(), stopped ? "" : "Clipe.flv");
        if (!stopped) {
            EXPECT_EQ(bytesOf(target + QStringLiteral("Clipe.flv")), bytesA);
        }
        EXPECT_TRUE(partialFiles().isEmpty()) << partialFiles().join(u' ').toStdString();
        QFile::remove(target + QStringLiteral("Clipe.flv"));
    }
    // B's row still names its file where it was.
    const QList<QByteArray> rowB = fieldsOf(list, QFile::encodeName(otherFolder), 6);
    ASSERT_FALSE(rowB.isEmpty()) << bytesOf(list).constData();
    EXPECT_EQ(rowB[7], QFile::encodeName(fileB));
}

TEST_F(ProgramFiles, ALateYesToTheConversionsCancelKeepsTheFinishedFile)
{
    // The converter waits for the test's word before it converts: the
    // cancel question is up before the conversion ends.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty());
    const QString bin = home.filePath(QStringLiteral("bin"));
    const QString started = home.filePath(QStringLiteral("convertendo")), go = home.filePath(QStringLiteral("pode"));
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile script(bin + QStringLiteral("/ffmpeg"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n: > '%1'\nwhile [ ! -e '%2' ]; do sleep 0.05; done\nexec '%3' \"$@\"\n").arg(started, go, ffmpeg).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    testing_support::ScopedEnv path("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    VideoSite site(clip);
    writeList(QByteArray(row("Clipe")).replace("\tNão Converter\t", "\t[Audio] MP3 192Kbps\t"));
    const QString converted = folder + QStringLiteral("Clipe.mp3");

    RunningProgram program;
    startAndDownload(program);
    ASSERT_TRUE(pollUntil([&] { return QFile::exists(started); })) << program.process->standardError().toStdString();
    // "Cancelar" on the ribbon: its question.
    const QStringList before = program.windows();
    ASSERT_TRUE(program.clickInMain(kCancelarX, kBaixarY));
    QString question;
    ASSERT_TRUE(pollUntil(
        [&] {
            for (const QString& window : program.windows())
                if (!before.contains(window) && !testing_support::windowGeometry(window).isEmpty())
                    question = window;
            return !question.isEmpty();
        }));
    // The conversion ends under it, its file recorded as the row's.
    {
        QFile word(go);
        ASSERT_TRUE(word.open(QIODevice::WriteOnly));
    }
    const auto finishedOnDisk = [&] {
        const QList<QByteArray> fields = fieldsOf(list, "Clipe");
        return fields.size() > 7 && fields[5] == "100" && fields[7] == QFile::encodeName(converted);
    };
    ASSERT_TRUE(pollUntil(finishedOnDisk)) << bytesOf(list).constData();
    const QByteArray whole = bytesOf(converted);
    ASSERT_GT(whole.size(), 1000);
    // The run's report came over it, and is closed first.
    QString report;
    ASSERT_TRUE(pollUntil(
        [&] {
            for (const QString& window : program.windows())
                if (window != question && !RunningProgram::isMain(window))
                    report = window;
            return !report.isEmpty();
        }));
    program.pressEnter(report);
    ASSERT_TRUE(pollUntil([&] { return !program.windows().contains(report); }));
    // "Sim", then the program closed: the file and its row stay as they were.
    program.pressEnter(question);
    ASSERT_TRUE(pollUntil([&] { return !program.windows().contains(question); }));
    ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();
    EXPECT_EQ(bytesOf(converted), whole);
    EXPECT_TRUE(finishedOnDisk()) << bytesOf(list).constData();
}

// Titles whose partial files' names were once cut inside a character: a
// Cyrillic title of 117 bytes and "x" with sixty "ã". Each download ends
// with the file in its folder under the full name, the site's bytes, and
// nothing hidden beside it.
TEST_F(ProgramFiles, DownloadsOfLongTitlesEndUnderTheirFullNames)
{
    const QString titles[] = {QStringLiteral("10 Прогулка по ночному городу под дождём, полная версия с музыкой"),
                              QStringLiteral("x") + QString(60, QChar(0xE3))};
    ASSERT_EQ(titles[0].toUtf8().size(), 117);
    writeList(row(titles[0].toUtf8(), 1) + row(titles[1].toUtf8(), 2));
    const auto fileOf = [&](const QString& title) { return folder + title + QStringLiteral(".flv"); };
    VideoSite site(clip);
    RunningProgram program;
    startAndDownload(program);
    ASSERT_TRUE(pollUntil([&] { return QFile::exists(fileOf(titles[0])) && QFile::exists(fileOf(titles[1])) && program.windows().size() > 1; }))
        << inFolder();
    ASSERT_TRUE(program.answerNextBox()) << "the run's report";
    ASSERT_TRUE(program.close()) << program.process->standardError().toStdString();
    for (const QString& title : titles)
        EXPECT_EQ(bytesOf(fileOf(title)), bytesOf(clip)) << title.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << inFolder();
    EXPECT_TRUE(partialFiles().isEmpty()) << partialFiles().join(u' ').toStdString();
}

} // namespace
