// The library's own message-box windows on the headless display: keys and
// Space on the focused button, sizes from the layer's font metrics, the
// buttons' places, the icon drawn left of the prompt, the sounds asked for
// (played from the library's files, nothing written to the temporary
// folder), and pictures of the box kinds.

#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Painter.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Units.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/shell/Sounds.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "testing/GuiApp.h"
#include "testing/HeldBoxWaits.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/dialogs/MsgBoxLife.h"
#include "vellumark/dialogs/frmMsgHTML.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/Version.h"
#include "vellumark/util/VL.h"

using namespace vellumark;
using namespace vellumark::dialogs;

namespace {

constexpr int KeySpace = 32;
constexpr int KeyEscape = 27;
constexpr int KeyReturn = 13;

// A window under the boxes whose focused button acts on Enter and Space and
// whose cancel button acts on Esc; the clicks are logged.
struct WindowBelow {
    WindowBelow()
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmAbaixo");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3000));
        for (const char* caption : {"&Gravar", "&Sair"}) {
            plat::forms::ControlDefinition c;
            c.className = QString::fromLatin1(USButton::ClassName);
            c.name = QStringLiteral("cmd") + QString::fromLatin1(caption + 1);
            c.left = d.controls.empty() ? 150 : 1500;
            c.top = 150;
            c.width = 1125;
            c.height = 345;
            c.properties.WriteProperty(QStringLiteral("Caption"), QString::fromLatin1(caption));
            d.controls.push_back(c);
        }
        form = std::make_unique<plat::forms::Form>(d);
        EXPECT_TRUE(form->Load());
        form->Show();
        gravar = form->control<USButton>(QStringLiteral("cmdGravar"));
        USButton* sair = form->control<USButton>(QStringLiteral("cmdSair"));
        EXPECT_TRUE(gravar && sair);
        if (!gravar || !sair)
            return;
        sair->setCancel(true);
        gravar->Click.connect([this] { clicks << QStringLiteral("Gravar"); });
        sair->Click.connect([this] { clicks << QStringLiteral("Sair"); });
    }
    // Gravar has the focus, nothing is logged.
    void ready()
    {
        if (gravar)
            gravar->SetFocus();
        for (int i = 0; i < 3; ++i)
            plat::DoEvents();
        clicks.clear();
    }

    std::string log() const { return clicks.join(QLatin1Char(' ')).toStdString(); }

    std::unique_ptr<plat::forms::Form> form;
    USButton* gravar = nullptr;
    QStringList clicks;
};

class MsgBoxWindowTest : public testing_support::WindowLayerFixture {
protected:
    MsgBoxWindowTest() : WindowLayerFixture({.qtApplication = true, .manualClock = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        plat::clearModalAnswers();
        plat::clearModalRequests();
        plat::clearRecordedSoundRequests();
        previousHandler = plat::setUnansweredModalHandler([this](const plat::ModalRequest& r) { unanswered.push_back(r.text); });
        // Every box this test opens is the library's own window; seen from inside its modal loop.
        previousFactory = setMsgBoxWindowFactory([this](bool markup) {
            MsgBoxWindowInstance box;
            box.state = std::make_shared<MsgBoxState>();
            auto w = markup ? std::make_unique<frmMsgHTML>(box.state) : std::make_unique<frmMsg>(box.state);
            EXPECT_TRUE(w->Load()) << w->loadError().description.toStdString();
            last = w.get();
            box.window = std::move(w);
            return box;
        });
    }
    void TearDown() override
    {
        setMsgBoxWindowFactory(previousFactory);
        plat::setUnansweredModalHandler(previousHandler);
        plat::clearModalAnswers();
        plat::SetClock(nullptr);
        WindowLayerFixture::TearDown();
    }

    // Runs `look` on the open box once it waits, then types `key` into it.
    int32_t showAndType(bool markup, const QString& prompt, const USMsgBoxOptions& o, int key,
                        const std::function<void(frmMsg&)>& look = {})
    {
        plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput());
        plat::PostTask([this, key, look] {
            for (int i = 0; i < 3; ++i)
                plat::DoEvents();
            frmMsg* box = last;
            if (look && box)
                look(*box);
            display->typeKey(key);
            // A key that does not close the box fails here rather than hang.
            plat::PostTask([box, this] {
                if (box == last && box->isLoaded()) {
                    ADD_FAILURE() << "the key left the box open";
                    box->unload();
                }
            });
        });
        return markup ? vl.USMsgBoxEx(prompt, o) : vl.USMsgBox(prompt, o);
    }

