// The toolbar's saved properties and its three dialogs answered headless.

#include "ToolBarFixture.h"

#include <QDir>
#include <QFileInfo>

#include "platform/forms/StdFont.h"
#include "vellumark/foundation/LibraryResources.h"

using namespace vellumark;
using namespace toolbartest;
using plat::forms::PropertyBag;

namespace toolbarproperties {

// A freshly opened toolbar writes no key at all, so WriteProperties has to leave out each value
// that equals its default. The getters below pin those defaults. Changing one in the control also
// changes how a saved form without that key loads. When a key does slip through, the failure text
// lists the names found.
TEST_F(ToolBars, AnEmptyBagGivesTheInitialLookAndSavesNothing)
{
    open();
    PropertyBag saved;
    bar->WriteProperties(saved);
    EXPECT_TRUE(saved.keys().isEmpty()) << saved.keys().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(bar->Theme(), 2);
    EXPECT_EQ(bar->ButtonCount(), 0);
    EXPECT_TRUE(bar->ShowGripper());
    EXPECT_TRUE(bar->ShowEndPanel());
    EXPECT_FALSE(bar->IsStrech());
    EXPECT_EQ(bar->GradientColorDown2(), 0xFCE0C4u);
    EXPECT_EQ(bar->BackColor(), 0xE5E5E5u);
    EXPECT_EQ(bar->HoverIndex(), -1);
}

// The order matters: build three buttons, write the bag, spoil two geometry entries, drop the
// form, then load a copy into a new toolbar. Button indices start at 1.
TEST_F(ToolBars, ButtonsAndColoursRoundTripWithTheEndPanelPairCrosswise)
{
    open();
    auto font = plat::forms::StdFont::create(QStringLiteral("Verdana"), 10);
    bar->AddButton(opt([&](ButtonOptions& o) {
        o.CaptionAdd = QStringLiteral("Abrir"), o.KeyAdd = QStringLiteral("open"), o.FontAdd = font, o.StyleAdd = CheckButton, o.StateAdd = StateSelected,
        o.ToolTipTextAdd = QStringLiteral("Abre"), o.IconAdd = solidPicture(16, 16, 0xFF00FF00u), o.IconSizeAdd = 24;
    }));
    bar->setButtonValue(1, true);
    bar->setButtonState(1, StateSelected);
    bar->AddButton(opt([](ButtonOptions& o) { o.TypeAdd = TypeSeparator; }));
    // The mask colour is set while masking is off. Both must survive on their own, so the colour
    // may not be dropped just because the flag is false.
    bar->AddButton(opt([](ButtonOptions& o) { o.StateAdd = StateButtonDisabled, o.UseMaskColorAdd = false, o.MaskColorAdd = 0x00FF00; }));
    bar->setRightColor1(0xE5E5E5);
    bar->setRightColor2(0xFFFFFF);
    bar->setIsStrech(true);
    PropertyBag saved;
    bar->WriteProperties(saved);
    // The pair is stored crosswise.
    EXPECT_EQ(saved.readColor(QStringLiteral("RightColor1"), 0), 0xFFFFFFu);
    // RightColor1 was set to 0xE5E5E5 and lands under the key RightColor2. After loading, the
    // getters give the original order again, so reading has to swap as well. Changing only one
    // side would exchange the two colours on each save and load.
    EXPECT_EQ(saved.readColor(QStringLiteral("RightColor2"), 0), 0xE5E5E5u);
    // A separator has its position saved too, although it has no caption or icon here.
    EXPECT_TRUE(saved.keys().contains(QStringLiteral("ButtonLeft2")));
    EXPECT_FALSE(saved.keys().contains(QStringLiteral("ButtonFont2"))) << "the ambient font is not written";
    EXPECT_EQ(saved.readInteger(QStringLiteral("ButtonState1"), 0), StateSelected);
    // Odd geometry is measured away on load.
    saved.WriteProperty(QStringLiteral("ButtonLeft3"), int16_t(500));
    // Neither 500 nor 3 may survive the load. The checks at the end expect button 3 directly after
    // the separator and button 1 wider than 3.
    saved.WriteProperty(QStringLiteral("ButtonWidth1"), int16_t(3));

    // The first form goes before the second opens, so what the new toolbar shows can come only
    // from the bag.
    form.reset();
    PropertyBag copy = saved;
    open();
    bar->ReadProperties(copy);
    EXPECT_EQ(bar->ButtonCount(), 3);
    EXPECT_EQ(bar->RightColor1(), 0xE5E5E5u);
    EXPECT_EQ(bar->RightColor2(), 0xFFFFFFu);
    EXPECT_TRUE(bar->IsStrech());
    EXPECT_EQ(bar->ButtonCaption(1), QStringLiteral("Abrir"));
    EXPECT_EQ(bar->ButtonKey(1), QStringLiteral("open"));
    EXPECT_EQ(bar->ButtonFont(1)->Name(), QStringLiteral("Verdana"));
    EXPECT_EQ(bar->ButtonIconSize(1), 24);
    EXPECT_TRUE(bar->ButtonIcon(1));
    // The picture must reach the button's run-time state as well as the property getter.
    EXPECT_TRUE(bar->buttonState(1)->Picture);
    EXPECT_EQ(bar->ButtonToolTipText(1), QStringLiteral("Abre"));
    EXPECT_EQ(bar->buttonState(1)->DrawState, StateSelected);
    EXPECT_TRUE(bar->buttonState(1)->Toggled);
    EXPECT_EQ(bar->ButtonType(2), TypeSeparator);
    EXPECT_EQ(bar->buttonState(3)->DrawState, StateButtonDisabled);
    EXPECT_FALSE(bar->ButtonUseMaskColor(3));
    EXPECT_EQ(bar->ButtonMaskColor(3), 0x00FF00u);
    // Button 3 had no font of its own and no font key, so it takes the font of the new form.
    EXPECT_EQ(bar->ButtonFont(3), form->Font());
    // A separator advances the next button by 4, whatever left position was stored.
    EXPECT_EQ(bar->ButtonLeft(3), bar->ButtonLeft(2) + 4);
    EXPECT_GT(bar->ButtonWidth(1), 3);
}

// A count outside the 16-bit range, such as 40000 (the limit is 32767), or a negative one gives an
// empty toolbar, not a clipped count or a failed load.
TEST_F(ToolBars, LoadingKeepsStoredColoursBesideTheThemeAndBoundsTheCount)
{
    struct Row {
        const char* properties;
        int16_t count;
    };
    const Row rows[] = {
        {R"({ "Theme": 0, "ButtonCount": 2, "ButtonCaption2": "b" })", 2},
        {R"({ "ButtonCount": 40000 })", 0},
        {R"({ "ButtonCount": -1 })", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.properties);
        open(QString::fromLatin1(r.properties));
        EXPECT_EQ(bar->ButtonCount(), r.count);
        form.reset();
    }
    open(QString::fromLatin1(rows[0].properties));
    EXPECT_EQ(bar->Theme(), 0);
    // The stored theme number is restored as a plain value. Loading Theme 0 does not apply that
    // theme's colours, so a colour without a key keeps its initial value.
    EXPECT_EQ(bar->GradientColor1(), 0xFFFFFFu) << "theme 2's colours stand";
    // A button without keys gets every default.
    EXPECT_EQ(bar->ButtonCaption(1), QString());
    EXPECT_TRUE(bar->ButtonEnabled(1));
    EXPECT_EQ(bar->ButtonIconSize(1), 16);
    EXPECT_EQ(bar->ButtonForeColor(1), 0xB75F31u);
    EXPECT_EQ(bar->ButtonMaskColor(1), 0xFF00FFu);
    EXPECT_TRUE(bar->ButtonUseMaskColor(1));
    EXPECT_EQ(bar->ButtonFont(1), form->Font());
    EXPECT_EQ(bar->ButtonCaption(2), QStringLiteral("b"));
    EXPECT_TRUE(bar->buttonState(2)->Visible);
}

// ---- Dialogs ----

TEST_F(ToolBars, ColourDialogKeepsCustomColoursOnlyAfterOk)
{
    open();
    std::array<uint32_t, 16> custom{};
    custom[0] = 0x123456;
    auto answer = plat::ModalAnswer::chosenColour(0x00FF00);
    answer.customColours = custom;
    // The answer has to be queued before the call, since the dialog takes it from there instead of
    // waiting for a user.
    plat::queueModalAnswer(answer);
    EXPECT_EQ(bar->ShowColorDialog(0, 0xFF), 0x00FF00);
    EXPECT_EQ(bar->CustomColors()[0], 0x123456u);
    custom[0] = 0x654321;
    auto cancelled = plat::ModalAnswer::cancel(plat::ModalKind::Colour);
    // The cancelled answer carries a changed palette, so the last check shows that it is
    // discarded: entry 0 stays 0x123456.
    cancelled.customColours = custom;
    plat::queueModalAnswer(cancelled);
    // Cancel returns -1, which stays distinct from black, 0.
    EXPECT_EQ(bar->ShowColorDialog(0, 0xFF), -1);
    EXPECT_EQ(bar->CustomColors()[0], 0x123456u);
}

TEST_F(ToolBars, FontDialogSetsBoldOnlyAtSevenHundredAndStartsRegular)
{
    open();
    struct Row {
        const char* what;
        plat::FontChoice answer;
        bool bold;
        float size;
    };
    // The weight in the last field decides, and only exactly 700 gives bold. The first flag after
    // the size is ignored: it is true for 600 and 900, yet the result is not bold, and false for
    // 700, where it is. A size of 100 is cut to 72.
    const Row rows[] = {
        {"semi-bold", {QStringLiteral("Verdana"), 10, true, false, false, false, 600}, false, 10},
        {"bold", {QStringLiteral("Verdana"), 12.5, false, true, true, true, 700}, true, 12.5},
        {"heavy", {QStringLiteral("Verdana"), 9, true, false, false, false, 900}, false, 9},
        {"too large", {QStringLiteral("Verdana"), 100, false, false, false, false, 400}, false, 72},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto font = plat::forms::StdFont::create(QStringLiteral("Tahoma"), 8.25f);
        // The font starts bold, so the rows expecting false prove that the dialog clears the old
        // setting.
        font->setBold(true);
        plat::queueModalAnswer(plat::ModalAnswer::chosenFont(r.answer));
        EXPECT_TRUE(bar->ShowFontDialog(font));
        EXPECT_EQ(font->Name(), QStringLiteral("Verdana"));
        EXPECT_EQ(font->Bold(), r.bold);
        EXPECT_EQ(font->Size(), r.size);
        EXPECT_EQ(font->Italic(), r.answer.italic);
        EXPECT_EQ(font->Underline(), r.answer.underline);
        EXPECT_EQ(font->Strikethrough(), r.answer.strikeOut);
    }
    auto font = plat::forms::StdFont::create(QStringLiteral("Tahoma"), 8.25f);
    font->setItalic(true);
    plat::queueModalAnswer(plat::ModalAnswer::cancel(plat::ModalKind::Font));
    // Cancel must leave the caller's font untouched, including the italic set just before.
    EXPECT_FALSE(bar->ShowFontDialog(font));
    EXPECT_EQ(font->Name(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(font->Italic());
    EXPECT_EQ(font->Size(), 8.25f);
}

TEST_F(ToolBars, OpenDialogDefaultsAndAnswers)
{
    open();
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({QStringLiteral("/tmp/a.ico")}));
    EXPECT_EQ(bar->ShowOpenDialog(), QStringLiteral("/tmp/a.ico"));
    // Calling back() on an empty list is undefined, so the test stops here if no request was
    // recorded.
    ASSERT_FALSE(plat::modalRequests().empty());
    EXPECT_EQ(plat::modalRequests().back().title, QStringLiteral("Vellumark 2013"));
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({QStringLiteral("/tmp/x/a.ico"), QStringLiteral("/tmp/x/b.ico")}));
    EXPECT_EQ(bar->ShowOpenDialog(QString(), 0x200), QStringLiteral("/tmp/x")) << "several files: the folder";
    plat::queueModalAnswer(plat::ModalAnswer::cancel(plat::ModalKind::OpenFile));
    // The filter holds embedded nulls, appended as QChar(0). Cancel gives an empty string, and the
    // caller's title still replaces the default in the recorded request.
    EXPECT_EQ(bar->ShowOpenDialog(QStringLiteral("Imagens") + QChar(0) + QStringLiteral("*.bmp") + QChar(0), 5, QStringLiteral("/tmp"),
                                  QStringLiteral("Abrir arquivos")),
              QString());
    EXPECT_EQ(plat::modalRequests().back().title, QStringLiteral("Abrir arquivos"));

    struct Row {
        QString text, trimmed;
    };
    const QChar nul(0);
    // The text is cut at the first null: none keeps it whole, a leading one leaves nothing, and
    // "ab", null, "c", null gives "ab".
    for (const Row& r : {Row{QStringLiteral("abc"), QStringLiteral("abc")}, Row{QString(nul) + QStringLiteral("abc"), QString()},
                         Row{QStringLiteral("ab") + nul + QStringLiteral("c") + nul, QStringLiteral("ab")}})
        EXPECT_EQ(USToolBar::TrimAtNull(r.text), r.trimmed);
}

} // namespace toolbarproperties
