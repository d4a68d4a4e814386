// The list's context menu: the greying of its 32 entries from a table of
// states, the menu the grid's right button shows, each command on a row and
// on the list, and a command that finds the state changed since the menu
// was built.

#include <QDeadlineTimer>

#include "CommandsFixture.h"
#include "testing/LoopWait.h"
#include "platform/shell/Clipboard.h"
#include "vellumark/controls/label/USLabel.h"
#include "vidlark/mainwindow/ListMenu.h"
#include "vidlark/mainwindow/PreviewShare.h"
#include "vidlark/mainwindow/tests/CommandNumbers.h"

namespace commandstest {
namespace {

using vidlark::EstadoMenuLista;
using vidlark::Trabalho;

// The numbers of the entries offered (not greyed) in that state.
std::vector<int> offered(const EstadoMenuLista& e)
{
    // Entry numbers count from 1, so index 0 is entry 1. Greyed entries end in "|DESABILITADO" and
    // separators in "|SEPARADOR", so neither passes the suffix test. The result comes out
    // ascending, which lets callers compare it with a sorted list.
    std::vector<int> out;
    const QStringList entries = vidlark::EntradasMenuLista(e);
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].endsWith(QStringLiteral("|TEXTO")))
            out.push_back(i + 1);
    return out;
}

// Works on the state structure alone, with no window or grid: each state is filled by hand, turned
// into the 32 entry texts and reduced to the numbers offered.
TEST(ListMenuEntries, GreyingByState)
{
    // The other states are copies of this one with a few fields changed, so a difference from its
    // list of entries comes from those fields alone.
    EstadoMenuLista waiting; // a row not downloaded, nothing running
    waiting.linhaSelecionada = true;
    EstadoMenuLista youtube = waiting;
    youtube.videoSitePrincipal = true;
    EstadoMenuLista done = waiting; // finished, its file there
    done.arquivoExiste = true;
    done.status = 100;
    // Differs from the finished row only in its status. Both gain the entries that need a file,
    // but entry 13 stays offered at 40 and goes at 100.
    EstadoMenuLista fileEarly = waiting; // a file there below 100
    fileEarly.arquivoExiste = true;
    fileEarly.status = 40;
    EstadoMenuLista inProcess = waiting; // the queue's row, downloading
    inProcess.linhaEmProcesso = true;
    inProcess.trabalho = {Trabalho::Download};
    EstadoMenuLista otherBusy = waiting; // another row downloading
    otherBusy.trabalho = {Trabalho::Download};
    // Rows in error are set here as well, to show that a conversion outweighs them: entry 24,
    // offered for the same rows when nothing runs, stays out.
    EstadoMenuLista converting = waiting;
    converting.trabalho = {Trabalho::Conversao};
    converting.urlsInvalidas = true;
    EstadoMenuLista invalid = waiting;
    invalid.urlsInvalidas = true;
    // Three kinds of work at once, as in the last step of a download. The expected greying, 7 and
    // 25, is the same as for a plain copy.
    EstadoMenuLista finishing = waiting; // another row's download copied into its folder
    finishing.trabalho = {Trabalho::Finalizacao, Trabalho::CopiaParaPasta, Trabalho::Copia};
    EstadoMenuLista copying = waiting; // another row's file copied to a folder the user picked
    copying.trabalho = {Trabalho::Copia};
    EstadoMenuLista reading = waiting; // a list file read in
    reading.trabalho = {Trabalho::LeituraLista};
    EstadoMenuLista running = waiting; // a run of the queue waiting on a box
    running.trabalho = {Trabalho::Execucao};

    // What a waiting row offers, and the base the other lists are derived from. The numbers left
    // out are the eight separators and 1, 11, 12, 14, 15, 16 and 24, which need a further
    // condition.
    const std::vector<int> always{3, 4, 5, 7, 8, 9, 13, 18, 19, 21, 22, 25, 27, 29, 30, 31, 32};
    // Takes the base list by value, so it stays unchanged between cases. Additions land at the end
    // and must be sorted in, because vectors compare in order: for the finished row, 11, 12, 14,
    // 15 and 16 go in, 13 goes out, and the list reads 9, 11, 12, 14, 15, 16, 18.
    auto with = [&](std::vector<int> v, std::initializer_list<int> more, std::initializer_list<int> less) {
        v.insert(v.end(), more);
        std::erase_if(v, [&](int n) { return std::find(less.begin(), less.end(), n) != less.end(); });
        std::sort(v.begin(), v.end());
        return v;
    };
    struct Case {
        const char* name;
        EstadoMenuLista state;
        std::vector<int> entries;
    };
    // Without a selected row just six entries remain. A run that is only waiting on a box greys
    // nothing, while the queue's own row loses the most, since commands on that row are blocked
    // along with those on the list.
    const Case cases[] = {
        {"no row selected", EstadoMenuLista{}, {3, 21, 29, 30, 31, 32}},
        {"a row waiting", waiting, always},
        {"a main-site row", youtube, with(always, {1}, {})},
        {"a finished row with its file", done, with(always, {11, 12, 14, 15, 16}, {13})},
        {"a file there before 100%", fileEarly, with(always, {11, 12, 14, 15, 16}, {})},
        {"the queue's row", inProcess, with(always, {}, {4, 7, 8, 9, 13, 21, 25})},
        {"another row downloading", otherBusy, with(always, {}, {7, 21, 25})},
        {"converting, rows in error", converting, with(always, {}, {5, 7, 21, 25})},
        {"rows in error", invalid, with(always, {24}, {})},
        {"a row being finished", finishing, with(always, {}, {7, 25})},
        {"a file copied", copying, with(always, {}, {7, 25})},
        {"a list read in", reading, with(always, {}, {5, 7, 21, 22, 25})},
        {"a run waiting on a box", running, always},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offered(c.state), c.entries);
    }
    const QStringList entries = vidlark::EntradasMenuLista(waiting);
    // The size is asserted before the indexing below, which would otherwise read past the end of a
    // shorter list.
    ASSERT_EQ(entries.size(), 32);
    // A separator has no text before the bar, and its place is its number less one: separator 2 is
    // at index 1.
    for (int separator : {2, 6, 10, 17, 20, 23, 26, 28})
        EXPECT_EQ(entries[separator - 1], QStringLiteral("|SEPARADOR"));
    // Index 14 is entry 15, which needs a file. The waiting row has none, so the text carries the
    // greyed suffix.
    EXPECT_EQ(entries[14], QStringLiteral("Copiar para pasta...|DESABILITADO"));
}

