// Copy and move of a finished row's file from the list's menu and the file
// panel: the copy bar while it runs, the row following a moved file, a
// source written meanwhile kept, a source whose metadata alone changed
// taken as it is, and the refusals (the same file by another path, no
// room, the replace question, a failed copy, a cancelled picker, a copy
// under way).

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "CommandsFixture.h"
#include "platform/forms/Label.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/engines/tests/CutNames.h"
#include "vidlark/mainwindow/EngineAdapters.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/MainWindowLifecycle.h"

namespace commandstest {
namespace {

class CopyMove : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        row = addFinishedClip();
        source = grid->CellText(row, Arquivo);
        target = targetFolder();
        copier->during = [this] {
            barShownDuringCopy = form->ProgressCopyMove()->Visible();
            copyingDuringCopy = core->Copiando;
        };
    }

public:
    QString source, target;
    int32_t row = -1;
    bool barShownDuringCopy = false, copyingDuringCopy = false;
};

TEST_F(CopyMove, CopyAndMoveToAnotherFolder)
{
    // Copy: the file in both places, the row as it was, the folder kept.
    plat::queueModalAnswer(plat::ModalAnswer::folder(target));
    answer(1); // "Arquivo copiado para", closing by itself
    menu(row, QStringLiteral("Copiar para pasta..."));
    const QString copied = target + QStringLiteral("Clipe.mp3");
    EXPECT_TRUE(QFileInfo::exists(copied));
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_EQ(grid->CellText(row, Arquivo), source);
    EXPECT_TRUE(barShownDuringCopy && copyingDuringCopy) << "the copy bar while it runs";
    EXPECT_FALSE(form->ProgressCopyMove()->Visible());
    EXPECT_FALSE(core->Copiando);
    EXPECT_EQ(vidlark::CarregarPropriedade(4).toString(), target);
    EXPECT_TRUE(shown(QStringLiteral("Arquivo copiado para ") + copied));
    EXPECT_EQ(opened(), QStringList{QStringLiteral("ShowItems ") + copied});

    // Move: the row follows the file, and the list file says so.
    QFile::remove(copied);
    const QString other = home.filePath(QStringLiteral("Outro")) + QLatin1Char('/');
    QDir().mkpath(other);
    plat::queueModalAnswer(plat::ModalAnswer::folder(other));
    answer(1);
    menu(row, QStringLiteral("Mover para pasta..."));
    const QString moved = other + QStringLiteral("Clipe.mp3");
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(QFileInfo(moved).size(), 4096);
    EXPECT_EQ(grid->CellText(row, Pasta), other);
    EXPECT_EQ(grid->CellText(row, Arquivo), moved);
    EXPECT_TRUE(form->control<vellumark::USLabel>(QStringLiteral("lblLocal"))->Caption().contains(QStringLiteral("Outro")));
    core->GravarPendentesAgora();
    EXPECT_TRUE(readFile(core->CaminhoLista).contains(moved));
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

// Another program writes the source while a copy or a move reads it: a new
// version saved over it (written anew, then renamed over it), bytes
// appended, or the file rewritten in place with its size and modification
// time put back (as a tag editor keeping the file's time does). The copy
// would hold old and new bytes: nothing is placed, the source stays as
// that program left it, the row as it was, and the box says why.
TEST_F(CopyMove, ASourceWrittenDuringTheCopyLeavesNothingPlaced)
{
    const QByteArray whole(4096, 'm');
    struct Case {
        const char* name;
        std::function<void()> write;
        QByteArray left;
    };
    const auto sameSizeAndTime = [&] {
        const QFileInfo before(source);
        const QDateTime modified = before.lastModified();
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(100);
        f.write("TAG");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        f.close();
        ASSERT_EQ(QFileInfo(source).lastModified(), modified);
    };
    QByteArray tagged = whole;
    tagged.replace(100, 3, "TAG");
    const Case cases[] = {
        {"a new version saved over it",
         [&] {
             const QString made = writeFile(source + QStringLiteral(".novo"), "versão nova");
             ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(source).constData()), 0);
         },
         "versão nova"},
        {"appended to",
         [&] {
             QFile f(source);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("mais");
         },
         whole + "mais"},
        {"rewritten with its size and time put back", sameSizeAndTime, tagged},
    };
    const QString copy = target + QStringLiteral("Clipe.mp3");
    for (const bool move : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(move ? "move, " : "copy, ") + c.name);
            QFile::remove(copy);
            grid->setCellText(row, Pasta, folder);
            grid->setCellText(row, Arquivo, source);
            finishedFile(row, source, whole);
            plat::clearModalRequests();
            copier->during = c.write;
            plat::queueModalAnswer(plat::ModalAnswer::folder(target));
            answer(1);
            menu(row, move ? QStringLiteral("Mover para pasta...") : QStringLiteral("Copiar para pasta..."));
            QFile left(source);
            ASSERT_TRUE(left.open(QIODevice::ReadOnly));
            EXPECT_EQ(left.readAll(), c.left);
            EXPECT_FALSE(vidlark::NomeOcupado(copy)) << "a copy of old and new bytes was placed";
            EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList()) << "something left";
            EXPECT_EQ(grid->CellText(row, Arquivo), source);
            EXPECT_EQ(grid->CellText(row, Pasta), folder);
            EXPECT_TRUE(shown(QStringLiteral("foi alterado durante a cópia e por isso não foi ")
                              + (move ? QStringLiteral("movido") : QStringLiteral("copiado"))))
                << boxes().join(u'\n').toStdString();
            EXPECT_FALSE(shown(QStringLiteral("Arquivo movido para")) || shown(QStringLiteral("Arquivo copiado para")));
        }
    }
    copier->during = nullptr;
}

