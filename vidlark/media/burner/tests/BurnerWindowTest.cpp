// The burner window itself, headless: what it lists at load, the targets
// and speeds, the file list and its commands, the image file dialog, the
// options it keeps, the write options it sets, closing, drive notices,
// and the texts of the engine's events.

#include <gtest/gtest.h>

#include <map>

#include <limits.h>

#include <QDir>

#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/shell/ModalAnswers.h"
#include "testing/CutNames.h"
#include "testing/MediaClips.h"
#include "testing/UnreadableNames.h"
#include "vellumark/dialogs/frmMsg.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/media/burner/tests/BurnerFixture.h"

namespace burner_test {
namespace {

using vidlark::burner::GravadorCDDVD;

class BurnerWindowTest : public BurnerFixture {
protected:
    // A recorder with a blank CD-R after a drive that only reads.
    FakeDevice& recorder()
    {
        FakeDevice& reader = engine->addDevice(QStringLiteral("/dev/sr0"));
        reader.writesCd = reader.writesDvd = false;
        FakeDevice& drive = engine->addDevice(QStringLiteral("/dev/sr1"));
        drive.media.MediaType = MediaType::CdR;
        drive.media.IsReady = drive.media.IsCD = true;
        drive.media.Status = MediaStatus::Blank;
        return drive;
    }
    // A click on the control's left part (a check box's glyph).
    void clickOn(plat::forms::Control& c)
    {
        if (c.hWnd())
            display->click(c.hWnd(), plat::POINT{7, c.Height() / 30});
        else
            display->click(form->hWnd(), plat::POINT{(c.Left() + c.Width() / 2) / 15, (c.Top() + c.Height() / 2) / 15});
        plat::DoEvents();
    }
    QStringList rows() const
    {
        QStringList out;
        for (int32_t r = 0; r < grid().ListCount(); ++r)
            out << QFileInfo(grid().CellText(r, 0)).fileName();
        return out;
    }
};

TEST_F(BurnerWindowTest, LoadsProjectsTargetsAndSpeeds)
{
    FakeDevice& drive = recorder();
    open();
    EXPECT_TRUE(form->Carregado());
    ASSERT_EQ(projects().ListCount(), 9);
    EXPECT_EQ(projects().Item(6).toString(), QStringLiteral("[ÁUDIO] CD 74-80 MIN"));
    EXPECT_EQ(projects().ItemTag(6), QStringLiteral("[Audio] Wav for CD"));
    EXPECT_EQ(projects().ItemTag(3), QStringLiteral("[DVD] PAL DVD HQ Widescreen 16:9"));
    EXPECT_EQ(projects().ItemData(8), 8);
    EXPECT_EQ(projects().ListIndex(), 0);
    // The three lists are chosen from, never typed into.
    for (vellumark::USComboBox* list : {&projects(), &targets(), &speeds()}) {
        EXPECT_EQ(list->Style(), vellumark::DropdownList) << list->Name().toStdString();
        EXPECT_FALSE(list->textBox()->Visible()) << list->Name().toStdString();
    }

    // The reader is left out; the recorder is selected with its speeds.
    ASSERT_EQ(targets().ListCount(), 2);
    EXPECT_EQ(targets().Item(0).toString(), QStringLiteral("Arquivo de imagem (ISO)"));
    EXPECT_EQ(targets().Item(1).toString(), QStringLiteral("/dev/sr1: TESTE GRAVADOR"));
    EXPECT_EQ(targets().ListIndex(), 1);
    EXPECT_EQ(g->DispositivoGravacao(), &drive);
    ASSERT_EQ(speeds().ListCount(), 3);
    EXPECT_EQ(speeds().Item(1).toString(), QStringLiteral("40,0x"));
    EXPECT_EQ(speeds().ListIndex(), 2) << "the last speed at the first load";
    EXPECT_FALSE(option(1).Enabled()) << "a CD-R is not erased";
    EXPECT_TRUE(option(2).Enabled());
    EXPECT_EQ(option(2).Value(), 1);

    // The speeds again without the chosen one: the last one listed; "MAX" stays.
    speeds().setListIndex(1);
    drive.speeds = {1385 * 8, 1385 * 4};
    drive.media = {MediaType::DvdRw, true, false, true, true, MediaStatus::Blank, {}};
    g->CarregarVelocidadeEscritaDispositivo(false);
    EXPECT_EQ(speeds().Text(), QStringLiteral("4,0x"));
    EXPECT_TRUE(option(1).Enabled()) << "a DVD-RW is erased";
    speeds().setListIndex(0);
    g->CarregarVelocidadeEscritaDispositivo(false);
    EXPECT_EQ(speeds().Text(), QStringLiteral("MAX"));

    // The image: no drive, no speed, no drive options.
    targets().setListIndex(0);
    EXPECT_EQ(g->DispositivoGravacao(), nullptr);
    EXPECT_EQ(speeds().ListCount(), 1);
    EXPECT_EQ(speeds().Text(), QStringLiteral("MAX"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(option(i).Enabled()) << i;
    EXPECT_EQ(option(2).Value(), 0);

    // The audio CD takes no disc name and cannot be finalised by choice.
    projects().setListIndex(6);
    EXPECT_FALSE(text(0).Enabled());
    EXPECT_FALSE(option(4).Enabled());
}

TEST_F(BurnerWindowTest, AnEngineThatDoesNotStartLeavesTheTargetsEmpty)
{
    engine->starts = false;
    open();
    EXPECT_EQ(targets().ListCount(), 0);
    EXPECT_TRUE(form->Carregado());
    drop({source(QStringLiteral("a.mp4"))});
    EXPECT_EQ(grid().ListCount(), 1) << "the list still works";
}

TEST_F(BurnerWindowTest, FilesComeByDialogAndDropAndGoByButtonAndKey)
{
    open();
    const QString a = source(QStringLiteral("a.mp4")), b = source(QStringLiteral("b.MKV")), c = source(QStringLiteral("c.mp3"));
    const QString n = source(QStringLiteral("semextensao"));
    // Several files from the dialog: unsupported ones and missing ones are
    // left out quietly, one already listed is refused with its full path.
    drop({a});
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({a, b, c, n, a + QStringLiteral("x.mp4")}));
    button(3).Click.raise();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("a.mp4"), QStringLiteral("b.MKV")}));
    EXPECT_TRUE(boxes.saw(QStringLiteral("O arquivo <b>") + a + QStringLiteral("<b> já foi selecionado")));
    // A name that looks like markup is shown as it is written.
    const QString marcado = source(QStringLiteral("<u>m.mp4"));
    drop({marcado});
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({marcado}));
    button(3).Click.raise();
    EXPECT_TRUE(boxes.saw(QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(QStringLiteral("<u>m.mp4")) + QStringLiteral("<b> já foi selecionado")));
    grid().RemoveRow(grid().ListCount() - 1);
    EXPECT_TRUE(vidlark::CarregarPropriedade(7).toString().startsWith(QFileInfo(a).absolutePath()));
    EXPECT_FALSE(grid().CellText(0, 1).isEmpty()) << "the size is shown";
    // A drop takes a file twice and tests nothing but the extension.
    drop({a, c, QStringLiteral("/nao/existe.avi")});
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("a.mp4"), QStringLiteral("b.MKV"), QStringLiteral("a.mp4"), QStringLiteral("existe.avi")}));

    // Ticked rows go after the question; the Delete key takes the current row.
    boxes.shown.clear();
    button(4).Click.raise();
    EXPECT_TRUE(boxes.saw(QStringLiteral("Nenhum item selecionado para exclusão.")));
    button(5).Click.raise();
    grid().setRowChecked(3, false);
    boxes.answers = {7};
    button(4).Click.raise();
    EXPECT_EQ(grid().ListCount(), 4) << "answered No";
    button(4).Click.raise();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("existe.avi")});
    grid().setRow(0);
    int16_t key = 46;
    int16_t shift = 0;
    grid().KeyDown.raise(key, shift);
    EXPECT_TRUE(boxes.saw(QStringLiteral("Deseja realmente remover o arquivo <b>/nao/existe.avi</b> da lista de arquivos?")));
    EXPECT_EQ(grid().ListCount(), 0);
    boxes.shown.clear();
    for (int i : {4, 5, 6})
        button(i).Click.raise();
    key = 46;
    grid().KeyDown.raise(key, shift);
    EXPECT_EQ(boxes.shown.size(), 4u);
    EXPECT_TRUE(boxes.saw(QStringLiteral("A lista de arquivos está vazia.")));

    // Audio projects take audio files only.
    projects().setListIndex(7);
    drop({a, c});
    EXPECT_EQ(rows(), QStringList{QStringLiteral("c.mp3")});
}