class ListMenu : public CommandsTest {};

TEST_F(ListMenu, TheGridsRightButtonShowsItForTheRow)
{
    // The file has to exist on disk: together with the 100% status it brings in entries 11, 12,
    // 14, 15 and 16 and removes 13. The YouTube address of the row adds entry 1.
    const QString file = writeFile(folder + QStringLiteral("Feito.mp3"));
    addRow(QStringLiteral("http://www.youtube.com/watch?v=dQw4w9WgXcQ"), QStringLiteral("Feito"), QStringLiteral("100%"), file);
    grid->setRow(0);
    plat::forms::clearPopupMenuListRequests();
    // The answer is queued before the click, since the menu takes it when it opens.
    plat::forms::queuePopupMenuAnswer(QString()); // dismissed
    // The right button on the first row.
    display->click(grid->hWnd(), {60, 40}, plat::MouseButton::Right);
    plat::DoEvents();
    const auto menus = plat::forms::popupMenuListRequests();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].owner, form->hWnd());
    ASSERT_EQ(menus[0].items.size(), 32u);
    // The menu items carry greying and separators as flags, not as text suffixes, so the numbers
    // are collected from the flags and must agree with the table of states.
    std::vector<int> on;
    for (const auto& item : menus[0].items)
        if (!item.grayed && !item.separator)
            on.push_back(item.number);
    EXPECT_EQ(on, (std::vector<int>{1, 3, 4, 5, 7, 8, 9, 11, 12, 14, 15, 16, 18, 19, 21, 22, 25, 27, 29, 30, 31, 32}));
    EXPECT_TRUE(boxes().isEmpty()) << "dismissed: nothing runs";

    // The ribbon's "Opções" shows the same menu.
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Exibir local do arquivo"));
    // The row is still selected from the first part, so the command picked here shows that row's
    // destination folder in a box.
    form->ribbon().ButtonClick(botao::Opcoes);
    EXPECT_EQ(boxes(), QStringList{folder});
}

