/*
 * Drives a text box and a combo box on a shown form through window styles and messages, as code
 * outside the form would, and checks what the controls make of them. The fixture parses a small
 * form, shows it and keeps plain pointers to the two controls, which the form owns. Both tests
 * pump the message queue between steps, since typed keys and the combo's drop take effect there
 * and not in the call itself.
 */
#include "FormFixture.h"

#include "platform/forms/ComboBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/Menu.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Units.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/Window.h"

using namespace plat::forms;

// What a host sends the standard boxes' windows: case styles on a text box,
// the drop and the field height of a combo box.
namespace hostmessagestest {

const char* const HostForm = R"({
  "name": "FrmHost",
  "properties": { "Width": 4500, "Height": 3000 },
  "controls": [
    { "class": "VB.TextBox", "name": "txtCaso", "left": 150, "top": 150, "width": 1500, "height": 300,
      "properties": { "Text": "" } },
    { "class": "VB.ComboBox", "name": "cboLista", "left": 150, "top": 600, "width": 1500, "height": 315,
      "extender": { "TabIndex": 1 }, "properties": { "Style": 2 } }
  ] })";

class HostMessages : public formtest::FormTest {
protected:
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        auto def = FormFile::parse(HostForm, dir.path());
        ASSERT_TRUE(def);
        form = std::make_unique<Form>(def.value());
        form->Show();
        plat::DoEvents();
        box = form->control<TextBox>(QStringLiteral("txtCaso"));
        combo = form->control<ComboBox>(QStringLiteral("cboLista"));
        ASSERT_TRUE(box && combo);
    }
    void TearDown() override
    {
        // The form goes first, while the window layer its windows live in is still up. As a member
        // it would otherwise outlive the base TearDown. From here on box and combo point to
        // nothing valid.
        form.reset();
        formtest::FormTest::TearDown();
    }
    std::unique_ptr<Form> form;
    TextBox* box = nullptr;
    ComboBox* combo = nullptr;
};

TEST_F(HostMessages, CaseStylesOfTheTextBox)
{
    // Read once, before a case style is added. Each case adds its style to this value, so the last
    // one, with 0, really runs without either style.
    const auto base = plat::GetWindowLongPtr(box->hWnd(), plat::GWL_STYLE);
    const struct {
        int64_t style;
        const char* typed;
        const char* pasted;
        const char* result;
    } cases[] = {
        {ES_UPPERCASE, "ab\u00e7", "xY", "AB\u00c7XY"},
        {ES_LOWERCASE, "AB\u00c7", "xY", "ab\u00e7xy"},
        {0, "aB", "xY", "aBxY"}, // the earlier style does not carry over
    };
    for (const auto& c : cases) {
        plat::SetWindowLongPtr(box->hWnd(), plat::GWL_STYLE, base | c.style);
        box->setText(QString());
        box->SetFocus();
        for (QChar ch : QString::fromUtf8(c.typed))
            display->typeKey(ch.toUpper().unicode(), QString(ch));
        plat::DoEvents();
        plat::setClipboardText(QString::fromUtf8(c.pasted));
        box->Paste();
        EXPECT_EQ(box->Text(), QString::fromUtf8(c.result)) << c.style;
    }
}

TEST_F(HostMessages, ComboDropsAfterTheSenderAndTakesAFieldHeight)
{
    combo->AddItem(QStringLiteral("MP4"));
    combo->AddItem(QStringLiteral("WebM"));
    int drops = 0;
    combo->DropDown.connect([&] { ++drops; });
    queuePopupMenuAnswer(QStringLiteral("WebM"));
    EXPECT_EQ(plat::SendMessage(combo->hWnd(), CB_SHOWDROPDOWN, 1, 0), 1);
    EXPECT_EQ(drops, 0) << "the list drops once the sender is done";
    plat::DoEvents();
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(combo->ListIndex(), 1);
    plat::SendMessage(combo->hWnd(), CB_SHOWDROPDOWN, 0, 0);
    plat::DoEvents();
    EXPECT_EQ(drops, 1);

    EXPECT_EQ(plat::SendMessage(combo->hWnd(), CB_SETITEMHEIGHT, static_cast<plat::WPARAM>(-1), 18), 0);
    EXPECT_EQ(plat::SendMessage(combo->hWnd(), CB_GETITEMHEIGHT, static_cast<plat::WPARAM>(-1), 0), 18);
    plat::RECT r{};
    plat::GetClientRect(combo->hWnd(), &r);
    // The control is 6 pixels higher than its field: 18 + 6 = 24. An item index of -1 means the
    // field itself and not a list entry, and a height of 0 is refused with -1.
    EXPECT_EQ(r.height(), 24);
    EXPECT_EQ(combo->Height(), pixelsToTwips(24));
    EXPECT_EQ(plat::SendMessage(combo->hWnd(), CB_SETITEMHEIGHT, static_cast<plat::WPARAM>(-1), 0), -1);
}

} // namespace hostmessagestest