// A name may hold a tab: the row keeps the whole path, and that file is the
// one converted and written, not another whose name ends at the tab.
TEST_F(BurnerWindowTest, ARowKeepsItsPathWhateverItHolds)
{
    open();
    source(QStringLiteral("a"));
    const QString tab = source(QStringLiteral("a\tb.mp3"));
    projects().setListIndex(7);
    text(1).setText(folder() + QStringLiteral("/tab.iso"));
    drop({tab});
    ASSERT_EQ(grid().ListCount(), 1);
    EXPECT_EQ(grid().CellText(0, 0), tab);
    EXPECT_EQ(grid().CellText(0, 1), QStringLiteral("700 Bytes"));
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    ASSERT_EQ(fake().data.root.files.size(), 1u);
    EXPECT_EQ(fake().data.root.files[0].second, QStringLiteral("/a\tb.mp3"));
    EXPECT_EQ(converter->ArquivoEntrada(), tab);
}

// A disc name the image tool refuses is named as the fault, before anything
// is converted or asked.
TEST_F(BurnerWindowTest, ARefusedDiscNameStopsTheBurnBeforeConverting)
{
    open();
    projects().setListIndex(2);
    text(1).setText(folder() + QStringLiteral("/nome.iso"));
    drop({source(QStringLiteral("a.mp4"))});
    text(0).setText(QStringLiteral(" FERIAS "));
    fake().data.labelRefusal = QStringLiteral("genisoimage: Volume ID string too long");
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(fake().data.labelsChecked, QStringList{QStringLiteral("FERIAS dvd")});
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("<b>Atenção</b>: O nome do disco <b>FERIAS</b> não pode ser usado.<br><br>genisoimage: Volume ID string too long")});
    EXPECT_EQ(converter->runs, 0);
    EXPECT_TRUE(fake().data.written.isEmpty());
    EXPECT_TRUE(idleLook());

    // Taken: the burn goes on; a data disc asks about its own kind.
    fake().data.labelRefusal.clear();
    projects().setListIndex(5);
    drop({source(QStringLiteral("a.mp4"))});
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(fake().data.labelsChecked.last(), QStringLiteral("FERIAS dados"));
    EXPECT_EQ(fake().data.written, QStringList{text(1).Text()});
}