    void keep(const frmMsg& box, const char* name)
    {
        if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            display->saveWindowPng(box.hWnd(), qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QLatin1Char('/') + QLatin1String(name));
    }

    static USMsgBoxOptions buttons(int32_t value)
    {
        USMsgBoxOptions o;
        o.Buttons = value;
        return o;
    }

    std::vector<QString> unanswered;
    plat::UnansweredModalHandler previousHandler;
    MsgBoxWindowFactory previousFactory;
    frmMsg* last = nullptr;
    VL vl;
};

} // namespace

TEST_F(MsgBoxWindowTest, KeysAndSpaceOnTheFocusedButtonCloseTheRealWindows)
{
    const struct {
        bool markup;
        int32_t buttons;
        int key;
        int32_t code;
    } cases[] = {
        {true, 36, 'S', 6},
        {true, 292, 'N', 7},
        {false, 292, KeySpace, 7}, // the second button has the focus
        {false, 36, KeySpace, 6},
        {false, 2, KeySpace, 3},   // three buttons: the first
        {false, 0, KeyEscape, 0},
        {true, 64, 'O', 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(showAndType(c.markup, QStringLiteral("Continuar?"), buttons(c.buttons), c.key), c.code) << c.buttons << " " << c.key;
        EXPECT_EQ(plat::TopLevelWindows().size(), 0u) << c.buttons;
    }
    // Esc in a two-button box and B over hidden buttons do nothing: the wait time closes them.
    for (const int key : {KeyEscape, int('B')}) {
        USMsgBoxOptions o = buttons(key == 'B' ? 0 : 4);
        o.WaitTimes = 15000;
        bool stillOpen = false;
        plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput());
        plat::PostTask([&, key] {
            display->typeKey(key);
            stillOpen = last && last->isLoaded();
            clock->advance(15000);
        });
        EXPECT_EQ(vl.USMsgBox(QStringLiteral("Aguarde"), o), 0);
        EXPECT_TRUE(stillOpen) << key;
    }
    EXPECT_TRUE(unanswered.empty());
}

// Boxes stacked by a timer of the caller, with the real windows: the newer
// one answers its own call, the older one beneath is disabled, then either
// takes the user's key or times out, and each call gets its own code.
TEST_F(MsgBoxWindowTest, StackedWindowsEachAnswerTheirOwnCall)
{
    // A markup box waiting for a key; a plain box opened over it answers OK.
    plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput());
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    int32_t inner = -1;
    bool olderDisabled = false, olderBackAfter = false;
    plat::SetTimer(0, 0, 100, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        plat::KillTimer(0, id);
        frmMsg* older = last;
        ASSERT_TRUE(older && older->isLoaded());
        const plat::HWND olderWindow = older->hWnd();
        plat::PostTask([&, olderWindow] { olderDisabled = !plat::IsWindowEnabled(olderWindow); });
        inner = vl.USMsgBox(QStringLiteral("Aviso"), buttons(48));
        olderBackAfter = plat::IsWindowVisible(olderWindow) && plat::IsWindowEnabled(olderWindow);
        plat::PostTask([this] { display->typeKey('N'); }); // the user answers the older box now
    });
    plat::PostTask([this] { clock->advance(100); });
    const int32_t outer = vl.USMsgBoxEx(QStringLiteral("<b>Baixar</b> de novo?"), buttons(292));
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(olderDisabled);
    EXPECT_TRUE(olderBackAfter);
    EXPECT_EQ(outer, 7);

    // The older box's wait passes while a newer one is up: it closes beneath
    // it with 0, and the newer call still gets the newer answer.
    plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput());
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
    int32_t second = -1;
    bool olderClosedBeneath = false;
    plat::SetTimer(0, 0, 100, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        plat::KillTimer(0, id);
        const plat::HWND olderWindow = last ? last->hWnd() : 0;
        plat::PostTask([this] { clock->advance(15000); });
        second = vl.USMsgBox(QStringLiteral("Segunda"), buttons(36));
        olderClosedBeneath = !plat::IsWindow(olderWindow);
    });
    plat::PostTask([this] { clock->advance(100); });
    USMsgBoxOptions timed = buttons(36);
    timed.WaitTimes = 15000;
    EXPECT_EQ(vl.USMsgBox(QStringLiteral("Primeira"), timed), 0);
    EXPECT_EQ(second, 6);
    EXPECT_TRUE(olderClosedBeneath);
    EXPECT_EQ(plat::TopLevelWindows().size(), 0u);
    EXPECT_TRUE(unanswered.empty());
}