// While the queue copies a finished download into its folder, restarting
// and deleting the whole list are greyed: they would wait for the copy and
// do nothing once confirmed.
TEST_F(ListMenu, ACopyOfTheFinishingStepGreysTheListWideRestartAndDeletion)
{
    const QString page = QStringLiteral("http://vimeo.com/7");
    const QString link = QStringLiteral("http://media.test/7.flv");
    form->AddLink(page, QStringLiteral("Cópia"), QStringLiteral("Não Converter"), folder, QStringLiteral("N"), QString(), false);
    plugin->links[page] = {link};
    download->sizes[link] = 10;
    // Declared outside the callback so that the items seen in the middle of the copy can still be
    // checked after the run has ended.
    std::vector<plat::forms::PopupMenuItem> items;
    // Runs inside the copy, the only moment when the state is the one under test. The menu is
    // opened on the row and dismissed, and the last recorded request is the one it made.
    copier->during = [&] {
        menu(0, QString());
        items = plat::forms::popupMenuListRequests().back().items;
    };
    // Queued first because the run below does not return until its report box has been answered.
    answer(1); // the report
    core->BaixarArquivos();
    // Also proves that the callback ran: without a copy the vector would still be empty.
    ASSERT_EQ(items.size(), 32u);
    for (int entry : {entrada::ReiniciarTodos, entrada::ExcluirLista})
        EXPECT_TRUE(items[entry - 1].grayed) << entry;
    // Importing stays offered during the copy, so the greying is limited to commands that clash
    // with it.
    EXPECT_FALSE(items[entrada::Importar - 1].grayed);
    // Opening the menu in the middle of the copy did not disturb the run, which still finishes the
    // row.
    EXPECT_EQ(grid->CellText(0, Status), QStringLiteral("100%"));
}