// The Delete question shows the file's name as written, as the converters'
// does: what looks like markup in it is no tag.
TEST_F(BurnerWindowTest, TheDeleteQuestionShowsTheNameAsWritten)
{
    open();
    const QString named = source(QStringLiteral("<u>a&b.mp4"));
    drop({source(QStringLiteral("c.mp4")), named});
    grid().setRow(1);
    int16_t key = 46;
    int16_t shift = 0;
    grid().KeyDown.raise(key, shift);
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("<b>Atenção</b>: Deseja realmente remover o arquivo <b>") + vellumark::VL::MarkupLiteral(named)
                                           + QStringLiteral("</b> da lista de arquivos?")});
    EXPECT_EQ(rows(), QStringList{QStringLiteral("c.mp4")});
}

// A disc name typed while the list converts is checked before the disc is,
// as the one typed before was: refused, nothing is erased or written.
TEST_F(BurnerWindowTest, ANameTypedWhileConvertingIsCheckedBeforeTheDisc)
{
    open();
    projects().setListIndex(5);
    text(1).setText(folder() + QStringLiteral("/nome.iso"));
    drop({source(QStringLiteral("a.mp4"))});
    text(0).setText(QStringLiteral("ANTES"));
    converter->during = [this](int) {
        text(0).setText(QStringLiteral(" DEPOIS "));
        fake().data.labelRefusal = QStringLiteral("genisoimage: Volume ID string too long");
    };
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(fake().data.labelsChecked, (QStringList{QStringLiteral("ANTES dados"), QStringLiteral("DEPOIS dados")}));
    EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Atenção</b>: O nome do disco <b>DEPOIS</b> não pode ser usado.<br><br>genisoimage: Volume ID string too long")))
        << boxes.prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fake().data.written.isEmpty());
    EXPECT_TRUE(idleLook());
}

// While a write runs every option box of the form but the shut-down one is
// closed to clicks; once it has ended each is as it was before.
TEST_F(BurnerWindowTest, AWriteClosesEveryOptionButTheShutDown)
{
    recorder();
    open();
    projects().setListIndex(7);
    drop({source(QStringLiteral("a.mp3"))});
    const auto optionsOpen = [this] {
        std::map<int32_t, bool> open;
        for (const plat::forms::Control* c : form->Controls()) {
            if (c->Name() == QLatin1String("USCheck"))
                open[c->Index()] = c->Enabled();
        }
        return open;
    };
    const std::map<int32_t, bool> before = optionsOpen();
    ASSERT_EQ(before.size(), vidlark::burner::TodasOpcoes.size());
    std::map<int32_t, bool> writing;
    fake().data.outcome.onStage = [&](int32_t stage) {
        if (stage == BurnStage::Writing && writing.empty())
            writing = optionsOpen();
    };
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    ASSERT_FALSE(fake().data.written.isEmpty()) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(writing.size(), before.size());
    for (const auto& [index, open] : writing)
        EXPECT_EQ(open, index == int32_t(vidlark::burner::OpcaoGravador::Desligar)) << "USCheck(" << index << ")";
    EXPECT_EQ(optionsOpen(), before);
}

// The used space of an audio CD on the loaded medium comes from the playing
// time of the listed sources (MP3 and the like, not CD WAV files yet).
TEST_F(BurnerWindowTest, AnAudioCdIsMeasuredByItsSourcesPlayingTime)
{
    FakeDevice& drive = recorder();
    open();
    projects().setListIndex(7);
    QStringList tones;
    for (const char* name : {"um.mp3", "dois.mp3"})
        tones << testing_support::makeClip(folder(), testing_support::ClipKind::Mp3, QString::fromLatin1(name), {1});
    ASSERT_FALSE(tones.contains(QString()));
    drop(tones);
    projects().setListIndex(6);
    // Two seconds and the pause before the first track.
    EXPECT_EQ(status(), QStringLiteral("<b>00:04</b> de <b>") + BlockCount(drive.freeBlocks).Text() + QStringLiteral("</b> usados."));
    // A file whose playing time cannot be read: no amount.
    drop({source(QStringLiteral("ruido.mp3"))});
    g->CalculaEspaco();
    EXPECT_EQ(status(), QStringLiteral("..."));
}

