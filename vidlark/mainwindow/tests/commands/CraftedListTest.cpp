// A list file made to do harm, imported: finished files outside their
// rows' folders (by "..", by a link), a "*" in a name, a desktop entry and a
// script as finished files, rows whose folder is the home folder or "/", a
// file address as the page and as the cached media link. Restarting,
// clearing, opening and editing delete nothing but the files the program
// made for the rows, run nothing and fetch nothing. And lines made to strain
// the reader: a stray byte of an older list in any field, read through
// every road a list comes in by, and rows at the longest line it takes,
// downloaded and moved.

#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "platform/runtime/Windows1252.h"
#include "vidlark/mainwindow/tests/CommandNumbers.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/ListaTbFile.h"
#include "vidlark/mainwindow/MainWindowLifecycle.h"

namespace commandstest {
namespace {

class CraftedList : public CommandsTest {
public:
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // The fields joined as a line of the file.
    static QByteArray line(const std::vector<QByteArray>& fields) { return fields.empty() ? QByteArray() : fields.front() + tail(fields); }
    static QByteArray tail(const std::vector<QByteArray>& fields)
    {
        QByteArray out;
        for (size_t i = 1; i < fields.size(); ++i)
            out += '\t' + fields[i];
        return out + "\r\n";
    }
    // The list the program starts on, from the command line as a start
    // takes it; empty for the default list.
    void start(const QString& list = QString())
    {
        grid->Clear();
        vidlark::AbrirListaInicial(*core, list);
    }
    // What the close writes.
    void close() { core->ExportarTb(core->CaminhoLista); }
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

// A field that is UTF-8 reads as UTF-8 whatever the other bytes of its
// line: a line of an older list's byte (a Latin-1 no-break space) in one
// field, each field in turn (those the row keeps, those it drops: the check
// mark, the status's text, an identity that is none, a 14th field), read by
// each road a list comes in by. Every field the row keeps reads as it was,
// the one with the stray byte in Windows-1252; and the save that follows
// writes each of them back byte for byte.
TEST_F(CraftedList, AStrayByteInOneFieldChangesNoOtherThroughAnyRoad)
{
    const std::vector<QByteArray> base{"N",
                                       "http://v.tv/v\xC3\xAD" "deo?t=a\xC3\xA7\xC3\xA3o",
                                       "Festa da fam\xC3\xAD" "lia",
                                       "N\xC3\xA3o Converter",
                                       "v\xC3\xAD" "deos.tv",
                                       "0",
                                       "/tmp/V\xC3\xAD" "deos/",
                                       "/tmp/V\xC3\xAD" "deos/Festa da fam\xC3\xAD" "lia.mp4",
                                       "",
                                       "N",
                                       "c\xC3\xB3" "digo",
                                       "http://m.test/fam\xC3\xAD" "lia.flv",
                                       "0123456789abcdef"};
    // What the row holds of each field it keeps: the address, the columns
    // (but the status), the cached link, the identity.
    auto held = [this](int field) {
        return field == 1 ? grid->RowTag(0) : field == 11 ? grid->CellTag(0, Titulo) : field == 12 ? vidlark::IdentidadeDaLinha(core->grid(), 0)
                                                                                                    : grid->CellText(0, field - 2);
    };
    const QString padrao = core->ports().defaultListPath;
    const QString dada = home.filePath(QStringLiteral("dada.Tb"));
    struct Road {
        const char* name;
        std::function<QString()> read; // the road, then its save; the file it wrote
    };
    const Road roads[] = {
        {"a start on the default list, and the close", [&] {
             writeFile(padrao, bytesOf(dada));
             start();
             close();
             return padrao;
         }},
        {"a list on the command line, and the close", [&] {
             answer(1); // the list is no default one
             start(dada);
             close();
             return dada;
         }},
        {"a list a second copy hands over", [&] {
             start();
             vidlark::ImportarListaDeOutraCopia(*core, dada);
             core->GravarPendentesAgora();
             return padrao;
         }},
        {"the list menu's import", [&] {
             start();
             plat::queueModalAnswer(plat::ModalAnswer::openFiles({dada}));
             commands->ExecutarComandoMenu(entrada::Importar);
             core->GravarPendentesAgora();
             return padrao;
         }},
    };
    for (const Road& road : roads) {
        for (int stray = 0; stray <= 13; ++stray) {
            SCOPED_TRACE(std::string(road.name) + ", the stray byte in field " + std::to_string(stray));
            std::vector<QByteArray> fields = base;
            if (stray == 13)
                fields.push_back("\xA0");
            else
                fields[static_cast<size_t>(stray)].insert(std::max<qsizetype>(0, fields[static_cast<size_t>(stray)].size() - 1), '\xA0');
            QFile::remove(padrao);
            writeFile(dada, line(fields));
            plat::clearModalRequests();
            const QString written = road.read();
            ASSERT_EQ(grid->ListCount(), 1) << boxes().join(u'\n').toStdString();
            EXPECT_FALSE(shown(QStringLiteral("não puderam ser lidas")));
            // The line as it comes back: the kept fields as they came, the
            // dropped ones as the program writes them.
            std::vector<QByteArray> back = fields;
            back[0] = "N";
            back[5] = "0";
            if (stray >= 12)
                back.resize(stray == 12 ? 12 : 13);
            for (const int field : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}) {
                const QByteArray bytes = field < static_cast<int>(back.size()) ? back[static_cast<size_t>(field)] : QByteArray();
                EXPECT_EQ(held(field), field == stray ? plat::fromWindows1252(bytes) : QString::fromUtf8(bytes)) << "field " << field;
            }
            EXPECT_EQ(bytesOf(written), line(back));
        }
    }
}

// A row's line never outgrows what the reader takes: a row at the longest
// line a start takes, in UTF-8 or in an older list's Windows-1252 (as long
// as the reader once took, and at its own bound), downloaded (its file and
// identity added) and moved into a folder of the longest the system
// takes, is in the list after the next start. A line just past the bound
// is skipped, and said, from the first start; an address too long is not
// added.
TEST_F(CraftedList, ARowAtTheLongestLineStaysThroughItsDownloadAndAMove)
{
    QString target = home.filePath(QStringLiteral("Destino")) + QLatin1Char('/');
    while (target.size() < 3700)
        target += QString(250, u'd') + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(target));
    const QString list = home.filePath(QStringLiteral("longa.Tb"));
    const QString media = QStringLiteral("http://media.test/1.flv");
    download->scripts[media] = [](const QString& destino) { return FakeDownload::writeFile(destino, 10); };
    // A line of `bytes` bytes (its line break apart), the padding in its
    // address; in Windows-1252, every text field is.
    auto longLine = [&](bool older, qsizetype bytes) {
        const QByteArray head = "N\thttp://v.tv/?p=";
        const QByteArray rest = older ? tail({"", "Festa da fam\xEDlia", "N\xE3o Converter", "v.tv", "0", plat::toWindows1252(folder), "", "", "N", "", ""})
                                      : tail({"", "Festa da fam\xC3\xADlia", "N\xC3\xA3o Converter", "v.tv", "0", folder.toUtf8(), "", "", "N", "", ""});
        return head + QByteArray(bytes + 2 - head.size() - rest.size(), older ? '\xE9' : 'p') + rest;
    };
    auto taken = [&](const QByteArray& bytes) {
        writeFile(list, bytes);
        answer(1);
        start(list);
        return grid->ListCount() == 1;
    };
    struct Encoding {
        const char* name;
        bool older;
        qsizetype boundOnce; // the longest line the reader once took
    };
    for (const Encoding& e : {Encoding{"UTF-8", false, 64 * 1024}, Encoding{"Windows-1252", true, 64 * 1024 / 3}}) {
        SCOPED_TRACE(e.name);
        // The longest line a start takes now.
        qsizetype in = e.boundOnce + 100, out = vidlark::kMaiorLinhaListaTb + 1;
        ASSERT_TRUE(taken(longLine(e.older, in))) << "every line once taken is taken";
        ASSERT_FALSE(taken(longLine(e.older, out)));
        while (out - in > 1) {
            const qsizetype mid = (in + out) / 2;
            (taken(longLine(e.older, mid)) ? in : out) = mid;
        }
        for (const qsizetype bytes : {e.boundOnce - 100, e.boundOnce, e.boundOnce + 100, in - 100, in}) {
            SCOPED_TRACE(bytes);
            const QByteArray bytesBefore = longLine(e.older, bytes);
            ASSERT_TRUE(taken(bytesBefore));
            const QString page = grid->RowTag(0);
            plugin->links[page] = {media};
            plat::clearModalRequests();
            answer(1); // the end of the run
            core->BaixarArquivos();
            const QString done = folder + QStringLiteral("Festa da família.flv");
            ASSERT_EQ(grid->CellText(0, Arquivo), done) << boxes().join(u'\n').toStdString();
            plat::queueModalAnswer(plat::ModalAnswer::folder(target));
            answer(1); // "Arquivo movido para"
            menu(0, QStringLiteral("Mover para pasta..."));
            ASSERT_EQ(grid->CellText(0, Arquivo), target + QStringLiteral("Festa da família.flv")) << boxes().join(u'\n').toStdString();
            close();
            plat::clearModalRequests();
            answer(1);
            start(list);
            EXPECT_FALSE(shown(QStringLiteral("não puderam ser lidas"))) << boxes().join(u'\n').toStdString();
            ASSERT_EQ(grid->ListCount(), 1);
            EXPECT_EQ(grid->RowTag(0), page);
            EXPECT_EQ(grid->CellText(0, Pasta), target);
            EXPECT_EQ(grid->CellText(0, Arquivo), target + QStringLiteral("Festa da família.flv"));
            EXPECT_EQ(grid->CellText(0, Status), QStringLiteral("100%"));
            QFile::remove(target + QStringLiteral("Festa da família.flv"));
        }
        // Past the bound: skipped and said at the first start, the file as it was.
        for (const qsizetype bytes : {in + 1, in + 100}) {
            SCOPED_TRACE(bytes);
            plat::clearModalRequests();
            EXPECT_FALSE(taken(longLine(e.older, bytes)));
            EXPECT_TRUE(shown(QStringLiteral("1 linha(s) do arquivo"))) << boxes().join(u'\n').toStdString();
            EXPECT_EQ(bytesOf(list), longLine(e.older, bytes));
        }
    }

    // An address a line could not hold is refused at the add.
    start();
    plat::clearModalRequests();
    answer(1);
    form->AddLink(QStringLiteral("http://v.tv/?p=") + QString(vidlark::kMaiorLinhaListaTb, u'p'), QStringLiteral("Longa"),
                  QStringLiteral("Não Converter"), folder, QStringLiteral("N"), QString(), false);
    EXPECT_EQ(grid->ListCount(), 0);
    EXPECT_TRUE(shown(QStringLiteral("caracteres demais"))) << boxes().join(u'\n').toStdString();
}

} // namespace
} // namespace commandstest