// A busy window's note is up (and active) when its batch asks a question:
// the question is not the note's, and the note's time ending does not end
// it. The question waits for its own answer.
TEST_F(MsgBoxWindowTest, AQuestionAskedOverANoteOutlivesTheNotesTime)
{
    USMsgBoxOptions note = buttons(48);
    note.WaitTimes = 10000;
    note.Modeless = true;
    EXPECT_EQ(vl.USMsgBoxEx(QStringLiteral("<b>Atenção</b>: O aplicativo está ocupado."), note), 0);
    ASSERT_TRUE(last && last->isLoaded());
    const plat::HWND noteWindow = last->hWnd();
    ASSERT_EQ(plat::GetActiveWindow(), noteWindow);

    plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput());
    plat::HWND questionWindow = 0, questionOwner = 0;
    bool noteGone = false, questionUp = false;
    plat::PostTask([&] {
        questionWindow = last->hWnd();
        questionOwner = plat::GetWindow(questionWindow, plat::GW_OWNER);
        clock->advance(10000); // the note's time passes while the question waits
        plat::PostTask([&] {
            noteGone = !plat::IsWindow(noteWindow);
            questionUp = plat::IsWindow(questionWindow) && plat::IsWindowVisible(questionWindow);
            display->typeKey('N');
        });
    });
    const int32_t answer =
        vl.USMsgBoxEx(QStringLiteral("<b>Atenção</b>: Deseja cancelar a conversão dos demais arquivos da lista?"), buttons(36));
    EXPECT_EQ(answer, 7);
    EXPECT_TRUE(noteGone);
    EXPECT_TRUE(questionUp);
    EXPECT_NE(questionOwner, noteWindow);
    EXPECT_TRUE(unanswered.empty());
}

// While a test holds the boxes' wait times, a note outlives its own time
// however long the hold lasts; once the hold ends, its timer's next tick
// closes it.
TEST_F(MsgBoxWindowTest, AHeldWaitTimeClosesTheNoteOnlyAfterTheHold)
{
    USMsgBoxOptions note = buttons(48);
    note.WaitTimes = 10000;
    note.Modeless = true;
    std::optional<testing_support::HeldBoxWaits> held(std::in_place);
    EXPECT_EQ(vl.USMsgBoxEx(QStringLiteral("<b>Atenção</b>: O aplicativo está ocupado."), note), 0);
    ASSERT_TRUE(last && last->isLoaded());
    const plat::HWND noteWindow = last->hWnd();
    for (int tick = 0; tick < 3; ++tick) {
        clock->advance(10000);
        plat::DoEvents();
    }
    EXPECT_TRUE(plat::IsWindow(noteWindow)) << "the note went while held";
    held.reset();
    clock->advance(10000);
    plat::DoEvents();
    EXPECT_FALSE(plat::IsWindow(noteWindow)) << "the note stayed after the hold";
}