TEST_F(BurnerWindowTest, TheImageFileGetsItsExtension)
{
    open();
    const QString folder = QFileInfo(source(QStringLiteral("x"))).absolutePath();
    const struct {
        QString chosen;
        QString shown;
    } cases[] = {
        {folder + QStringLiteral("/disco"), folder + QStringLiteral("/disco.iso")},
        {folder + QStringLiteral("/DISCO.ISO"), folder + QStringLiteral("/DISCO.ISO")},
    };
    for (const auto& c : cases) {
        plat::queueModalAnswer(plat::ModalAnswer::saveFile(c.chosen));
        button(2).Click.raise();
        EXPECT_EQ(text(1).Text(), c.shown);
    }
    EXPECT_TRUE(vidlark::CarregarPropriedade(5).toString().startsWith(folder));
    plat::queueModalAnswer(plat::ModalAnswer::cancel(plat::ModalKind::SaveFile));
    button(2).Click.raise();
    EXPECT_EQ(text(1).Text(), folder + QStringLiteral("/DISCO.ISO"));
}

// The image's name is asked about with its ".iso": "disco" chosen where
// "disco.iso" holds a file of the user's asks whether to replace it. "Não"
// leaves the name and the file as they were; "Sim" takes the name, and the
// burn hands the engine that file as it was when the user agreed, the only
// one the image may replace. A name set otherwise agrees to replace nothing.
TEST_F(BurnerWindowTest, TheImageNameIsAskedAboutWithItsExtension)
{
    open();
    projects().setListIndex(7);
    drop({source(QStringLiteral("a.mp3"))});
    const QString typed = folder() + QStringLiteral("/disco");
    const QString image = typed + QStringLiteral(".iso");
    disc_test::writeFile(image, "meu");
    const QString question = QStringLiteral("<b>Atenção</b>: O arquivo <b>") + image + QStringLiteral("</b> já existe. Deseja substituí-lo?");

    boxes.answers = {7};
    plat::queueModalAnswer(plat::ModalAnswer::saveFile(typed));
    button(2).Click.raise();
    EXPECT_TRUE(boxes.saw(question)) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(text(1).Text(), QString());
    EXPECT_EQ(disc_test::readFile(image), QByteArray("meu"));

    boxes.shown.clear();
    boxes.answers = {6};
    plat::queueModalAnswer(plat::ModalAnswer::saveFile(typed));
    button(2).Click.raise();
    EXPECT_TRUE(boxes.saw(question));
    EXPECT_EQ(text(1).Text(), image);
    const std::optional<plat::FileMark> agreed = plat::markOf(QFile::encodeName(image));
    ASSERT_TRUE(agreed);
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    ASSERT_EQ(fake().data.written, QStringList{image});
    EXPECT_EQ(fake().data.replacing, agreed);

    text(1).setText(folder() + QStringLiteral("/outro.iso"));
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    ASSERT_EQ(fake().data.written.size(), 2);
    EXPECT_EQ(fake().data.replacing, std::nullopt);
}