TEST_F(ListMenu, CommandsOnTheRow)
{
    const QString media = writeFile(folder + QStringLiteral("Feito.mp3"));
    const QString desktop = writeFile(folder + QStringLiteral("lançador.desktop"), "[Desktop Entry]\nExec=sh\n");
    const QString page = QStringLiteral("http://vimeo.com/42");
    const int32_t row = addRow(page, QStringLiteral("Feito"), QStringLiteral("100%"), media);
    // A row whose address is not a web one, used to check that such an address is refused before
    // it reaches the desktop. It has no file, so its folder can also be changed.
    const int32_t waiting = addRow(QStringLiteral("file:///etc/passwd"), QStringLiteral("Local"));
    const QString other = home.filePath(QStringLiteral("Novo"));
    QDir().mkpath(other);
    struct Case {
        const char* name;
        int32_t row;
        const char* entry;
        std::function<void()> arrange;
        QStringList opened;  // what went to the desktop
        const char* message; // part of the one box shown, "" none
    };
    // The cases share one grid and depend on their order: the second points the row at the desktop
    // file, the third puts the media file back, and the last lowers the status while the file is
    // still there.
    const Case cases[] = {
        {"open a media file", row, "Abrir/Executar", [] {}, {media}, ""},
        {"a file that is no media is shown, not run", row, "Abrir/Executar",
         [&] { grid->setCellText(row, Arquivo, desktop); }, {QStringLiteral("ShowItems ") + desktop}, ""},
        {"open its folder", row, "Abrir local do arquivo", [&] { grid->setCellText(row, Arquivo, media); },
         {QStringLiteral("ShowItems ") + media}, ""},
        {"show the destination folder", row, "Exibir local do arquivo", [] {}, {}, "Vídeos/"},
        {"open the page", row, "Abrir link no navegador", [] {}, {page}, ""},
        {"a page that is no web address", waiting, "Abrir link no navegador", [] {}, {}, "Somente endereços http ou https"},
        {"the external download manager", row, "Baixar o arquivo com um gerenciador externo",
         [&] { plugin->links[page] = {QStringLiteral("http://media.test/42.flv")}; }, {QStringLiteral("http://media.test/42.flv")}, ""},
        {"a media link that is no web address", row, "Baixar o arquivo com um gerenciador externo",
         [&] { plugin->links[page] = {QStringLiteral("file:///etc/passwd")}; }, {}, "não retornou um link válido"},
        {"share on the blog", row, "Compartilhe no Blogger", [] {},
         {QStringLiteral("http://www.blogger.com/blog_this.pyra?t=Feito&u=http%3A%2F%2Fvimeo.com%2F42")}, ""},
        {"a file address is not shared", waiting, "Compartilhe no Facebook", [] {}, {}, "Somente endereços http ou https"},
        {"change the folder of a row not downloaded", waiting, "Alterar local do arquivo",
         [&] { plat::queueModalAnswer(plat::ModalAnswer::folder(other)); }, {}, ""},
        {"no change for a file already there", row, "Alterar local do arquivo", [&] { grid->setCellText(row, Status, QStringLiteral("50%")); },
         {}, "Não é possível alterar o local do arquivo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The arrangement comes before the command, because the command reads the row, the
        // plugin's links and the queued answers as it runs.
        startCase(c.arrange, c.message);
        menu(c.row, QString::fromUtf8(c.entry));
        EXPECT_EQ(opened(), c.opened);
        expectBox(c.message);
    }
    // Left by the folder case in the loop above. The folder was picked without a final slash and
    // is stored with one.
    EXPECT_EQ(grid->CellText(waiting, Pasta), other + QLatin1Char('/'));
    grid->setRow(waiting);
    EXPECT_TRUE(form->control<vellumark::USLabel>(QStringLiteral("lblLocal"))->Caption().contains(QStringLiteral("Novo")));

    // The address to the clipboard, and to the short-address window (an
    // open window is handed it again: it comes forward as it stands).
    menu(row, QStringLiteral("Copiar link para o clipboard"));
    EXPECT_EQ(plat::clipboardText(), page);
    menu(row, QStringLiteral("Url Compactada"));
    // Set between two identical commands, so the second meets a window already open. Both must
    // hand over the address, hence the same page twice.
    shortAddressOpen = true;
    menu(row, QStringLiteral("Url Compactada"));
    EXPECT_EQ(shortAddresses, (QStringList{page, page}));
    // The share pages carry the address, encoded byte by byte (the browser
    // is handed the same address with the letters, digits and "." written
    // as they stand for).
    plat::clearRecordedDesktopOpens();
    for (const char* network : {"Compartilhe no Facebook", "Compartilhe no Twitter", "Compartilhe no Google+"})
        menu(row, QString::fromUtf8(network));
    // Only the colon and the slashes stay encoded in this form: "://" becomes "%3A%2F%2F".
    const QString encoded = QStringLiteral("http%3A%2F%2Fvimeo.com%2F42");
    EXPECT_EQ(opened(), (QStringList{QStringLiteral("http://www.facebook.com/sharer/sharer.php?u=") + encoded,
                                     QStringLiteral("http://twitter.com/home?status=") + encoded,
                                     QStringLiteral("https://plus.google.com/share?url=") + encoded}));
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

TEST_F(ListMenu, CommandsOnTheList)
{
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Um"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Dois"));
    // Export: ".Tb" added to a name without it.
    const QString exported = home.filePath(QStringLiteral("exportada"));
    plat::queueModalAnswer(plat::ModalAnswer::saveFile(exported));
    menu(0, QStringLiteral("Exportar lista"));
    // The import below reads this file, so the test pumps the loop until the export has produced
    // it and stops here if it never appears.
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return QFileInfo::exists(exported + QStringLiteral(".Tb")); }));
    // Import: the file's rows appended, the list open written.
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({exported + QStringLiteral(".Tb")}));
    menu(0, QStringLiteral("Importar lista"));
    // Two rows were exported and the same two are appended to the list: 2 + 2 = 4. Equal addresses
    // are not merged, and index 3 is the second copy of "Dois".
    EXPECT_EQ(grid->ListCount(), 4);
    EXPECT_EQ(grid->CellText(3, Titulo), QStringLiteral("Dois"));
    // Pending changes are written out now, so the list file can be read at once. It holds one line
    // per row, four in all.
    core->GravarPendentesAgora();
    EXPECT_EQ(readFile(core->CaminhoLista).count(u'\n'), 4);
    // Remove after asking; add opens an add dialog.
    answer(6);
    menu(3, QStringLiteral("Remover download"));
    EXPECT_EQ(grid->ListCount(), 3);
    menu(0, QStringLiteral("Adicionar download"));
    EXPECT_EQ(form->dialogosAdicionar().size(), 1u);
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

