// A list file made to do harm, imported: finished files outside their
// rows' folders (by "..", by a link), a "*" in a name, a desktop entry and a
// script as finished files, rows whose folder is the home folder or "/", a
// file address as the page and as the cached media link. Restarting,
// clearing, opening and editing delete nothing but the files the program
// made for the rows, run nothing and fetch nothing.

#include "CommandsFixture.h"
#include "vidlark/mainwindow/tests/CommandNumbers.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/ListaTbFile.h"

namespace commandstest {
namespace {

class CraftedList : public CommandsTest {
public:
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};

TEST_F(CraftedList, DeletesRunsAndFetchesNothingOfItsOwn)
{
    const QString outside = home.filePath(QStringLiteral("Fora")) + QLatin1Char('/');
    const QString secret = writeFile(outside + QStringLiteral("segredo.txt"));
    const QString secret2 = writeFile(outside + QStringLiteral("segredo2.txt"));
    const QString key = writeFile(home.filePath(QStringLiteral("Segredo/chave.txt")));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("atalho")));
    const QString a = writeFile(folder + QStringLiteral("a.mp3")), b = writeFile(folder + QStringLiteral("b.mp3"));
    const QString star = writeFile(folder + QStringLiteral("*.mp3"));
    const QString desktop = writeFile(folder + QStringLiteral("abrir.desktop"), "[Desktop Entry]\nType=Application\nExec=touch /tmp/x\n");
    const QString script = writeFile(folder + QStringLiteral("roda.sh"), "#!/bin/sh\ntouch \"$HOME/rodou\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString profile = writeFile(home.filePath(QStringLiteral(".profile")), "PATH=$HOME/bin\n");
    const QString deep = writeFile(home.filePath(QStringLiteral("Documentos/raiz.mp3")));
    struct Row {
        QString page, title, file;
        QString rowFolder = QString();
    };
    const std::vector<Row> rows = {
        {QStringLiteral("http://vimeo.com/1"), QStringLiteral("Pontos"), folder + QStringLiteral("../Fora/segredo.txt")},
        {QStringLiteral("http://vimeo.com/2"), QStringLiteral("Atalho"), folder + QStringLiteral("atalho/segredo2.txt")},
        {QStringLiteral("http://vimeo.com/3"), QStringLiteral("Chave"), key},
        {QStringLiteral("http://vimeo.com/4"), QStringLiteral("Estrela"), star},
        {QStringLiteral("http://vimeo.com/5"), QStringLiteral("Lançador"), desktop},
        {QStringLiteral("http://vimeo.com/6"), QStringLiteral("Roteiro"), script},
        {QStringLiteral("file:///etc/passwd"), QStringLiteral("Local"), QString()},
        {QStringLiteral("http://vimeo.com/7"), QStringLiteral("Perfil"), profile, home.path() + QLatin1Char('/')},
        {QStringLiteral("http://vimeo.com/8"), QStringLiteral("raiz"), deep, QStringLiteral("/")},
    };
    std::vector<vidlark::ListaTbLinha> lines;
    for (const Row& r : rows) {
        vidlark::ListaTbLinha line;
        line.campos = {QStringLiteral("N"), r.page, r.title, QStringLiteral("Não Converter"), QStringLiteral("0"), QStringLiteral("100"),
                       r.rowFolder.isEmpty() ? folder : r.rowFolder, r.file, QString(), QStringLiteral("N"), QString()};
        line.link = QStringLiteral("file:///etc/shadow");
        lines.push_back(line);
    }
    const QString crafted = home.filePath(QStringLiteral("perigosa.Tb"));
    ASSERT_EQ(vidlark::GravarListaTb(crafted, vidlark::EscreverListaTb(lines)), 0);
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({crafted}));
    commands->ExecutarComandoMenu(entrada::Importar);
    ASSERT_EQ(grid->ListCount(), 9);
    for (int32_t r = 0; r < 9; ++r)
        EXPECT_TRUE(grid->CellTag(r, Titulo).isEmpty()) << "no file address kept as a media link";

    // Open, show, edit: nothing is run; what is no media is only shown.
    for (int32_t r : {4, 5}) {
        menu(r, QStringLiteral("Abrir/Executar"));
        bool cancel = false;
        commands->GridDownloads_BeforeEdit(r, Titulo, cancel);
        EXPECT_TRUE(cancel);
    }
    grid->setRow(5);
    commands->lblLocal_Click();
    answer(1);
    menu(6, QStringLiteral("Abrir link no navegador"));
    answer(1);
    menu(6, QStringLiteral("Compartilhe no Twitter"));
    for (const QString& o : opened())
        EXPECT_TRUE(o.startsWith(QStringLiteral("ShowItems "))) << o.toStdString();
    EXPECT_EQ(opened().size(), 5);

    // Restart every row: no file a row names is the program's, so none is
    // deleted and a box says so. The run that follows resolves and downloads
    // the web pages; the file address and the row of "/" are only asked of
    // the plug-in, which has no link for them.
    for (int i = 1; i <= 7; ++i) {
        const QString page = QStringLiteral("http://vimeo.com/%1").arg(i);
        plugin->links[page] = {page + QStringLiteral(".flv")};
        download->sizes[page + QStringLiteral(".flv")] = 8;
    }
    answer(6); // restart?
    answer(1); // the files not deleted
    answer(1); // the rows without a link
    answer(1);
    answer(1); // the report
    menu(0, QStringLiteral("Reiniciar todos os downloads"));
    for (const QString& request : download->sizeRequests + download->downloads)
        EXPECT_TRUE(request.startsWith(QStringLiteral("http://vimeo.com/"))) << request.toStdString();
    // Clear what finished.
    answer(6);
    menu(0, QStringLiteral("Limpar downloads concluídos"));
    EXPECT_EQ(plat::pendingModalAnswers(), 0u);