// Image names typed about the limit (250 to 260 bytes, cut inside
// characters of 2, 3 and 4 bytes), with ".iso" typed or added: a name that
// holds is taken, the ".iso" added to it taking its room from the end of
// the name, and asked about as it is taken when a file holds it; the burn
// writes to it. A name typed too long is refused with its cause where it
// is chosen, and, set otherwise, when the burn is asked for, before
// anything is converted.
TEST_F(BurnerWindowTest, AnImageNameAboutTheLimitIsFittedOrRefusedBeforeTheWork)
{
    open();
    projects().setListIndex(7);
    drop({source(QStringLiteral("a.mp3"))});
    const QString at = folder() + QStringLiteral("/nomes");
    ASSERT_TRUE(QDir().mkpath(at));
    const QByteArray bytesAt = QFile::encodeName(at) + '/';
    for (const QByteArray& typedExtension : {QByteArray(".iso"), QByteArray()}) {
        for (const cutnames::CutName& c : cutnames::namesOfLength(typedExtension)) {
            for (const bool taken : {false, true}) {
                const bool tooLong = c.name.size() > NAME_MAX;
                if (taken && tooLong)
                    continue; // no file holds such a name
                SCOPED_TRACE(c.what.toStdString() + " " + typedExtension.constData() + (taken ? ", taken" : ", free"));
                const QString typed = QFile::decodeName(bytesAt + c.name);
                const QString image = QFile::decodeName(bytesAt + (typedExtension.isEmpty() ? cutnames::fittedFor(c.name + ".iso", ".iso", "") : c.name));
                if (taken)
                    disc_test::writeFile(image, "meu");
                text(1).setText(QString());
                boxes.shown.clear();
                const int runs = converter->runs;
                const qsizetype written = fake().data.written.size();
                plat::queueModalAnswer(plat::ModalAnswer::saveFile(typed));
                button(2).Click.raise();
                if (tooLong) {
                    const QString refusal = QStringLiteral("<b>Atenção</b>: O nome <b>%1</b> é longo demais: tem <b>%2</b> bytes, e um nome de arquivo tem no "
                                                           "máximo <b>255</b>. Escolha um nome mais curto para a imagem.")
                                                .arg(QString::fromUtf8(c.name))
                                                .arg(c.name.size());
                    EXPECT_EQ(boxes.prompts(), QStringList{refusal});
                    EXPECT_EQ(text(1).Text(), QString());
                    text(1).setText(typed);
                    boxes.shown.clear();
                    form->USBtn_Click(0);
                    ASSERT_TRUE(settle());
                    EXPECT_EQ(boxes.prompts(), QStringList{refusal});
                    EXPECT_EQ(converter->runs, runs);
                    EXPECT_EQ(fake().data.written.size(), written);
                    EXPECT_EQ(cutnames::entriesOf(at), QList<QByteArray>());
                    continue;
                }
                EXPECT_EQ(text(1).Text(), image);
                EXPECT_EQ(boxes.prompts(), taken ? QStringList{QStringLiteral("<b>Atenção</b>: O arquivo <b>") + image + QStringLiteral("</b> já existe. Deseja substituí-lo?")}
                                                 : QStringList());
                form->USBtn_Click(0);
                ASSERT_TRUE(settle());
                ASSERT_EQ(fake().data.written.size(), written + 1);
                EXPECT_EQ(fake().data.written.last(), image);
                QFile::remove(image);
            }
        }
    }
}

// An image name, or a file to burn, whose name or folder is no UTF-8 (a
// Latin-1 "é", as Qt gives it: U+FFFD), chosen in the dialogs or dropped:
// refused with the message naming it, the image's name and the list left
// as they were, nothing made.
TEST_F(BurnerWindowTest, ANameThatCannotBeReadIsRefusedWhereItIsChosen)
{
    open();
    testing_support::Latin1Entries latin1;
    const QString latin1Folder = latin1.folder(folder());
    const QString image = latin1.file(folder(), "disco", ".iso", "meu");
    const QString clip = latin1.file(folder(), "clipe", ".mp4", "x");
    ASSERT_FALSE(latin1Folder.isEmpty() || image.isEmpty() || clip.isEmpty());
    const auto refusal = [](const QString& name, bool file) {
        return QStringLiteral("<b>Atenção</b>: O nome <b>") + name + QStringLiteral("</b> contém caracteres que o Vidlark não consegue ler. ")
               + (file ? QStringLiteral("Renomeie o arquivo ou escolha outro.") : QStringLiteral("Renomeie a pasta ou escolha outra."));
    };
    const struct {
        const char* name;
        std::function<void()> choose;
        QString said;
    } cases[] = {
        {"the image in the folder",
         [&] {
             plat::queueModalAnswer(plat::ModalAnswer::saveFile(latin1Folder + QStringLiteral("/disco")));
             button(2).Click.raise();
         },
         refusal(QStringLiteral("caf\uFFFD"), false)},
        {"the image's own name",
         [&] {
             plat::queueModalAnswer(plat::ModalAnswer::saveFile(image));
             button(2).Click.raise();
         },
         refusal(QStringLiteral("disco\uFFFD.iso"), true)},
        {"a file in the open dialog",
         [&] {
             plat::queueModalAnswer(plat::ModalAnswer::openFiles({clip}));
             button(3).Click.raise();
         },
         refusal(QStringLiteral("clipe\uFFFD.mp4"), true)},
        {"a file dropped", [&] { drop({clip}); }, refusal(QStringLiteral("clipe\uFFFD.mp4"), true)},
    };
    const QList<QByteArray> before = testing_support::treeOf(folder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        c.choose();
        EXPECT_EQ(boxes.prompts(), QStringList{c.said});
        EXPECT_EQ(text(1).Text(), QString());
        EXPECT_EQ(grid().ListCount(), 0);
        EXPECT_EQ(testing_support::treeOf(folder()), before);
    }
}

TEST_F(BurnerWindowTest, TwoOptionsAreKeptWhenClicked)
{
    recorder();
    open();
    clickOn(option(3));
    clickOn(option(6));
    clickOn(option(4));
    EXPECT_EQ(option(3).Value(), 1);
    EXPECT_EQ(vidlark::CarregarPropriedade(20).toDouble(), 1.0);
    EXPECT_EQ(vidlark::CarregarPropriedade(21).toString(), QStringLiteral("1"));
    form.reset();
    freshStandIns();
    recorder();
    open();
    EXPECT_EQ(option(3).Value(), 1);
    EXPECT_EQ(option(6).Value(), 1);
    EXPECT_EQ(option(4).Value(), 0);
}