TEST_F(ListMenu, ACommandChecksTheStateAgainWhenItRuns)
{
    const QString file = writeFile(folder + QStringLiteral("Parcial.mp3"));
    const int32_t row = addRow(QStringLiteral("http://vimeo.com/7"), QStringLiteral("Parcial"), QStringLiteral("40%"), file);
    const QString work = core->ArquivoTemporario(QStringLiteral("http://vimeo.com/7"));
    // The partial download's work file. It is created so that its survival at the end shows the
    // restart did not discard anything.
    writeFile(work, "baixando");
    grid->setRow(row);
    // Establishes the starting point: the entry is enabled when the menu would be built, so the
    // later refusal can only come from the changed state.
    ASSERT_TRUE(vidlark::EntradaHabilitada(vidlark::EstadoMenu(*core), entrada::ReiniciarSelecionado));
    // Meanwhile the row became the one being downloaded.
    core->ChaveLinhaAtual = grid->RowData(row);
    download->baixando = true;
    // Called directly, without building a menu, so greying cannot stop it and the command's own
    // check has to.
    commands->ExecutarComandoMenu(entrada::ReiniciarSelecionado);
    commands->ExecutarComandoMenu(entrada::ExcluirLista);
    // Left alone without asking; each says what it waits for.
    const QStringList shown = boxes();
    // One box for each of the two commands. No answer was queued for a confirmation.
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    for (const QString& box : shown)
        EXPECT_TRUE(box.contains(QStringLiteral("O download já foi iniciado. Por favor aguarde."))) << box.toStdString();
    EXPECT_TRUE(QFileInfo::exists(work));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(grid->CellText(row, Status), QStringLiteral("40%"));
    EXPECT_EQ(grid->ListCount(), 1);
}