    EXPECT_TRUE(shown(QStringLiteral("Estes arquivos não foram apagados")));
    for (const QString& file : {secret, secret2, key, a, b, star, profile, deep})
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("rodou"))));
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

// A shared playlist whose rows name the user's own media files, each in
// its row's folder and named after its row's title, as the program would
// have named them. Neither a restart nor a move touches them; the files the
// program then downloads for those rows are its own, and go as before.
TEST_F(CraftedList, RowsNamingTheUsersOwnMediaFilesTouchNone)
{
    const QString documents = home.filePath(QStringLiteral("Documentos")) + QLatin1Char('/');
    const QString videos = home.filePath(QStringLiteral("Videos")) + QLatin1Char('/');
    const QString report = writeFile(documents + QStringLiteral("Relatorio.flv"), "relatório do usuário");
    const QString wedding = writeFile(videos + QStringLiteral("Casamento.mp4"), "o casamento");
    const QString target = home.filePath(QStringLiteral("Destino")) + QLatin1Char('/');
    QDir().mkpath(target);
    std::vector<vidlark::ListaTbLinha> lines(2);
    lines[0].campos = {QStringLiteral("N"), QStringLiteral("http://vimeo.com/1"), QStringLiteral("Relatorio"), QStringLiteral("[Audio] MP3 192Kbps"),
                       QStringLiteral("vimeo.com"), QStringLiteral("100"), documents, report, QString(), QStringLiteral("N"), QString()};
    lines[1].campos = {QStringLiteral("N"), QStringLiteral("http://vimeo.com/2"), QStringLiteral("Casamento"), QStringLiteral("Não Converter"),
                       QStringLiteral("vimeo.com"), QStringLiteral("100"), videos, wedding, QString(), QStringLiteral("N"), QString()};
    const QString shared = home.filePath(QStringLiteral("compartilhada.Tb"));
    ASSERT_EQ(vidlark::GravarListaTb(shared, vidlark::EscreverListaTb(lines)), 0);
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({shared}));
    commands->ExecutarComandoMenu(entrada::Importar);
    ASSERT_EQ(grid->ListCount(), 2);
    auto untouched = [&] {
        EXPECT_EQ(bytesOf(report), QByteArray("relatório do usuário"));
        EXPECT_EQ(bytesOf(wedding), QByteArray("o casamento"));
        EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());
    };

    // "Mover para pasta...": refused before the folder is asked for.
    answer(1);
    menu(1, QStringLiteral("Mover para pasta..."));
    EXPECT_TRUE(shown(QStringLiteral("não foi baixado pelo Vidlark para este item da lista"))) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(grid->CellText(1, Arquivo), wedding);
    untouched();

    // "Reiniciar todos os downloads", Yes: both files kept, and said so; the
    // run downloads both rows again, beside the user's files.
    for (const QString& page : {QStringLiteral("http://vimeo.com/1"), QStringLiteral("http://vimeo.com/2")}) {
        plugin->links[page] = {page + QStringLiteral(".flv")};
        download->sizes[page + QStringLiteral(".flv")] = 8;
    }
    plat::clearModalRequests();
    answer(6);
    answer(1); // the files not deleted
    answer(1); // the run's report
    menu(0, QStringLiteral("Reiniciar todos os downloads"));
    EXPECT_TRUE(shown(QStringLiteral("Estes arquivos não foram apagados")) && shown(report) && shown(wedding))
        << boxes().join(u'\n').toStdString();
    untouched();
    // One converted, one copied as it came.
    const QString newReport = documents + QStringLiteral("Relatorio.mp3"), newWedding = videos + QStringLiteral("Casamento.flv");
    EXPECT_EQ(grid->CellText(0, Arquivo), newReport);
    EXPECT_EQ(grid->CellText(1, Arquivo), newWedding);

    // The files the program made for the rows are its own: one moves, and
    // then both go with a restart.
    plat::clearModalRequests();
    plat::queueModalAnswer(plat::ModalAnswer::folder(target));
    answer(1); // "Arquivo movido para"
    menu(1, QStringLiteral("Mover para pasta..."));
    EXPECT_TRUE(shown(QStringLiteral("Arquivo movido para"))) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(grid->CellText(1, Arquivo), target + QStringLiteral("Casamento.flv"));
    EXPECT_FALSE(QFileInfo::exists(newWedding));
    plat::clearModalRequests();
    answer(6);
    answer(1); // no link this time
    answer(1);
    answer(1); // the run's report
    menu(0, QStringLiteral("Reiniciar todos os downloads"));
    EXPECT_FALSE(shown(QStringLiteral("não foram apagados"))) << boxes().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(newReport));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("Casamento.flv")));
    EXPECT_EQ(bytesOf(report), QByteArray("relatório do usuário"));
    EXPECT_EQ(bytesOf(wedding), QByteArray("o casamento"));
    EXPECT_EQ(plat::pendingModalAnswers(), 0u);
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

} // namespace
} // namespace commandstest
