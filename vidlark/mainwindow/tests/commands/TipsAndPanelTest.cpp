// The tips line (its round through the tips table, its pictures and its
// links) and the file panel below the list (the folder label and the three
// options, their link look).

#include "CommandsFixture.h"
#include "platform/data/SqliteConnection.h"
#include "vellumark/controls/label/USLabel.h"
#include "vidlark/core/LocalDatabases.h"

namespace commandstest {
namespace {

class TipsAndPanel : public CommandsTest {
public:
    vellumark::USLabel* label(const char* name, int index = -1) const
    {
        return form->control<vellumark::USLabel>(QString::fromLatin1(name), index);
    }
    // The tip pictures shown, by index.
    std::vector<int> pictures() const
    {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i)
            if (form->control(QStringLiteral("imgDicas"), i)->Visible())
                out.push_back(i);
        return out;
    }
    void addTip(int code, const QString& text, const QString& link, const QString& kind, int icon)
    {
        ASSERT_TRUE(vidlark::ConexaoInfo()->execute(QStringLiteral("INSERT INTO tbl_dicas VALUES (?, ?, ?, ?, ?)"), {code, text, link, kind, icon}));
    }
};

TEST_F(TipsAndPanel, TipsGoRoundAndActOnTheirLinks)
{
    // The test ticks the tips itself: the window's own fifteen seconds stand
    // still, or a busy machine would see them tick in between.
    useManualClock(plat::ClockMilliseconds());
    // The window's load found no tips: the line's own caption and the first picture.
    const QString semDica = QStringLiteral("<b>Dica:</b> A sua lista de reprodução está vazia. Clique no botão <b>Novo</b> para adicionar "
                                           "uma url.");
    EXPECT_EQ(label("lblDicas")->Caption(), semDica);
    EXPECT_EQ(pictures(), std::vector<int>{0});
    addTip(9, QStringLiteral("<b>Nove</b>"), QStringLiteral("Histórico"), QStringLiteral("Formulario"), 7);
    addTip(3, QStringLiteral("Três"), QStringLiteral("http://vimeo.com/dica"), QStringLiteral("Url"), 1);
    addTip(0, QStringLiteral("Zero"), QString(), QString(), 0);
    addTip(7, QStringLiteral("Sete"), QString(), QString(), 2);

    // 3, 7, 9 and round again; a code of 0 never shows; a picture beyond
    // the four hides them all.
    struct Tick {
        const char* caption;
        std::vector<int> pictures;
        int pointer;
    };
    const Tick ticks[] = {{"Três", {1}, 99}, {"Sete", {2}, 0}, {"<b>Nove</b>", {}, 99}, {"Três", {1}, 99}};
    for (const Tick& t : ticks) {
        commands->TimerDicas_Timer();
        EXPECT_EQ(label("lblDicas")->Caption(), QString::fromUtf8(t.caption));
        EXPECT_EQ(pictures(), t.pictures);
        EXPECT_EQ(label("lblDicas")->MousePointer(), t.pointer);
    }
    // While the plug-in resolves a link the tip stays.
    plugin->busy = true;
    commands->TimerDicas_Timer();
    EXPECT_EQ(label("lblDicas")->Caption(), QStringLiteral("Três"));
    plugin->busy = false;

    // The address of tip 3 opens in the browser.
    commands->lblDicas_Click();
    EXPECT_EQ(opened(), QStringList{QStringLiteral("http://vimeo.com/dica")});
    // A tip without a link does nothing; tip 9 opens the history once.
    commands->TimerDicas_Timer();
    commands->lblDicas_Click();
    int shownCount = 0;
    bool loaded = false;
    vidlark::ToolWindows::registrar(vidlark::janela::HistoricoDownloads,
                                    {[&] { return loaded; }, {}, [&](plat::forms::Form*) { ++shownCount, loaded = true; }, {}, {}});
    commands->TimerDicas_Timer();
    commands->lblDicas_Click();
    commands->lblDicas_Click();
    EXPECT_EQ(shownCount, 1);
    EXPECT_EQ(opened().size(), 1);
    EXPECT_TRUE(boxes().isEmpty());

    // The tips gone: the line's own caption again, without a link.
    ASSERT_TRUE(vidlark::ConexaoInfo()->execute(QStringLiteral("DELETE FROM tbl_dicas")));
    commands->TimerDicas_Timer();
    EXPECT_EQ(label("lblDicas")->Caption(), semDica);
    EXPECT_EQ(pictures(), std::vector<int>{0});
    EXPECT_EQ(label("lblDicas")->MousePointer(), 0);
    commands->lblDicas_Click();
    EXPECT_EQ(opened().size(), 1);
}

TEST_F(TipsAndPanel, TheFilePanel)
{
    // "(Alterar local, Copiar para, Mover para)" without gaps: each option as
    // wide as its caption, the next piece of the line right after it.
    for (int i = 0; i < 3; ++i) {
        const vellumark::USLabel* opcao = label("lblOpcao", i);
        EXPECT_EQ(opcao->Width(), std::lround(opcao->CaptionWidth())) << i;
        EXPECT_EQ(form->control(QStringLiteral("lblParenteses"), i + 1)->Left(), opcao->Left() + opcao->Width()) << i;
    }
    vellumark::USLabel* local = label("lblLocal");
    // An empty list: no link look, and clicks do nothing.
    commands->lblOpcao_MouseEnter(1);
    commands->lblLocal_MouseEnter();
    EXPECT_FALSE(label("lblOpcao", 1)->FontUnderline());
    EXPECT_EQ(local->MousePointer(), 0);
    EXPECT_EQ(local->Caption(), QStringLiteral("-"));
    commands->lblLocal_Click();
    commands->lblOpcao_Click(0);
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());