enum class Command { Copy, Move, Restart };

// A change made to the file: 0, or the error that refused it.
using Make = int (*)(const QString& file, const QString& home);

int doneOrError(bool done)
{
    return done ? 0 : errno;
}

int hardLink(const QString& file, const QString& home)
{
    const QString backup = home + QStringLiteral("/Cópias/Clipe.mp3");
    QDir().mkpath(QFileInfo(backup).absolutePath());
    QFile::remove(backup);
    return doneOrError(::link(QFile::encodeName(file).constData(), QFile::encodeName(backup).constData()) == 0);
}

int modeChanged(const QString& file, const QString&)
{
    return doneOrError(::chmod(QFile::encodeName(file).constData(), 0600) == 0);
}

int extendedAttribute(const QString& file, const QString&)
{
    return doneOrError(::setxattr(QFile::encodeName(file).constData(), "user.vidlark.teste", "1", 1, 0) == 0);
}

int accessTime(const QString& file, const QString&)
{
    const timespec times[2] = {{1000000000, 0}, {0, UTIME_OMIT}};
    return doneOrError(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0);
}

// One byte rewritten in place, its size and both its times put back.
int byteRewritten(const QString& file, const QString&)
{
    const QByteArray at = QFile::encodeName(file);
    struct stat before {};
    if (::stat(at.constData(), &before) != 0)
        return errno;
    const int fd = ::open(at.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const bool written = ::pwrite(fd, "X", 1, 100) == 1;
    const int error = errno;
    ::close(fd);
    if (!written)
        return error;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return doneOrError(::utimensat(AT_FDCWD, at.constData(), times, 0) == 0);
}

// A finished row's file changed by someone else, before a command or while
// its copy runs: its metadata alone (a hard link, as backup and snapshot
// tools make; its mode; an extended attribute; its access time), or one of
// its bytes rewritten with its size and both its times put back. A copy, a
// move and a restart take the file as the program's as long as its bytes
// are the ones it made, and its record stays; a file whose bytes changed is
// refused, left as it is, and no longer vouched for.
TEST_F(CopyMove, AChangeOfMetadataAloneNeitherRefusesNorForgetsChangedBytesAreRefused)
{
    // Larger than a file read without running the loop: each reading of its
    // bytes lets the loop run, as a video's does.
    const QByteArray made(vidlark::kReadHere + 4096, 'm');
    QByteArray rewritten = made;
    rewritten[100] = 'X';
    struct Change {
        const char* name;
        Make make;
        bool bytes; // the bytes changed
    };
    const Change changes[] = {
        {"a hard link made", hardLink, false},
        {"its mode changed", modeChanged, false},
        {"an extended attribute set", extendedAttribute, false},
        {"its access time set", accessTime, false},
        {"a byte rewritten, its size and times put back", byteRewritten, true},
    };
    struct When {
        const char* name;
        Command command;
        bool duringTheCopy;
    };
    const When whens[] = {
        {"copy", Command::Copy, false},
        {"move", Command::Move, false},
        {"restart", Command::Restart, false},
        {"copy, changed while it runs", Command::Copy, true},
        {"move, changed while it runs", Command::Move, true},
    };
    // No run of the queue after a restart: the row keeps its restart.
    plugin->busy = true;
    const vidlark::FileOwner owner = vidlark::DonoDaLinha(*core, row);
    std::vector<std::string> refused;
    const QString copy = target + QStringLiteral("Clipe.mp3");
    for (const Change& change : changes) {
        for (const When& when : whens) {
            const std::string name = std::string(change.name) + ", " + when.name;
            SCOPED_TRACE(name);
            // The row finished, its file as the program made it.
            QFile::remove(copy);
            QFile::remove(source);
            grid->setCellText(row, Pasta, folder);
            grid->setCellText(row, Arquivo, source);
            grid->setCellText(row, Status, QStringLiteral("100%"));
            finishedFile(row, source, made);
            plat::clearModalAnswers();
            plat::clearModalRequests();
            int refusal = 0;
            if (when.duringTheCopy)
                copier->during = [&] { refusal = change.make(source, home.path()); };
            else
                refusal = change.make(source, home.path());
            if (when.command == Command::Restart) {
                answer(6);
                answer(1); // the file kept, when it is
                menu(row, QStringLiteral("Reiniciar o download do arquivo selecionado"));
            } else {
                plat::queueModalAnswer(plat::ModalAnswer::folder(target));
                answer(1); // the report
                menu(row, when.command == Command::Copy ? QStringLiteral("Copiar para pasta...") : QStringLiteral("Mover para pasta..."));
            }
            copier->during = nullptr;
            if (refusal != 0) {
                ASSERT_EQ(refusal, ENOTSUP) << "the change could not be made";
                refused.push_back(name);
                continue;
            }
            // The refusal the command gives, when it refuses.
            const QString why = QString::fromUtf8(when.command == Command::Restart ? "Estes arquivos não foram apagados"
                                                  : when.duringTheCopy             ? "foi alterado durante a cópia"
                                                                                   : "não foi baixado pelo Vidlark para este item da lista");
            const QString box = boxes().join(u'\n');
            EXPECT_EQ(box.contains(why), change.bytes) << box.toStdString();
            if (change.bytes) {
                EXPECT_EQ(readFile(source).toUtf8(), rewritten) << "the changed file was not left as it is";
                EXPECT_FALSE(vidlark::NomeOcupado(copy));
                EXPECT_EQ(grid->CellText(row, Arquivo), source);
                EXPECT_FALSE(vidlark::FinishedFiles::holds(source, owner));
                continue;
            }
            switch (when.command) {
            case Command::Copy:
                EXPECT_EQ(readFile(copy).toUtf8(), made);
                EXPECT_EQ(readFile(source).toUtf8(), made);
                EXPECT_TRUE(vidlark::FinishedFiles::holds(source, owner)) << "the record was lost";
                break;
            case Command::Move:
                EXPECT_EQ(readFile(copy).toUtf8(), made);
                EXPECT_FALSE(vidlark::NomeOcupado(source));
                EXPECT_EQ(grid->CellText(row, Arquivo), copy);
                EXPECT_TRUE(vidlark::FinishedFiles::holds(copy, owner)) << "the moved file is not the row's";
                break;
            case Command::Restart:
                EXPECT_FALSE(vidlark::NomeOcupado(source)) << "the row's own file was kept";
                EXPECT_EQ(grid->CellText(row, Status), QStringLiteral("0%"));
                break;
            }
        }
    }
    copier->during = nullptr;
    if (!refused.empty())
        GTEST_SKIP() << "the file system refuses extended attributes: " << refused.size() << " cases not tried";
}

// "Copiar para pasta..." of a large file runs the loop; inside it a command
// on another row whose file has the same name: "Mover para pasta..." or
// "Copiar para pasta..." into the same folder, or the row's restart, which
// deletes its file; then the copy ends whole, or stopped. No file is lost:
// the command is refused with the busy message while the copy runs, and
// the copy neither replaces nor removes a file it did not write.
TEST_F(CopyMove, ACommandInsideARunningCopyLosesNoFile)
{
    copier->real = std::make_shared<vidlark::CopyFileCopier>();
    const QByteArray large(200000, 'a');
    finishedFile(row, source, large);
    const QString otherFolder = home.filePath(QStringLiteral("Outra")) + QLatin1Char('/');
    const QString otherFile = otherFolder + QStringLiteral("Clipe.mp3");
    const int32_t other = addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Clipe"), QStringLiteral("100%"), otherFile);
    grid->setCellText(other, Pasta, otherFolder);
    finishedFile(other, otherFile, QByteArray("de B"));
    const QString refused = QString::fromUtf16(vidlark::kCopiandoArquivo).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
    struct Nested {
        const char* entry;
        bool picksFolder; // else it asks Sim/Não first
    };
    const Nested nested[] = {
        {"Mover para pasta...", true}, {"Copiar para pasta...", true}, {"Reiniciar o download do arquivo selecionado", false}};
    for (const Nested& n : nested) {
        for (const bool stopped : {false, true}) {
            SCOPED_TRACE(std::string(n.entry) + (stopped ? ", the copy stopped" : ", the copy whole"));
            plat::clearModalRequests();
            bool first = true;
            copier->during = [&] {
                if (!std::exchange(first, false))
                    return;
                plat::PostTask([&] {
                    if (n.picksFolder) {
                        plat::queueModalAnswer(plat::ModalAnswer::folder(target));
                        answer(1);
                    } else {
                        answer(6);
                    }
                    menu(other, QString::fromUtf8(n.entry));
                    plat::clearModalAnswers();
                    if (stopped)
                        copier->Cancelar();
                    answer(1); // the copy's own report
                });
            };
            plat::queueModalAnswer(plat::ModalAnswer::folder(target));
            menu(row, QStringLiteral("Copiar para pasta..."));
            EXPECT_TRUE(shown(refused)) << boxes().join(u'\n').toStdString();
            // The other row's file is where its row says, whole.
            EXPECT_EQ(grid->CellText(other, Arquivo), otherFile);
            EXPECT_EQ(readFile(otherFile).left(8), QStringLiteral("de B"));
            // The copy: whole under a name of its own, or nothing of it.
            int copies = 0;
            for (const QFileInfo& f : QDir(target).entryInfoList(QDir::Files | QDir::Hidden)) {
                copies += f.size() == large.size() ? 1 : 0;
                EXPECT_FALSE(f.fileName().endsWith(QStringLiteral(".part"))) << f.fileName().toStdString();
            }
            EXPECT_EQ(copies, stopped ? 0 : 1);
            EXPECT_EQ(QFileInfo(source).size(), large.size());
            for (const QFileInfo& f : QDir(target).entryInfoList(QDir::Files | QDir::Hidden))
                QFile::remove(f.filePath());
        }
    }
    copier->during = nullptr;
}

// A copy of a row's download into its folder (the queue's finishing step)
// starts and ends inside a user's copy; then the session ends: the user's
// copy, still under way, stops too, and leaves nothing behind.
TEST_F(CopyMove, ASessionsEndStopsACopyAfterANestedOneEnded)
{
    copier->real = std::make_shared<vidlark::CopyFileCopier>();
    finishedFile(row, source, QByteArray(200000, 'a'));
    const int32_t finishing = addRow(QStringLiteral("http://vimeo.com/3"), QStringLiteral("Baixado"));
    grid->setCellText(finishing, Formato, QStringLiteral("Não Converter"));
    const QString work = writeFile(core->ArquivoTemporario(grid->RowTag(finishing)), QByteArray(20, 'w'));
    download->tamanho = 20;
    bool first = true;
    int32_t countedInside = 0;
    copier->during = [&] {
        if (!std::exchange(first, false))
            return;
        plat::PostTask([&] {
            countedInside = core->Copiando;
            core->ProcessarDownloadConcluido(finishing, work);
            vidlark::EncerrarSessao(*core);
        });
    };
    plat::queueModalAnswer(plat::ModalAnswer::folder(target));
    answer(1); // the copy's own report
    menu(row, QStringLiteral("Copiar para pasta..."));
    EXPECT_EQ(countedInside, 1);
    EXPECT_EQ(readFile(grid->CellText(finishing, Arquivo)).size(), 20) << "the nested copy ended whole";
    EXPECT_TRUE(QDir(target).entryList(QDir::Files | QDir::Hidden).isEmpty()) << QDir(target).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    EXPECT_EQ(core->Copiando, 0);
    copier->during = nullptr;
}

TEST_F(CopyMove, Refusals)
{
    // The source's folder by a link: another text, the same file.
    const QString link = home.filePath(QStringLiteral("Atalho"));
    ASSERT_TRUE(QFile::link(folder, link));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString folder;          // picked ("" cancels)
        std::vector<int> answers; // boxes answered in turn
        const char* message;      // part of the last box shown, "" none
    };
    const QString existing = target + QStringLiteral("Clipe.mp3");
    const Case cases[] = {
        {"the picker cancelled", [] {}, QString(), {}, ""},
        {"the same file by another path", [] {}, link + QLatin1Char('/'), {1}, "mesmo diretório de origem"},
        {"no room", [this] { copier->livre = 10; }, target, {1}, "Não há espaço suficiente"},
        {"an existing file kept", [&] { writeFile(existing, "antigo"); }, target, {7}, ""},
        {"a failed copy", [this] { copier->falhar = true; }, target, {1}, "Erro ao mover o arquivo"},
        {"the file gone", [this] { QFile::rename(source, source + QStringLiteral(".x")); }, target, {1}, "ainda não foi baixado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::clearModalRequests();
        vidlark::SalvarPropriedade(4, QStringLiteral("antes"));
        c.arrange();
        if (QFileInfo::exists(source))
            plat::queueModalAnswer(c.folder.isEmpty() ? plat::ModalAnswer::cancel(plat::ModalKind::Folder) : plat::ModalAnswer::folder(c.folder));
        for (int a : c.answers)
            answer(a);
        // The file panel's "Mover para" (the menu greys the entry without a file).
        grid->setRow(row);
        commands->lblOpcao_Click(2);
        EXPECT_EQ(plat::pendingModalAnswers(), 0u);
        if (*c.message) {
            EXPECT_TRUE(shown(QString::fromUtf8(c.message))) << boxes().join(u'\n').toStdString();
        }
        // The source and the row stay; nothing new in the target.
        if (QFileInfo::exists(source + QStringLiteral(".x")))
            QFile::rename(source + QStringLiteral(".x"), source);
        EXPECT_TRUE(QFileInfo::exists(source));
        EXPECT_EQ(grid->CellText(row, Arquivo), source);
        EXPECT_FALSE(QFileInfo::exists(existing) && QFileInfo(existing).size() == 4096);
        copier->livre = 1e12;
        copier->falhar = false;
        QFile::remove(existing);
    }
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

// A file at the copy's name is replaced when the user says so, once the
// copy is whole and only while it is still the file the user was asked
// about; whatever happens under the question or to the copy, no file is lost.
TEST_F(CopyMove, AnExistingFileReplacedWhenTheUserSaysSo)
{
    copier->real = std::make_shared<vidlark::CopyFileCopier>();
    const QString existing = target + QStringLiteral("Clipe.mp3");
    const QString numbered = target + QStringLiteral("Clipe(1).mp3");
    enum class Meanwhile { Nothing, ACopyStarts, TheUserWritesTheFileAnew, TheCopyFails };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
        const char* atTheName; // what the name holds afterwards
        bool numberedCopy; // the copy kept beside it, at the next free name
    };
    const Case cases[] = {
        {"nothing under the question", Meanwhile::Nothing, "copy", false},
        {"a copy starts under the question", Meanwhile::ACopyStarts, "antigo", false},
        {"the user writes the file anew under the question", Meanwhile::TheUserWritesTheFileAnew, "novo", true},
        {"the copy fails", Meanwhile::TheCopyFails, "antigo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(existing, "antigo");
        plat::clearModalRequests();
        plat::ModalAnswer replace = plat::ModalAnswer::messageBox(6);
        replace.whileShown = [&] {
            if (c.meanwhile == Meanwhile::ACopyStarts)
                ++core->Copiando;
            if (c.meanwhile == Meanwhile::TheUserWritesTheFileAnew) {
                QFile::remove(existing);
                writeFile(existing, "novo");
            }
        };
        // The copy fails: its source is out of the way while it runs.
        const QString aside = source + QStringLiteral(".fora");
        copier->during = [&] {
            if (c.meanwhile == Meanwhile::TheCopyFails)
                QFile::rename(source, aside);
        };
        // The file panel's "Copiar para".
        grid->setRow(row);
        plat::queueModalAnswer(plat::ModalAnswer::folder(target));
        plat::queueModalAnswer(replace);
        answer(1);
        answer(1);
        commands->lblOpcao_Click(1);
        plat::clearModalAnswers();
        if (c.meanwhile == Meanwhile::ACopyStarts)
            --core->Copiando;
        if (c.meanwhile == Meanwhile::TheCopyFails)
            QFile::rename(aside, source);
        EXPECT_TRUE(shown(QStringLiteral("Deseja substituí-lo?")));
        const QString held = readFile(existing);
        EXPECT_EQ(held.size() == 4096 ? QStringLiteral("copy") : held, QString::fromUtf8(c.atTheName));
        EXPECT_EQ(QFileInfo(numbered).size(), c.numberedCopy ? 4096 : 0);
        EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), c.numberedCopy ? 2 : 1);
        EXPECT_EQ(QFileInfo(source).size(), 4096);
        for (const QFileInfo& f : QDir(target).entryInfoList(QDir::Files | QDir::Hidden))
            QFile::remove(f.filePath());
    }
    copier->during = nullptr;
}