TEST_F(ListMenu, PreviewInThePreviewProgram)
{
    // A stand-in preview program that writes down its arguments.
    const QString program = writeFile(home.filePath(QStringLiteral("Exe/glimra")),
                                      "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/argumentos.txt.tmp\"\n"
                                      "mv \"$(dirname \"$0\")/argumentos.txt.tmp\" \"$(dirname \"$0\")/argumentos.txt\"\n");
    // A file just written is not executable, and the program could not be started without this.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString args = home.filePath(QStringLiteral("Exe/argumentos.txt"));
    // Removes the previous output first, or the wait would end at once on old arguments. The
    // script writes to a temporary name and renames it, so a file that exists is complete. Without
    // a program there is nothing to wait for, and the result is an empty string.
    auto previewed = [&](const QString& page, bool starts = true) -> QString {
        QFile::remove(args);
        const int32_t row = addRow(page, QStringLiteral("Vídeo"));
        menu(row, QStringLiteral("Preview do arquivo"));
        if (starts)
            testing_support::runLoopUntil([&] { return QFileInfo::exists(args); });
        QFile f(args);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // The first line is the argument count: 1 shows that the address arrives as a single argument.
    // The identifier is found although it is not the first parameter.
    EXPECT_EQ(previewed(QStringLiteral("http://www.youtube.com/watch?feature=x&v=dQw4w9WgXcQ")),
              QStringLiteral("1\nhttp://www.youtube.com/v/dQw4w9WgXcQ\n"));
    // An identifier that is not one goes as none.
    EXPECT_EQ(previewed(QStringLiteral("http://youtu.be/ab\"c d;e-f")), QStringLiteral("1\nhttp://www.youtube.com/v/\n"));
    // Without the program: the message, nothing started.
    QFile::remove(program);
    // Drops the boxes recorded so far, so the message checked below must come from this attempt.
    plat::clearModalRequests();
    answer(1);
    EXPECT_EQ(previewed(QStringLiteral("http://youtu.be/dQw4w9WgXcQ"), false), QString());
    EXPECT_TRUE(shown(QStringLiteral("O visualizador de arquivos não foi instalado corretamente")));
}

TEST(SharePages, EveryByteEncoded)
{
    // Letters and digits are encoded too: "A" becomes %41 and "ç", two bytes in UTF-8, %C3%A7. The
    // "&" inside the address becomes %26, so it cannot start a new parameter of the share page.
    EXPECT_EQ(vidlark::EnderecoCompartilhamento(vidlark::RedeSocial::Blogger, QStringLiteral("http://vimeo.com/42?a=b&c"), QStringLiteral("Ação 1")),
              QStringLiteral("http://www.blogger.com/blog_this.pyra?t=%41%C3%A7%C3%A3%6F%20%31&u=%68%74%74%70%3A%2F%2F%76%69%6D%65%6F%2E%63%6F%6D%2F%34%32%3F%61%3D%62%26%63"));
    // The title is not used for this network, and an empty address leaves the parameter empty.
    EXPECT_EQ(vidlark::EnderecoCompartilhamento(vidlark::RedeSocial::Twitter, QString(), QStringLiteral("x")),
              QStringLiteral("http://twitter.com/home?status="));
}

TEST(PreviewIdentifier, FromTheAddresses)
{
    struct Case {
        const char* address;
        const char* id;
        // Whether the page itself must be fetched to look for the identifier. Most rows leave it
        // out and so expect no fetch.
        bool fetches = false;
    };
    // The first of two "v" parameters wins, and a value such as "abc" yields nothing. An empty
    // result alone does not lead to a fetch: of these addresses only the channel page without a
    // "v" does.
    const Case cases[] = {
        {"http://www.youtube.com/watch?v=dQw4w9WgXcQ&feature=x", "dQw4w9WgXcQ"},
        {"http://www.youtube.com/watch?feature=x&v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"http://www.youtube.com/watch?v=dQw4w9WgXcQ&v=zzzzzzzzzzz", "dQw4w9WgXcQ"},
        {"http://www.youtube.com/watch_popup?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"http://www.youtube.com/v/dQw4w9WgXcQ?fs=1", "dQw4w9WgXcQ"},
        {"http://www.youtube.com/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"http://youtu.be/dQw4w9WgXcQ?t=10", "dQw4w9WgXcQ"},
        {"http://www.youtube.com/user/canal?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"http://www.youtube.com/user/canal", "", true},
        {"http://www.youtube.com/watch?v=abc", ""},
        {"http://youtu.be/ab\"c d;e-f", ""},
        {"http://www.youtube.com/results?q=x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        bool fetched = false;
        EXPECT_EQ(vidlark::IdentificadorPreview(QString::fromUtf8(c.address),
                                                [&](const QString&) {
                                                    // Records the call and returns text without an
                                                    // identifier, so the channel case fetches and still
                                                    // ends with an empty result.
                                                    fetched = true;
                                                    return QStringLiteral("sem marcador");
                                                }),
                  QString::fromUtf8(c.id));
        EXPECT_EQ(fetched, c.fetches);
    }
}

} // namespace
} // namespace commandstest