    const QString media = writeFile(folder + QStringLiteral("Feito.mp3"));
    const int32_t done = addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Feito"), QStringLiteral("100%"), media);
    const int32_t waiting = addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Espera"));
    // With rows: the options look like links while the mouse is on them.
    commands->lblOpcao_MouseEnter(2);
    EXPECT_TRUE(label("lblOpcao", 2)->FontUnderline());
    EXPECT_EQ(label("lblOpcao", 2)->ForeColor(), 0x8000u);
    EXPECT_EQ(label("lblOpcao", 2)->MousePointer(), 99);
    commands->lblOpcao_MouseExit(2);
    EXPECT_FALSE(label("lblOpcao", 2)->FontUnderline());
    EXPECT_EQ(label("lblOpcao", 2)->ForeColor(), 0u);

    // The folder label shows the current row's folder; a click shows the
    // file, or opens the folder of a row not downloaded.
    grid->setRow(done);
    EXPECT_TRUE(local->Caption().contains(QStringLiteral("Vídeos")));
    commands->lblLocal_Click();
    grid->setRow(waiting);
    commands->lblLocal_Click();
    EXPECT_EQ(opened(), (QStringList{QStringLiteral("ShowItems ") + media, folder}));

    // "Alterar local": refused for a row downloaded, a new folder otherwise.
    grid->setRow(done);
    answer(1);
    commands->lblOpcao_MouseEnter(0);
    commands->lblOpcao_Click(0);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Atenção: Naõ é possível alterar o local do arquivo de um arquivo que já foi baixado. "
                                                  "Por favor utilize a opção \"Mover para\".")});
    EXPECT_FALSE(label("lblOpcao", 0)->FontUnderline()) << "the look goes after a click";
    const QString other = home.filePath(QStringLiteral("Outra"));
    QDir().mkpath(other);
    grid->setRow(waiting);
    plat::queueModalAnswer(plat::ModalAnswer::folder(other));
    commands->lblOpcao_Click(0);
    EXPECT_EQ(grid->CellText(waiting, Pasta), other + QLatin1Char('/'));
    EXPECT_TRUE(local->Caption().contains(QStringLiteral("Outra")));
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

} // namespace
} // namespace commandstest