TEST_F(MsgBoxWindowTest, TheWindowIsSizedFromThePromptInTheLayersMetrics)
{
    const auto verdana = plat::forms::StdFont::create(QStringLiteral("Verdana"), 8.25f);
    const int32_t line = plat::forms::pixelsToTwips(plat::forms::paint::lineHeight(*verdana));
    const auto widthOf = [&](const QString& t) { return plat::forms::pixelsToTwips(plat::forms::paint::textWidth(*verdana, t)); };

    struct Seen {
        int32_t labelWidth = 0, labelHeight = 0, W = 0, H = 0;
        std::array<int32_t, 3> left{};
        int32_t top = 0;
        std::array<bool, 3> visible{};
    };
    const auto look = [](Seen& seen) {
        return [&seen](frmMsg& box) {
            const plat::forms::Label* l = box.plainLabel();
            seen = {l->Width(), l->Height(), box.Width(), box.Height(), {}, box.button(0)->Top(), {}};
            for (int i = 0; i < 3; ++i) {
                seen.left[static_cast<size_t>(i)] = box.button(i)->Left();
                seen.visible[static_cast<size_t>(i)] = box.button(i)->Visible();
            }
        };
    };

    // One short line with one button: the label's minimum width, one line high.
    Seen s;
    showAndType(false, QStringLiteral("Pronto."), buttons(48), KeyEscape, look(s));
    EXPECT_EQ(s.labelWidth, 2500);
    EXPECT_EQ(s.labelHeight, line);
    // The window's size snaps to whole pixels.
    const auto onPixels = [](int32_t t) { return plat::forms::pixelsToTwips(plat::forms::twipsToPixels(t)); };
    EXPECT_EQ(s.W, onPixels(2500 + 1440));
    EXPECT_EQ(s.H, onPixels(line + 1320));
    EXPECT_EQ(s.top, s.H - 520);
    EXPECT_EQ(s.left[0], s.W / 2 - 630 + 2);
    EXPECT_EQ(s.visible, (std::array<bool, 3>{true, false, false}));

    // Three buttons and a prompt a little wider than their minimum: the measured width.
    const QString medium = QStringLiteral("Não foi possível gravar o disco inteiro agora mesmo.");
    ASSERT_GT(widthOf(medium), 4500);
    ASSERT_LT(widthOf(medium), 7100);
    showAndType(false, medium, buttons(3), 'C', look(s));
    EXPECT_EQ(s.labelWidth, widthOf(medium));
    EXPECT_EQ(s.W, onPixels(widthOf(medium) + 1440));
    const float left0 = (static_cast<float>(s.W) - 3 * 1260 - 40) / 2;
    EXPECT_NEAR(s.left[0], left0, 0.5);
    EXPECT_NEAR(s.left[2], left0 + 2 * 1280, 1);

    // A long prompt keeps 7100 and wraps: the window grows by whole lines.
    QString longPrompt;
    for (int i = 0; i < 12; ++i)
        longPrompt += QStringLiteral("palavra%1 ").arg(i);
    longPrompt += longPrompt;
    showAndType(false, longPrompt, buttons(0), KeyEscape, look(s));
    EXPECT_EQ(s.labelWidth, 7100);
    EXPECT_GE(s.labelHeight, 2 * line);
    EXPECT_EQ(s.labelHeight % line, 0);
    EXPECT_EQ(s.W, onPixels(8540));
    EXPECT_EQ(s.H, onPixels(s.labelHeight + 1320));

    // A markup prompt is measured by the markup label's own layout: tags do not count.
    int32_t markupWidth = 0;
    bool plainEmpty = false;
    showAndType(true, QStringLiteral("<b>Parabéns</b>, disco gravado com sucesso."), buttons(64), KeyEscape, [&](frmMsg& box) {
        markupWidth = box.markupLabel()->Width();
        plainEmpty = box.plainLabel()->Caption().isEmpty();
        EXPECT_FALSE(box.markupLabel()->WordWrap());
    });
    EXPECT_TRUE(plainEmpty);
    EXPECT_LT(markupWidth, widthOf(QStringLiteral("<b>Parabéns</b>, disco gravado com sucesso.")));
    EXPECT_GE(markupWidth, widthOf(QStringLiteral("Parabéns, disco gravado com sucesso.")));
}

TEST_F(MsgBoxWindowTest, APromptTallerThanTheScreenScrollsAndTheButtonsStayOnIt)
{
    plat::RECT area{};
    ASSERT_TRUE(plat::SystemParametersInfo(plat::SPI_GETWORKAREA, 0, &area, 0));
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("Arquivo %1 não encontrado").arg(i);
    for (const bool markup : {false, true}) {
        SCOPED_TRACE(markup ? "markup" : "plain");
        const QString prompt = markup ? QStringLiteral("<b>Faltam</b><br>") + lines.join(QStringLiteral("<br>")) : lines.join(QLatin1Char('\n'));
        showAndType(markup, prompt, buttons(4), 'N', [&](frmMsg& box) {
            plat::RECT r{};
            plat::GetWindowRect(box.hWnd(), &r);
            EXPECT_GE(r.top, area.top);
            EXPECT_LE(r.bottom, area.bottom);
            for (int i = 0; i < 2; ++i) {
                EXPECT_TRUE(box.button(i)->Visible());
                EXPECT_LE(box.button(i)->Top() + box.button(i)->Height(), box.Height());
            }
            plat::forms::TextBox* text = box.scrollingPrompt();
            ASSERT_TRUE(text && text->Visible());
            EXPECT_EQ(text->Text().count(QStringLiteral("Arquivo")), 300);
            EXPECT_FALSE(text->Text().contains(QLatin1Char('<')));
            EXPECT_FALSE((markup ? static_cast<plat::forms::Control*>(box.markupLabel()) : box.plainLabel())->Visible());
            plat::SCROLLINFO bar{};
            bar.fMask = plat::SIF_ALL;
            ASSERT_TRUE(plat::GetScrollInfo(text->hWnd(), plat::SB_VERT, &bar));
            EXPECT_GT(bar.nMax - int(bar.nPage), 0) << "the text scrolls";
            keep(box, markup ? "msgbox-scrolling-markup.png" : "msgbox-scrolling.png");
        });
    }
}