TEST_F(BurnerWindowTest, WriteOptionsFollowTheTarget)
{
    FakeDevice& drive = recorder();
    drive.media = {MediaType::DvdR, true, false, true, false, MediaStatus::Blank, {}};
    open();
    const QString a = source(QStringLiteral("a.mp4"));
    DataWriteOptions& o = fake().data.Options;

    // The image: buffer protection, closed, disc at once, whatever the boxes say.
    projects().setListIndex(5);
    targets().setListIndex(0);
    text(1).setText(QDir::temp().filePath(QStringLiteral("vidlark-burner-test.iso")));
    drop({a});
    option(6).setValue(1);
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(fake().data.written, QStringList{text(1).Text()});
    EXPECT_TRUE(o.WriteToImage && o.BufferProtection && o.CloseDisc);
    EXPECT_EQ(o.WriteMode, WriteMode::DiscAtOnceData);
    EXPECT_EQ(o.FileSystemKind, FileSystemKind::IsoJolietRockRidge);
    EXPECT_FALSE(o.DVDVideo);
    EXPECT_TRUE(o.Verify);
    EXPECT_EQ(fake().data.VolumeLabel, QStringLiteral("MEU_DISCO"));
    EXPECT_EQ(fake().data.root.files.size(), 1u);
    EXPECT_EQ(fake().data.root.files[0].second, QStringLiteral("/a.mpg")) << "the converted file in the root";
    EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Parabéns</b>, arquivo de imagem (*.ISO) gravado e verificado com sucesso.")));
    ASSERT_FALSE(plat::recordedDesktopOpens().empty());
    EXPECT_EQ(plat::recordedDesktopOpens().back(), (QStringList{QStringLiteral("FileManager1.ShowItems"), text(1).Text()}));
    QFile::remove(text(1).Text());

    // The recorder: the boxes decide; a DVD video goes with its UDF bridge.
    projects().setListIndex(2);
    targets().setListIndex(1);
    speeds().setListIndex(1);
    option(2).setValue(0);
    option(4).setValue(1);
    option(5).setValue(0);
    text(0).setText(QStringLiteral("  FERIAS  "));
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(fake().data.written.last(), QStringLiteral("/dev/sr1"));
    EXPECT_FALSE(o.WriteToImage || o.BufferProtection);
    EXPECT_TRUE(o.CloseDisc);
    EXPECT_EQ(o.WriteMode, WriteMode::TrackAtOnce);
    EXPECT_EQ(o.WriteSpeedIndex, 1);
    EXPECT_EQ(o.FileSystemKind, FileSystemKind::IsoUdf);
    EXPECT_TRUE(o.DVDVideo);
    EXPECT_EQ(fake().data.VolumeLabel, QStringLiteral("FERIAS"));
    EXPECT_EQ(authoring->calls, QStringList{QStringLiteral("1 of 1, type 2")});
    ASSERT_EQ(fake().data.root.folders.size(), 2u);
    EXPECT_EQ(fake().data.root.folders[1].second, QStringLiteral("/VIDEO_TS"));
    EXPECT_TRUE(fake().data.root.folders[1].first.endsWith(QStringLiteral("/VIDEO_TS/*.*")));

    // "Finalizar o disco" unticked: the disc stays open where the medium
    // allows it, else it is closed and the status line says so.
    for (const bool leavesOpen : {true, false}) {
        SCOPED_TRACE(leavesOpen);
        drive.leavesOpen = leavesOpen;
        option(4).setValue(0);
        QString started;
        fake().data.outcome.onStage = [&](int32_t stage) {
            if (stage == BurnStage::Preparing)
                started = status();
        };
        form->USBtn_Click(0);
        ASSERT_TRUE(settle());
        EXPECT_EQ(o.CloseDisc, !leavesOpen);
        EXPECT_EQ(started.contains(QStringLiteral("O disco será finalizado")), !leavesOpen) << started.toStdString();
    }
    fake().data.outcome.onStage = nullptr;

    // The audio CD cannot be an image: refused before anything is converted.
    projects().setListIndex(6);
    targets().setListIndex(0);
    drop({source(QStringLiteral("c.mp3"))});
    const int runs = converter->runs;
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(boxes.saw(QStringLiteral("Não é possível criar imagem de cd para o projeto selecionado <b>[Audio] Wav for CD</b>.")));
    EXPECT_TRUE(fake().audio.written.isEmpty());
    EXPECT_EQ(converter->runs, runs);
}

