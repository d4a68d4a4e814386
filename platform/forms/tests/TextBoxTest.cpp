#include "FormFixture.h"

#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/TextBox.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

const char* const EditForm = R"({
  "name": "FrmEdit",
  "properties": { "Width": 4500, "Height": 3000 },
  "controls": [
    { "class": "VB.TextBox", "name": "txtLinha", "left": 150, "top": 150, "width": 1500, "height": 300,
      "properties": { "Text": "" } },
    { "class": "VB.TextBox", "name": "txtLinhas", "left": 150, "top": 600, "width": 3000, "height": 600,
      "extender": { "TabIndex": 1 }, "properties": { "MultiLine": true, "Text": "" } }
  ] })";

class TextBoxes : public formtest::FormTest {
protected:
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        auto def = FormFile::parse(EditForm, dir.path());
        ASSERT_TRUE(def);
        form = std::make_unique<Form>(def.value());
        form->Show();
        plat::DoEvents();
        line = form->control<TextBox>(QStringLiteral("txtLinha"));
        lines = form->control<TextBox>(QStringLiteral("txtLinhas"));
        ASSERT_TRUE(line && lines);
        line->Change.connect([this] { ++changes; });
    }
    void TearDown() override
    {
        form.reset();
        formtest::FormTest::TearDown();
    }
    void type(const QString& text)
    {
        for (QChar c : text)
            display->typeKey(c == QLatin1Char('\r') ? plat::VK_RETURN : c.toUpper().unicode(), QString(c));
        plat::DoEvents();
    }
    void key(int vk, int modifier = 0, const QString& text = QString())
    {
        if (modifier) {
            display->key(modifier, true);
            plat::DoEvents();
        }
        display->typeKey(vk, text);
        plat::DoEvents();
        if (modifier) {
            display->key(modifier, false);
            plat::DoEvents();
        }
    }

    std::unique_ptr<Form> form;
    TextBox* line = nullptr;
    TextBox* lines = nullptr;
    int changes = 0;
};

} // namespace

TEST_F(TextBoxes, SelectionPropertiesAndRealChanges)
{
    line->setText(QStringLiteral("abcdef"));
    EXPECT_EQ(changes, 1);
    line->setSelStart(2);
    line->setSelLength(10); // clamped to the end
    EXPECT_EQ(line->SelLength(), 4);
    EXPECT_EQ(line->SelText(), QStringLiteral("cdef"));
    line->setSelText(QStringLiteral("X"));
    EXPECT_EQ(line->Text(), QStringLiteral("abX"));
    EXPECT_EQ(line->SelStart(), 3);
    EXPECT_EQ(changes, 2);
    line->setSelText(QString()); // nothing selected, nothing inserted: no change
    EXPECT_EQ(changes, 2);
    line->setSelStart(-5);
    EXPECT_EQ(line->SelStart(), 0);

    // Typing into the selection, words with Ctrl, undo of a typed run at once.
    line->SetFocus();
    line->SelectAll();
    type(QStringLiteral("um dois"));
    EXPECT_EQ(line->Text(), QStringLiteral("um dois"));
    key(plat::VK_LEFT, plat::VK_CONTROL);
    EXPECT_EQ(line->SelStart(), 3);
    key(plat::VK_HOME, plat::VK_SHIFT);
    EXPECT_EQ(line->SelText(), QStringLiteral("um "));
    key(plat::VK_DELETE);
    EXPECT_EQ(line->Text(), QStringLiteral("dois"));
    type(QStringLiteral("tres "));
    EXPECT_EQ(line->Text(), QStringLiteral("tres dois"));
    key('Z', plat::VK_CONTROL);
    EXPECT_EQ(line->Text(), QStringLiteral("dois"));

    // Locked: the caret moves, nothing changes; a maximum length holds for pasting.
    line->setLocked(true);
    type(QStringLiteral("x"));
    key(plat::VK_BACK, 0, QStringLiteral("\b"));
    EXPECT_EQ(line->Text(), QStringLiteral("dois"));
    line->setLocked(false);
    line->setMaxLength(6);
    plat::setClipboardText(QStringLiteral("123\r\nsegunda"));
    key(plat::VK_END);
    key('V', plat::VK_CONTROL); // the first line only, and only what fits
    EXPECT_EQ(line->Text(), QStringLiteral("dois12"));
    line->setText(QStringLiteral("muito mais longo")); // code is not limited
    EXPECT_EQ(line->Text(), QStringLiteral("muito mais longo"));
}

TEST_F(TextBoxes, MultipleLinesScrollAndMouseSelection)
{
    lines->SetFocus();
    type(QStringLiteral("um\rdois\rtres\rquatro\rcinco"));
    EXPECT_EQ(lines->Text(), QStringLiteral("um\r\ndois\r\ntres\r\nquatro\r\ncinco"));
    EXPECT_GT(lines->firstVisibleLine(), 0); // the caret's line is in view
    key(plat::VK_HOME, plat::VK_CONTROL);
    EXPECT_EQ(lines->firstVisibleLine(), 0);
    key(plat::VK_DOWN);
    key(plat::VK_END, plat::VK_SHIFT);
    EXPECT_EQ(lines->SelText(), QStringLiteral("dois"));
    key(plat::VK_BACK, 0, QStringLiteral("\b"));
    key(plat::VK_BACK, 0, QStringLiteral("\b")); // removes the line break whole
    EXPECT_EQ(lines->Text(), QStringLiteral("um\r\ntres\r\nquatro\r\ncinco"));

    // A long single line scrolls sideways to keep the caret in view.
    line->SetFocus();
    type(QStringLiteral("um texto bem mais longo do que a caixa"));
    EXPECT_GT(line->horizontalOffset(), 0);
    key(plat::VK_HOME);
    EXPECT_EQ(line->horizontalOffset(), 0);

    // Dragging selects; a double click selects the word.
    line->setText(QStringLiteral("alfa beta"));
    const plat::HWND h = line->hWnd();
    plat::POINT origin{0, 0};
    plat::ClientToScreen(h, &origin);
    display->mouseMove({origin.x + 3, origin.y + 8});
    display->mouseButton(plat::MouseButton::Left, true, {origin.x + 3, origin.y + 8});
    plat::DoEvents();
    display->mouseMove({origin.x + 200, origin.y + 8});
    display->mouseButton(plat::MouseButton::Left, false, {origin.x + 200, origin.y + 8});
    plat::DoEvents();
    EXPECT_EQ(line->SelText(), QStringLiteral("alfa beta"));
    plat::DoEvents();
    display->click(h, {60, 8});
    display->click(h, {60, 8});
    plat::DoEvents();
    EXPECT_EQ(line->SelText(), QStringLiteral("beta"));
}