TEST_F(MsgBoxWindowTest, IconsAndSoundsComeFromTheLibrarysFilesAndNothingIsWritten)
{
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QByteArray oldTemp = qgetenv("TEMP");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    qputenv("TEMP", tmp.path().toLocal8Bit());

    const struct {
        int32_t buttons;
        int icon;  // resource of the icon drawn
        int sound; // resource played
        int key;
    } cases[] = {{0, 101, 101, 'O'}, {52, 104, 103, 'N'}, {84, 102, 102, 'N'}, {1, 102, 101, 'C'}, {32, 103, 101, 'O'}};
    for (const auto& c : cases) {
        plat::clearRecordedSoundRequests();
        QImage shot;
        showAndType(false, QStringLiteral("Mensagem"), buttons(c.buttons), c.key, [&](frmMsg& box) {
            shot = display->windowImage(box.hWnd());
        });
        ASSERT_FALSE(shot.isNull());
        const QImage icon(QDir(ResourceFolder()).filePath(QStringLiteral("USMSGBOX/%1.png").arg(c.icon)));
        ASSERT_FALSE(icon.isNull()) << c.icon;
        // The icon's opaque centre pixel lands at (18 + 24, 40 + 24) of the client area.
        EXPECT_EQ(shot.pixel(18 + 24, 40 + 24 + 0) & 0xFFFFFF, icon.pixel(24, 24) & 0xFFFFFF) << c.buttons;
        const auto sounds = plat::recordedSoundRequests();
        ASSERT_EQ(sounds.size(), 1u) << c.buttons;
        EXPECT_EQ(sounds[0].name, QDir(ResourceFolder()).filePath(QStringLiteral("SOUNDS/%1.wav").arg(c.sound)));
    }
    plat::clearRecordedSoundRequests();
    USMsgBoxOptions quiet = buttons(16);
    quiet.PlaySound = false;
    showAndType(false, QStringLiteral("Erro"), quiet, KeyEscape);
    EXPECT_TRUE(plat::recordedSoundRequests().empty());
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    qputenv("TMPDIR", oldTmp);
    qputenv("TEMP", oldTemp);
}

TEST_F(MsgBoxWindowTest, PicturesOfTheBoxKinds)
{
    // A markup box in theme 2.
    showAndType(true, QStringLiteral("<b>Parabéns</b>, o disco foi gravado com <c=255>sucesso</c>.<br>Deseja gravar outra cópia?"),
                buttons(36), 'N', [&](frmMsg& box) {
                    EXPECT_EQ(box.frame()->Theme(), 2);
                    EXPECT_EQ(box.frame()->Caption(), QString::fromLatin1(libraryName()));
                    keep(box, "msgbox-markup.png");
                });
    // Three buttons in the caller's colours, with a title.
    USMsgBoxOptions own = buttons(51);
    own.Theme = -1;
    own.Title = QStringLiteral("Vidlark - Gravação");
    own.BtnForeColor = 0x800000;
    own.BackColor = 0xF0FFF0;
    showAndType(false, QStringLiteral("O arquivo já existe. Substituir?"), own, 'C', [&](frmMsg& box) {
        EXPECT_EQ(box.frame()->Theme(), 2);
        EXPECT_EQ(box.frame()->Caption(), own.Title);
        keep(box, "msgbox-three-buttons.png");
    });
    // The plain box with an error.
    showAndType(false, QStringLiteral("Não foi possível abrir o arquivo & a pasta."), buttons(16), KeyEscape,
                [&](frmMsg& box) { keep(box, "msgbox-error.png"); });
}