TEST_F(BurnerWindowTest, ClosingAndDriveNoticesWaitWhileBusy)
{
    FakeDevice& drive = recorder();
    open();
    projects().setListIndex(7);
    drop({source(QStringLiteral("a.mp3")), source(QStringLiteral("b.mp3"))});
    const int rescans = fake().rescans;
    bool stayed = false;
    converter->during = [&](int index) {
        if (index != 1)
            return;
        EXPECT_TRUE(form->Ocupado());
        g->VerificarMidia(QStringLiteral("/dev/sr9"));
        EXPECT_EQ(fake().rescans, rescans) << "a notice waits while busy";
        stayed = !form->Unload();
    };
    // Nothing in the burn may pass: the drive is full.
    drive.freeBlocks = 1;
    boxes.answers = {6, 7};
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Atenção</b>: O aplicativo está ocupado. Por favor aguarde...")));
    EXPECT_EQ(fake().rescans, rescans + 1) << "the notice ran once the window was idle";
    EXPECT_TRUE(form->Unload());
}

TEST_F(BurnerWindowTest, EngineEventTexts)
{
    open();
    const struct {
        int16_t percent;
        int16_t track;
        int32_t stage;
        const char* status;
    } stages[] = {
        {40, 5, BurnStage::Writing, "Gravando disco... Faixa# <b>05</b>"},
        {40, 12, BurnStage::Caching, "Caching... Faixa# <b>12</b>"},
        {40, 100, BurnStage::ImageCache, "Cache de imagem... Faixa# <b>100</b>"},
        {0, 1, BurnStage::LeadOut, "Escrevendo Lead-out..."},
        {0, 1, 7, "Escrevendo Lead-out..."},
    };
    for (const auto& s : stages) {
        g->DVDEngineX1_ProgressoGravacao(s.percent, s.track, s.stage);
        EXPECT_EQ(status(), QString::fromUtf8(s.status));
    }
    const VerifyEntry entry{QStringLiteral("/a.mp3"), QStringLiteral("/w/a.mp3")};
    g->DVDEngineX1_ComparacaoVerificacao(entry, VerifyResult::Matched, 1, 8);
    EXPECT_EQ(control<vellumark::USProgressBar>("prgTotalProgress")->Percent(), 12);
    g->DVDEngineX1_ComparacaoVerificacao(entry, VerifyResult::Skipped, 3, 8);
    EXPECT_EQ(control<vellumark::USProgressBar>("prgTotalProgress")->Percent(), 38);
    EXPECT_EQ(status(), QStringLiteral("Verificando o arquivo: <b>/a.mp3</b>..."));
    EXPECT_TRUE(boxes.shown.empty());
    BurnError error;
    error.Kind = 4;
    error.Message = QStringLiteral("sem espaço");
    EXPECT_EQ(GravadorCDDVD::DescricaoErroGravacao(error), QStringLiteral("Erro ao escrever: (4) sem espaço"));

    drop({source(QStringLiteral("1.mp4")), source(QStringLiteral("2.mp4")), source(QStringLiteral("3.mp4")), source(QStringLiteral("4.mp4")),
          source(QStringLiteral("5.mp4"))});
    QString seen;
    converter->during = [&](int index) {
        if (index == 2) {
            converter->ProgressoConversao.raise(50, QStringLiteral("faltam 3 segundos"));
            seen = status();
        }
    };
    text(1).setText(QStringLiteral("/nao/existe/x.iso"));
    targets().setListIndex(0);
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(seen, QStringLiteral("Convertendo o arquivo <b>3</b> de <b>5</b>. faltam 3 segundos"));
}

} // namespace
} // namespace burner_test

namespace burner_test {
namespace {

TEST_F(BurnerWindowTest, MessagesAreTheHouseBox)
{
    recorder();
    vidlark::burner::BurnerServices services = standInServices();
    services.messageBox = nullptr;
    openWith(services);
    plat::clearModalRequests();
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    form->USBtn_Click(0);
    const auto shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Atenção: A lista de arquivos está vazia.")) << "the box records its text without the markup";
    EXPECT_EQ(shown[0].title, QStringLiteral("Vidlark 2013"));
    EXPECT_FALSE(shown[0].unanswered);
}

} // namespace
} // namespace burner_test

namespace burner_test {
namespace {

TEST_F(BurnerWindowTest, ClosingIsRefusedWhileBuildingOrErasing)
{
    FakeDevice& drive = recorder();
    drive.media = {MediaType::DvdRw, true, false, true, true, MediaStatus::Appendable, {}};
    open();
    projects().setListIndex(2);
    drop({source(QStringLiteral("a.mp4"))});
    option(1).setValue(1);
    QStringList refused;
    authoring->onStatus = [&] {
        if (form->Unload())
            refused << QStringLiteral("closed while building");
    };
    fake().EraseProgress.connect([&](int32_t stage, int16_t) {
        if (stage == EraseStage::Running && form->Unload())
            refused << QStringLiteral("closed while erasing");
    });
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(refused.isEmpty()) << refused.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(std::count_if(boxes.shown.begin(), boxes.shown.end(), [](const auto& s) { return s.prompt.contains(QStringLiteral("Por favor aguarde...")); }), 2);
    EXPECT_EQ(drive.erasures, 1);
    EXPECT_EQ(fake().data.written, QStringList{QStringLiteral("/dev/sr1")});
}

} // namespace
} // namespace burner_test