TEST_F(CopyMove, OnlyTheRowsOwnFileMovesAndOnlyToAFolderTheListCanKeep)
{
    const QString letter = writeFile(home.filePath(QStringLiteral("Documentos/carta.odt")));
    const QString identity = vidlark::IdentidadeDaLinha(core->grid(), row);
    const QString tabbed = target + QStringLiteral("a\tb/");
    QDir().mkpath(tabbed);
    struct Case {
        const char* name;
        std::function<void()> arrange, restore;
        QString picked; // "" when no picker opens
        const char* message;
    };
    const Case cases[] = {
        {"a file the row names but the program did not make", [&] { grid->setCellText(row, Arquivo, letter); },
         [&] { grid->setCellText(row, Arquivo, source); }, QString(), "não foi baixado pelo Vidlark para este item da lista"},
        // As a list naming the file would give it: another row's identity or address.
        {"the row's file asked for by another identity",
         [&] { vidlark::DefinirIdentidadeDaLinha(core->grid(), row, QStringLiteral("0000000000000001")); },
         [&] { vidlark::DefinirIdentidadeDaLinha(core->grid(), row, identity); }, QString(), "não foi baixado pelo Vidlark para este item da lista"},
        {"the row's file asked for by another address", [&] { grid->setRowTag(row, QStringLiteral("http://vimeo.com/999")); },
         [&] { grid->setRowTag(row, QStringLiteral("http://vimeo.com/1")); }, QString(), "não foi baixado pelo Vidlark para este item da lista"},
        {"a link in place of the row's file",
         [&] {
             QFile::rename(source, source + QStringLiteral(".x"));
             QFile::link(letter, source);
         },
         [&] {
             QFile::remove(source);
             QFile::rename(source + QStringLiteral(".x"), source);
             // Renamed away and back, the file has changed (its change
             // time): recorded again, as the program left it.
             ASSERT_TRUE(vidlark::FinishedFiles::record(source, vidlark::DonoDaLinha(*core, row)));
         },
         QString(), "não foi baixado pelo Vidlark para este item da lista"},
        {"a folder holding a TAB", [] {}, [] {}, tabbed, "contém uma tabulação ou uma quebra de linha"},
        {"a folder holding a line break", [&] { QDir().mkpath(target + QStringLiteral("a\nb")); }, [] {}, target + QStringLiteral("a\nb"),
         "contém uma tabulação ou uma quebra de linha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::clearModalRequests();
        vidlark::SalvarPropriedade(4, home.path());
        c.arrange();
        if (!c.picked.isEmpty())
            plat::queueModalAnswer(plat::ModalAnswer::folder(c.picked));
        answer(1);
        menu(row, QStringLiteral("Mover para pasta..."));
        EXPECT_EQ(plat::pendingModalAnswers(), 0u);
        EXPECT_TRUE(shown(QString::fromUtf8(c.message))) << boxes().join(u'\n').toStdString();
        c.restore();
        EXPECT_EQ(QFileInfo(source).size(), 4096);
        EXPECT_TRUE(QFileInfo::exists(letter));
        EXPECT_EQ(grid->CellText(row, Arquivo), source);
        EXPECT_EQ(grid->CellText(row, Pasta), folder);
        EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(QDir(tabbed).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(vidlark::CarregarPropriedade(4).toString(), home.path()) << "the add dialog does not propose it";
    }

    // The folder of a row not yet downloaded, changed to one holding a TAB.
    const int32_t waiting = addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Esperando"));
    plat::clearModalRequests();
    plat::queueModalAnswer(plat::ModalAnswer::folder(tabbed));
    answer(1);
    menu(waiting, QStringLiteral("Alterar local do arquivo"));
    EXPECT_TRUE(shown(QStringLiteral("contém uma tabulação ou uma quebra de linha")));
    EXPECT_EQ(grid->CellText(waiting, Pasta), folder);
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

// Names whose hidden partial file cannot hold them whole, copied and moved
// by the list's menu with the real copier: while the copy runs, the
// partial file is made, and recorded, under the start of the name cut
// between characters; then the file stands at the full name with the
// source's bytes (a moved row follows it), or, when the name was taken
// meanwhile, at its "(1)" fitted to the name's limit; and nothing hidden
// stays beside it or the source, whether the copy ends so or is cancelled.
TEST_F(CopyMove, ANameCutForItsPartialFileEndsWholeAtTheFullName)
{
    enum class End { Whole, Cancelled, NameTaken };
    copier->real = std::make_shared<vidlark::CopyFileCopier>();
    const cutnames::RecordHooked record;
    // More than one block: the copy runs the loop once its partial file is made.
    const QByteArray bytes = QByteArray(64000, 'm') + "fim";
    for (const cutnames::CutName& name : cutnames::namesToCut(cutnames::roomFor(""), ".mp3")) {
        const QString file = QString::fromUtf8(name.name);
        std::vector<End> ends{End::Whole, End::Cancelled};
        if (name.name.size() + 3 > NAME_MAX)
            ends.push_back(End::NameTaken);
        for (const bool move : {false, true}) {
            for (const End end : ends) {
                SCOPED_TRACE((name.what + (move ? QStringLiteral(", moved") : QStringLiteral(", copied")) + QStringLiteral(", end %1").arg(int(end)))
                                 .toStdString());
                const QString from = finishedFile(row, folder + file, bytes);
                grid->setCellText(row, Arquivo, from);
                grid->setCellText(row, Pasta, folder);
                QList<QByteArray> during, recordedDuring;
                copier->during = [&] {
                    plat::PostTask([&] {
                        during = cutnames::entriesOf(target);
                        recordedDuring = cutnames::recordedIn(target);
                        if (end == End::Cancelled)
                            copier->Cancelar();
                        if (end == End::NameTaken)
                            writeFile(target + file, "do usuário");
                    });
                };
                plat::queueModalAnswer(plat::ModalAnswer::folder(target));
                if (end != End::Cancelled)
                    answer(1); // "Arquivo copiado para", closing by itself
                menu(row, move ? QStringLiteral("Mover para pasta...") : QStringLiteral("Copiar para pasta..."));
                EXPECT_EQ(plat::pendingModalAnswers(), 0u);
                ASSERT_EQ(during.size(), 1);
                EXPECT_TRUE(cutnames::matches(cutnames::hiddenNameFor(name.name, ""), during[0])) << during[0].toHex().constData();
                EXPECT_EQ(recordedDuring, QList<QByteArray>{QFile::encodeName(target) + during[0] + " marked"});
                const cutnames::Placement p = cutnames::placementOf(name.name, ".mp3", end == End::NameTaken);
                EXPECT_EQ(cutnames::entriesOf(target), end == End::Cancelled ? QList<QByteArray>() : p.entries);
                const QString placed = target + QString::fromUtf8(p.placed);
                if (end != End::Cancelled) {
                    EXPECT_EQ(readFile(placed).toUtf8(), bytes);
                    EXPECT_EQ(readFile(target + file).toUtf8(), end == End::Whole ? bytes : QByteArray("do usuário"));
                }
                const bool moved = move && end != End::Cancelled;
                EXPECT_EQ(QFileInfo::exists(from), !moved);
                EXPECT_EQ(grid->CellText(row, Arquivo), moved ? placed : from);
                for (const QByteArray& left : cutnames::entriesOf(folder))
                    EXPECT_FALSE(left.startsWith('.')) << left.constData();
                EXPECT_TRUE(cutnames::recordedIn(target).isEmpty());
                for (const QByteArray& left : cutnames::entriesOf(target))
                    QFile::remove(target + QString::fromUtf8(left));
                QFile::remove(from);
            }
        }
    }
    copier->during = nullptr;
}

} // namespace
} // namespace commandstest