// A key belongs to the window that saw it go down: a box closed by a key
// (held, so that it repeats, as a hand or a slow machine makes it) leaves
// the window below untouched, whose focused or cancel button would act on
// that key; and a key that opens a box does not answer it. The window's own
// keys still act.
TEST_F(MsgBoxWindowTest, AKeyThatClosesABoxNeverActsInTheWindowBelow)
{
    WindowBelow below;
    ASSERT_TRUE(below.gravar);
    auto press = [this](int key) { display->key(key, true, key == KeyReturn ? QStringLiteral("\r") : QString(QChar(key))); };
    auto release = [this](int key) { display->key(key, false); };
    auto repeatThenRelease = [&](int key) {
        press(key);
        release(key);
    };
    // What the user's key does while the box waits, then what of it comes
    // after the box has gone (the key's repeats and its release).
    const struct {
        const char* what;
        int32_t buttons;
        std::function<void()> inBox;
        std::function<void()> after;
        int32_t code;
    } closings[] = {
        {"Return held on the box's Ok", 0, [&] { press(KeyReturn); }, [&] { repeatThenRelease(KeyReturn); }, 1},
        {"Return held on the box's No", 292, [&] { press(KeyReturn); }, [&] { repeatThenRelease(KeyReturn); }, 7},
        {"Esc held on a one-button box", 0, [&] { press(KeyEscape); }, [&] { repeatThenRelease(KeyEscape); }, 0},
        {"Space typed on the box's Ok", 0, [&] {
             press(KeySpace);
             release(KeySpace);
         }, {}, 1},
        {"Space held on the box's Ok as the box's time ends", 0, [&] {
             press(KeySpace);
             plat::PostTask([this] { clock->advance(15000); });
         }, [&] { repeatThenRelease(KeySpace); }, 0},
    };
    for (const auto& c : closings) {
        below.ready();
        USMsgBoxOptions o = buttons(c.buttons);
        o.WaitTimes = 15000;
        plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput());
        plat::PostTask(c.inBox);
        EXPECT_EQ(vl.USMsgBox(QStringLiteral("Gravação concluída."), o), c.code) << c.what;
        plat::DoEvents();
        EXPECT_EQ(plat::GetFocus(), below.gravar->hWnd()) << c.what;
        if (c.after)
            c.after();
        for (int i = 0; i < 4; ++i)
            plat::DoEvents();
        EXPECT_EQ(below.log(), "") << c.what;
    }

    // Enter held on the window's own button opens a question: the repeats
    // and the release do not answer it; the next key the user types does.
    below.ready();
    bool openAfterRepeats = false;
    int32_t answer = -1;
    const auto asking = below.gravar->Click.connect([&] {
        plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput());
        // Runs after the repeats and the release queued with the press.
        plat::PostTask([&] {
            openAfterRepeats = last && last->isLoaded();
            display->typeKey('N', QStringLiteral("n"));
        });
        answer = vl.USMsgBox(QStringLiteral("Deseja realmente gravar?"), buttons(36));
    });
    for (int i = 0; i < 3; ++i)
        press(KeyReturn);
    release(KeyReturn);
    for (int i = 0; i < 4; ++i)
        plat::DoEvents();
    below.gravar->Click.disconnect(asking);
    EXPECT_TRUE(openAfterRepeats);
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(below.log(), "Gravar");

    // The window's own keys act: typed, and held (each repeat is a press the window saw).
    const struct {
        const char* what;
        std::function<void()> keys;
        const char* clicks;
    } own[] = {
        {"Return typed", [&] { display->typeKey(KeyReturn, QStringLiteral("\r")); }, "Gravar"},
        {"Space typed", [&] { display->typeKey(KeySpace, QStringLiteral(" ")); }, "Gravar"},
        {"Esc typed", [&] { display->typeKey(KeyEscape, QStringLiteral("\x1b")); }, "Sair"},
        {"Return held", [&] {
             press(KeyReturn);
             press(KeyReturn);
             release(KeyReturn);
         }, "Gravar Gravar"},
    };
    for (const auto& k : own) {
        below.ready();
        k.keys();
        for (int i = 0; i < 4; ++i)
            plat::DoEvents();
        EXPECT_EQ(below.log(), k.clicks) << k.what;
    }
    EXPECT_TRUE(unanswered.empty());
}