namespace burner_test {
namespace {

TEST_F(BurnerWindowTest, DriveNoticesConcernTheSelectedRecorder)
{
    FakeDevice& selected = recorder();
    engine->addDevice(QStringLiteral("/dev/sr2"));
    open();
    ASSERT_EQ(g->DispositivoGravacao(), &selected);
    const struct {
        const char* device;
        bool ready;
        bool readAgain;
    } notices[] = {
        {"/dev/sr2", true, false},  // another recorder
        {"/dev/sr1", false, false}, // the selected one, no medium yet
        {"/dev/sr1", true, true},   // the selected one with its medium
        {"/dev/sr7", true, true},   // a drive the list does not know
    };
    for (const auto& n : notices) {
        selected.media.IsReady = n.ready;
        const int rescans = fake().rescans;
        g->VerificarMidia(QString::fromLatin1(n.device));
        EXPECT_EQ(fake().rescans - rescans, n.readAgain ? 1 : 0) << n.device;
    }
    EXPECT_EQ(targets().ListIndex(), 1) << "the first recorder once read again";
}

} // namespace
} // namespace burner_test

namespace burner_test {
namespace {

// The house box that shows a text holding `part`, when one is up.
vellumark::dialogs::frmMsg* boxShowing(const QString& part)
{
    for (plat::forms::Form* f : plat::forms::Forms())
        if (auto* box = dynamic_cast<vellumark::dialogs::frmMsg*>(f); box && box->isLoaded() && box->markupLabel()
            && box->markupLabel()->Caption().contains(part))
            return box;
    return nullptr;
}

// With the house box: the note of a refused close holds nothing of the burn
// (the next file converts while it is up, and it lives its ten seconds), and
// a question to cancel the write that is still open when the write ends
// closes by itself, cancelling nothing.
TEST_F(BurnerWindowTest, TheBusyNoteHoldsNothingAndAQuestionOverAnEndedWriteCloses)
{
    recorder();
    vidlark::burner::BurnerServices services = standInServices();
    services.messageBox = nullptr;
    openWith(services);
    projects().setListIndex(6);
    drop({source(QStringLiteral("faixa 1.mp3")), source(QStringLiteral("faixa 2.mp3"))});
    const QString busy = QStringLiteral("O aplicativo está ocupado");
    bool closed = true, returned = false, held = false, upDuringTheNextFile = false;
    converter->during = [&](int index) {
        if (index == 0) {
            // A box that held the burn here would still be up when this runs.
            plat::PostTask([&] {
                if (returned)
                    return;
                held = true;
                if (vellumark::dialogs::frmMsg* note = boxShowing(busy))
                    note->unload();
            });
            closed = form->Unload();
            returned = true;
        } else if (index == 1) {
            upDuringTheNextFile = boxShowing(busy) != nullptr;
        }
    };
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));        // burn?
    plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput()); // the note
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));        // burned
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(closed);
    EXPECT_FALSE(held);
    EXPECT_TRUE(upDuringTheNextFile);
    EXPECT_EQ(fake().audio.written, QStringList{QStringLiteral("/dev/sr1")});
    EXPECT_NE(boxShowing(busy), nullptr);
    clock->advance(10000);
    plat::DoEvents();
    plat::DoEvents();
    EXPECT_EQ(boxShowing(busy), nullptr);

    // A write to an image file; the question to cancel it comes as it writes.
    projects().setListIndex(7);
    targets().setListIndex(0);
    text(1).setText(folder() + QStringLiteral("/disco.iso"));
    const QString question = QStringLiteral("Deseja realmente cancelar a gravação?");
    bool asked = false, stayedOpen = false;
    int idlePasses = 0;
    std::function<void()> watch = [&] {
        if (fake().script.running() || ++idlePasses < 5) {
            plat::PostTask(watch);
            return;
        }
        if (vellumark::dialogs::frmMsg* box = boxShowing(question)) {
            stayedOpen = true;
            box->unload();
        }
    };
    fake().data.outcome.onStage = [&](int32_t stage) {
        if (stage != BurnStage::Writing || asked)
            return;
        asked = true;
        // Clicked as the user clicks: from the loop, while the write goes on.
        plat::PostTask([&] {
            plat::PostTask(watch);
            form->USBtn_Click(0);
        });
    };
    plat::clearModalRequests();
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));        // burn?
    plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput()); // cancel it?
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));        // written
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(asked);
    EXPECT_FALSE(stayedOpen);
    QStringList texts;
    for (const plat::ModalRequest& r : plat::modalRequests())
        texts << r.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Atenção: Deseja realmente gravar o(s) arquivo(s) selecionados?"), QStringLiteral("Atenção: ") + question,
                                  QStringLiteral("Parabéns, arquivo de imagem (*.ISO) gravado com sucesso.")}));
    EXPECT_EQ(plat::pendingModalAnswers(), 0u);
    EXPECT_TRUE(idleLook());
}

} // namespace
} // namespace burner_test
