/*
 * Exercises VL's file, folder, path, INI and disk-space helpers on real files in a temporary home
 * folder. The fixture offers path building and a quick way to create a file; tests set up their
 * own files, call VL and look at the disk or the returned value. INI files are also compared byte
 * by byte, read back by Python and written by two processes at once. The expected free space comes
 * from the system's stat program.
 */
#include "vellumark/util/VL.h"
#include "vellumark/util/tests/Printers.h"

#include "platform/runtime/Windows1252.h"
#include "testing/TempHome.h"
#include "testing/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using vellumark::VL;

namespace {

// GoogleTest builds a new fixture object for each test, so home and vl are not shared between
// tests, and names such as a.mp3 may be used again.
class VLFiles : public ::testing::Test {
protected:
    testing_support::TempHome home;
    VL vl;

    QString path(const QString& name) const { return home.filePath(name); }
    // Returns the full path, so the result can go straight to VL. The QFile closes when it leaves
    // scope, which puts the bytes in the file before the caller uses it. EXPECT is used because
    // ASSERT works only in functions that return void.
    QString write(const QString& name, const QByteArray& bytes = "x") const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes);
        return f.fileName();
    }
};

} // namespace

TEST_F(VLFiles, ExistenceWithWildcards)
{
    write(QStringLiteral("video.TXT"));
    write(QStringLiteral(".oculto"));
    write(QStringLiteral("semponto"));
    write(QStringLiteral("a[1].txt"));
    // A folder whose name looks like a text file shows that files and folders are told apart by
    // kind and not by name.
    QDir(home.path()).mkdir(QStringLiteral("pasta.txt"));

    EXPECT_FALSE(vl.VL_ArquivoExiste(QString()));
    EXPECT_FALSE(vl.VL_ArquivoExiste(QStringLiteral("   ")));
    EXPECT_TRUE(vl.VL_ArquivoExiste(path(QStringLiteral("video.TXT"))));
    EXPECT_TRUE(vl.VL_ArquivoExiste(path(QStringLiteral(".oculto"))));
    EXPECT_FALSE(vl.VL_ArquivoExiste(path(QStringLiteral("pasta.txt"))));
    // With true as the second argument only folders count; without it only files do. Each of the
    // two names is therefore found in one mode and not in the other.
    EXPECT_TRUE(vl.VL_ArquivoExiste(path(QStringLiteral("pasta.txt")), true));
    EXPECT_FALSE(vl.VL_ArquivoExiste(path(QStringLiteral("video.TXT")), true));

    // Matching ignores case, so *.txt finds video.TXT. Square brackets are plain characters: read
    // as a set, a[1].* would look for a1 and miss the file. p*.txt fits only the folder, which
    // does not count, and a wildcard in the folder part of a path is not expanded.
    const std::pair<const char*, bool> patterns[] = {
        {"*.txt", true},      {"VIDEO.*", true},   {"v?deo.txt", true}, {"*.mp3", false},
        {"*.*", true},        {"sem*", true},      {"a[1].*", true},    {"a1.txt", false},
        {"p*.txt", false},    {"*/video.TXT", false},
    };
    for (const auto& [pattern, exists] : patterns)
        EXPECT_EQ(vl.VL_ArquivoExiste(path(QString::fromLatin1(pattern))), exists) << pattern;
    // "*.*" also matches names without a dot.
    QFile::remove(path(QStringLiteral("video.TXT")));
    QFile::remove(path(QStringLiteral("a[1].txt")));
    QFile::remove(path(QStringLiteral(".oculto")));
    // Of the files only semponto is left, so a match here must come from a name without a dot. In
    // the next check *.txt fits nothing but the folder pasta.txt.
    EXPECT_TRUE(vl.VL_ArquivoExiste(path(QStringLiteral("*.*"))));
    EXPECT_FALSE(vl.VL_ArquivoExiste(path(QStringLiteral("*.txt"))));
}

TEST_F(VLFiles, Deleting)
{
    write(QStringLiteral("a.mp3"));
    write(QStringLiteral("b.MP3"));
    write(QStringLiteral("c.txt"));
    EXPECT_FALSE(vl.VL_ApagarArquivo(path(QStringLiteral("missing.mp3"))));
    // One call deletes all matches, whatever the case of the extension, and leaves other files in
    // the folder alone.
    EXPECT_TRUE(vl.VL_ApagarArquivo(path(QStringLiteral("*.mp3"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.mp3"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("b.MP3"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("c.txt"))));

    // A file whose name holds "*" is the only one deleted by that name.
    write(QStringLiteral("x*.mp3"));
    write(QStringLiteral("xyz.mp3"));
    EXPECT_TRUE(vl.VL_ApagarArquivo(path(QStringLiteral("x*.mp3"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x*.mp3"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("xyz.mp3"))));

    // A folder is not a file.
    QDir(home.path()).mkdir(QStringLiteral("d"));
    EXPECT_FALSE(vl.VL_ApagarArquivo(path(QStringLiteral("d"))));

    if (geteuid() != 0) { // root may delete anywhere
        QDir(home.path()).mkdir(QStringLiteral("locked"));
        write(QStringLiteral("locked/f.txt"));
        // Deleting a file needs write permission on its folder, not on the file, so the folder is
        // what gets locked. The permission is given back afterwards so that the temporary tree can
        // be removed.
        QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(vl.VL_ApagarArquivo(path(QStringLiteral("locked/f.txt"))));
        QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(VLFiles, Folders)
{
    EXPECT_TRUE(vl.VL_DiretorioExiste(home.path()));
    EXPECT_TRUE(vl.VL_DiretorioExiste(home.path() + QLatin1Char('/')));
    EXPECT_TRUE(vl.VL_DiretorioExiste(QString())); // the root
    EXPECT_FALSE(vl.VL_DiretorioExiste(path(QStringLiteral("nada"))));

    EXPECT_TRUE(vl.VL_CriarDiretorio(path(QStringLiteral("nova"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("nova"))).isDir());
    // A folder that is already there counts as success, so callers may ask for it again without
    // checking first.
    EXPECT_TRUE(vl.VL_CriarDiretorio(path(QStringLiteral("nova"))));
    // Only the last folder of the path is created; a missing parent makes the call fail.
    EXPECT_FALSE(vl.VL_CriarDiretorio(path(QStringLiteral("falta/nova"))));
    EXPECT_FALSE(vl.VL_CriarDiretorio(QString()));

    EXPECT_TRUE(vl.VL_DriveExiste(QStringLiteral("/")));
    // Any existing path is accepted as a drive here, not only a mount point such as the root.
    EXPECT_TRUE(vl.VL_DriveExiste(home.path()));
    EXPECT_FALSE(vl.VL_DriveExiste(path(QStringLiteral("nada"))));
    EXPECT_FALSE(vl.VL_DriveExiste(QString()));

    EXPECT_EQ(vl.VL_DiretorioUsuario(), qEnvironmentVariable("HOME"));
    EXPECT_TRUE(QFileInfo(vl.VL_DiretorioWindows()).isDir());
}

TEST_F(VLFiles, PathParts)
{
    EXPECT_EQ(vl.VL_ArquivoExtensao(QStringLiteral("/home/u/video.flv")), QStringLiteral(".flv"));
    EXPECT_EQ(vl.VL_ArquivoExtensao(QStringLiteral("arquivo.tar.gz")), QStringLiteral(".gz"));
    EXPECT_EQ(vl.VL_ArquivoExtensao(QStringLiteral("/home/u/video")), QString());
    // The dot belongs to a folder, so it must not be taken for the start of an extension. With two
    // dots in the name, as in arquivo.tar.gz, the last one counts.
    EXPECT_EQ(vl.VL_ArquivoExtensao(QStringLiteral("/home/my.dir/video")), QString());
    EXPECT_EQ(vl.VL_ArquivoExtensao(QString()), QString());

    EXPECT_EQ(vl.VL_ArquivoCaminho(QStringLiteral("/home/u/video.flv")), QStringLiteral("/home/u"));
    // A file directly under the root gives the same empty text as a name without a folder, so the
    // result alone does not tell the two apart.
    EXPECT_EQ(vl.VL_ArquivoCaminho(QStringLiteral("/video.flv")), QString());
    EXPECT_EQ(vl.VL_ArquivoCaminho(QStringLiteral("video.flv")), QString());
}

TEST_F(VLFiles, Comparing)
{
    QByteArray big(200000, 'a');
    const QString a = write(QStringLiteral("a.bin"), big);
    const QString b = write(QStringLiteral("b.bin"), big);
    // Changes only the last of 200000 bytes, so c.bin has the size of a.bin and a comparison that
    // stops early would call them equal.
    big[199999] = 'b';
    const QString c = write(QStringLiteral("c.bin"), big);
    // These 100 bytes are the start of a.bin, so the two files differ in length alone.
    const QString d = write(QStringLiteral("d.bin"), big.left(100));
    const QString e1 = write(QStringLiteral("e1.bin"), QByteArray());
    const QString e2 = write(QStringLiteral("e2.bin"), QByteArray());
    const QString hidden = write(QStringLiteral(".h.bin"), QByteArray(200000, 'a'));

    EXPECT_TRUE(vl.VL_CompararArquivos(a, b));
    EXPECT_FALSE(vl.VL_CompararArquivos(a, c));
    EXPECT_FALSE(vl.VL_CompararArquivos(a, d));
    EXPECT_TRUE(vl.VL_CompararArquivos(e1, e2));
    // The hidden file holds the same bytes as a.bin, yet the answer is false: a name with a
    // leading dot is treated as not found.
    EXPECT_FALSE(vl.VL_CompararArquivos(a, hidden));
    EXPECT_FALSE(vl.VL_CompararArquivos(a, path(QStringLiteral("missing"))));
    EXPECT_FALSE(vl.VL_CompararArquivos(home.path(), home.path()));
}

TEST_F(VLFiles, IniFiles)
{
    const QString ini = path(QStringLiteral("config.ini"));
    // A file that does not exist reads as an empty value, the same answer as for a missing section
    // or key below.
    EXPECT_EQ(vl.VL_INILer(ini, QStringLiteral("Geral"), QStringLiteral("Pasta")), QString());
    EXPECT_TRUE(vl.VL_INIGravar(ini, QStringLiteral("Geral"), QStringLiteral("Pasta"), QStringLiteral("/home/u/Vídeos")));
    EXPECT_TRUE(vl.VL_INIGravar(ini, QStringLiteral("Geral"), QStringLiteral("Tema"), QStringLiteral("2")));
    // The value holds an equals sign of its own, so the line must be split at the first one only.
    EXPECT_TRUE(vl.VL_INIGravar(ini, QStringLiteral("Outra"), QStringLiteral("Chave"), QStringLiteral("a = b")));
    // Section and key are matched without regard to case, so this replaces the 2 stored under Tema
    // and adds no second entry. The later reads and Python's output both expect 3.
    EXPECT_TRUE(vl.VL_INIGravar(ini, QStringLiteral("geral"), QStringLiteral("TEMA"), QStringLiteral("3")));
    const QString longValue(1000, QLatin1Char('z'));
    EXPECT_TRUE(vl.VL_INIGravar(ini, QStringLiteral("Outra"), QStringLiteral("Longa"), longValue));

    EXPECT_EQ(vl.VL_INILer(ini, QStringLiteral("GERAL"), QStringLiteral("pasta")), QStringLiteral("/home/u/Vídeos"));
    EXPECT_EQ(vl.VL_INILer(ini, QStringLiteral("Geral"), QStringLiteral("Tema")), QStringLiteral("3"));
    EXPECT_EQ(vl.VL_INILer(ini, QStringLiteral("Outra"), QStringLiteral("Chave")), QStringLiteral("a = b"));
    EXPECT_EQ(vl.VL_INILer(ini, QStringLiteral("Outra"), QStringLiteral("Longa")), longValue);
    EXPECT_EQ(vl.VL_INILer(ini, QStringLiteral("Outra"), QStringLiteral("Nada")), QString());
    EXPECT_EQ(vl.VL_INILer(ini, QStringLiteral("Nada"), QStringLiteral("Pasta")), QString());

    // A value with a line break cannot be written so that it reads back.
    EXPECT_FALSE(vl.VL_INIGravar(ini, QStringLiteral("Geral"), QStringLiteral("X"), QStringLiteral("a\n[Hack]\nb=c")));
    // Writing creates the file but not the folders above it.
    EXPECT_FALSE(vl.VL_INIGravar(path(QStringLiteral("no/such/folder.ini")), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")));
    // Neither waits for a writer nor reads a device without end.
    const QString fifo = path(QStringLiteral("pipe.ini"));
    // Opening a pipe for reading normally blocks until another process opens it for writing, so a
    // plain open would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(vl.VL_INILer(fifo, QStringLiteral("Geral"), QStringLiteral("Pasta")), QString());
    EXPECT_FALSE(vl.VL_INIGravar(fifo, QStringLiteral("Geral"), QStringLiteral("Pasta"), QStringLiteral("x")));
    EXPECT_EQ(vl.VL_INILer(QStringLiteral("/dev/zero"), QStringLiteral("Geral"), QStringLiteral("Pasta")), QString());

    // Python's INI reader reads the file the same way.
    QProcess py;
    // Python's parser puts keys in lower case but keeps the case of section names, so Geral must
    // still have its first spelling. It also rejects a repeated section or key, which would show
    // an update written as a second entry. Interpolation is off so that percent signs are left
    // alone.
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\n"
                             "c.read(sys.argv[1],encoding='utf-8')\nprint(c['Geral']['pasta']+'|'+c['Geral']['tema']+'|'+c['Outra']['chave'])"),
              ini});
    ASSERT_TRUE(py.waitForFinished(testing_support::patientMs()));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QStringLiteral("/home/u/Vídeos|3|a = b"));
}

TEST_F(VLFiles, IniFilesWrittenElsewhere)
{
    // Windows line ends, quotes, comments and the code page of older files.
    const QString ini = write(QStringLiteral("old.ini"),
                              plat::toWindows1252(QStringLiteral("; comentário\r\n[Seção]\r\n  Nome = \"Ação\" \r\nOutro=1\r\n\r\n[B]\r\nk=v\r\n")));
    // Blanks around the key and the value and the quotes around the value are not part of what is
    // read, so the line gives plain Ação.
    EXPECT_EQ(vl.VL_INILer(ini, QStringLiteral("seção"), QStringLiteral("nome")), QStringLiteral("Ação"));
    EXPECT_TRUE(vl.VL_INIGravar(ini, QStringLiteral("Seção"), QStringLiteral("Novo"), QStringLiteral("é")));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The new key goes after the last key of its section and before the blank line. The other
    // lines keep their comment, quotes, spacing and line ends, and é is written in the file's code
    // page.
    EXPECT_EQ(f.readAll(), plat::toWindows1252(QStringLiteral(
                               "; comentário\r\n[Seção]\r\n  Nome = \"Ação\" \r\nOutro=1\r\nNovo=é\r\n\r\n[B]\r\nk=v\r\n")));
}

// Text outside the code page turns a code-page file into UTF-8 with a
// byte-order mark; a file that has the mark keeps it. Keys that would read
// back as a comment or a section are refused and the file stays as it was.
TEST_F(VLFiles, IniTextOutsideTheCodePageAndKeysThatCannotBeRead)
{
    const QByteArray old = plat::toWindows1252(QStringLiteral("[Seção]\r\nNome=Ação\r\n"));
    const QString ini = write(QStringLiteral("cp.ini"), old);
    EXPECT_FALSE(vl.VL_INIGravar(ini, QStringLiteral("Seção"), QStringLiteral(";comentário"), QStringLiteral("x")));
    EXPECT_FALSE(vl.VL_INIGravar(ini, QStringLiteral("Seção"), QStringLiteral("[Outra]"), QStringLiteral("x")));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares the raw bytes, so even a refused write that only saved the file again in another
    // form would be noticed.
    EXPECT_EQ(f.readAll(), old);
    f.close();

    const QString wide = QStringLiteral("日本 Ωμέγα \U0001F600");
    EXPECT_TRUE(vl.VL_INIGravar(ini, QStringLiteral("Seção"), QStringLiteral("Largo"), wide));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file changes encoding at once: Seção and Ação, stored before as Windows-1252, must
    // now be UTF-8 as well, or the file would mix two encodings.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("[Seção]\r\nNome=Ação\r\nLargo=%1\r\n").arg(wide).toUtf8());
    f.close();
    EXPECT_EQ(vl.VL_INILer(ini, QStringLiteral("Seção"), QStringLiteral("Nome")), QStringLiteral("Ação"));
    EXPECT_EQ(vl.VL_INILer(ini, QStringLiteral("Seção"), QStringLiteral("Largo")), wide);

    // The mark stays through later writes.
    EXPECT_TRUE(vl.VL_INIGravar(ini, QStringLiteral("Seção"), QStringLiteral("Nome"), QStringLiteral("é")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF[Seção]\r\nNome=é\r\n"));
    f.close();
    EXPECT_EQ(vl.VL_INILer(ini, QStringLiteral("Seção"), QStringLiteral("Nome")), QStringLiteral("é"));
}

// Two processes writing one file at once: every key of both is in it.
TEST_F(VLFiles, IniWritersInTwoProcessesLoseNothing)
{
    const QString ini = path(QStringLiteral("shared.ini"));
    constexpr int keysEach = 200;
    pid_t children[2] = {-1, -1};
    for (int c = 0; c < 2; ++c) {
        // The child gets copies of ini and vl, so the two writers share nothing but the file on
        // disk, and a lock held only in memory would not keep them apart.
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        // The child leaves through _exit, because returning from the body would let it go on with
        // the remaining tests as a second test run. The write stands before "&& ok", so one
        // failure does not skip the later writes.
        if (children[c] == 0) {
            bool ok = true;
            for (int k = 0; k < keysEach; ++k)
                ok = vl.VL_INIGravar(ini, QStringLiteral("Geral"), QStringLiteral("p%1_%2").arg(c).arg(k), QString::number(k)) && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = -1;
        // Waiting for both children comes before the reading below, which would otherwise count
        // keys while writes are still going on.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int found = 0;
    // A lost key reads as an empty text and so never equals its number. With 200 keys from each
    // process the count must reach 400, which fails if one writer saves over what the other has
    // just added.
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < keysEach; ++k)
            found += vl.VL_INILer(ini, QStringLiteral("Geral"), QStringLiteral("p%1_%2").arg(c).arg(k)) == QString::number(k);
    EXPECT_EQ(found, 2 * keysEach);
}

TEST_F(VLFiles, FreeSpace)
{
    // The space free for a user (%a), not the free blocks (%f), which count
    // the blocks kept back for the administrator as well.
    QProcess stat;
    // The program prints the free block count and the block size, for example "1000 4096", and
    // their product, 4096000, is the space in bytes.
    stat.start(QStringLiteral("stat"), {QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("%a %S"), home.path()});
    ASSERT_TRUE(stat.waitForFinished(testing_support::patientMs()));
    const QStringList parts = QString::fromLatin1(stat.readAllStandardOutput()).split(QLatin1Char(' '));
    ASSERT_EQ(parts.size(), 2);
    const double expected = parts[0].toDouble() * parts[1].trimmed().toDouble();
    // Other programs may write to the disk between the two measurements, so a difference of up to
    // 64 MiB is accepted.
    EXPECT_NEAR(vl.VL_DiscoEspacoLivre(home.path()), expected, 64.0 * 1024 * 1024);
    EXPECT_NEAR(vl.VL_DiscoEspacoLivre(home.path() + QLatin1Char('/')), expected, 64.0 * 1024 * 1024);
    // A path that does not exist gives 0, the same answer as a full disk.
    EXPECT_EQ(vl.VL_DiscoEspacoLivre(path(QStringLiteral("nada/nada"))), 0.0);
}
