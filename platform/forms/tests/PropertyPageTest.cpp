/*
 * Opens a property page on a text box of a loaded form, drives it by calls, keys and a click, and
 * checks the events and what becomes of the box. RecordingPage notes each event in the test's
 * string list and, on applying, changes the selected box's text, so an apply shows in both places.
 * One page object serves all cases: each opens it, acts and must leave it unloaded for the next.
 */
#include "FormFixture.h"

#include <functional>

#include "platform/forms/CommandButton.h"
#include "platform/forms/PropertyPage.h"
#include "platform/forms/StandardControls.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

// A page that records its events and edits the Text of the first selected text box.
class RecordingPage : public PropertyPage {
public:
    // design() is static because it runs before the page itself is constructed. The list is held
    // by reference and must outlive the page; the test declares it first for that reason.
    explicit RecordingPage(QStringList& log) : PropertyPage(design()), m_log(log) {}

protected:
    void PropertyPage_Initialize() override { m_log << QStringLiteral("Initialize"); }
    void PropertyPage_SelectionChanged() override { m_log << QStringLiteral("SelectionChanged %1").arg(SelectedControls().size()); }
    void PropertyPage_ApplyChanges() override
    {
        m_log << QStringLiteral("ApplyChanges");
        // The list is tested for emptiness before front() is called, and the cast gives null for a
        // control that is not a text box; in both cases only the log entry is made.
        if (auto* box = SelectedControls().empty() ? nullptr : dynamic_cast<TextBox*>(SelectedControls().front()))
            box->setText(QStringLiteral("applied"));
    }
    void PropertyPage_Terminate() override { m_log << QStringLiteral("Terminate"); }

private:
    static FormDefinition design()
    {
        FormDefinition d;
        d.name = QStringLiteral("ppgTest");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(4500));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(1500));
        return d;
    }
    QStringList& m_log;
};

using PropertyPages = formtest::FormTest;

} // namespace

TEST_F(PropertyPages, EventsButtonsAndKeys)
{
    FormDefinition d;
    d.name = QStringLiteral("frmEdited");
    ControlDefinition box;
    box.className = QStringLiteral("VB.TextBox");
    box.name = QStringLiteral("txtEdited");
    box.width = 1500;
    box.height = 300;
    d.controls.push_back(box);
    Form edited(d);
    ASSERT_TRUE(edited.Load());
    auto* text = edited.control<TextBox>(QStringLiteral("txtEdited"));
    ASSERT_TRUE(text);

    QStringList log;
    RecordingPage page(log);
    const struct {
        const char* what;
        std::function<void(RecordingPage&)> act;
        QStringList log;
        const char* textAfter;
    } cases[] = {
        {"Cancel leaves the control", [](RecordingPage& p) { p.setChanged(true); p.cancel(); }, {"Terminate"}, "txtEdited"},
        {"Apply only while changed", [](RecordingPage& p) {
             EXPECT_FALSE(p.applyEnabled());
             // Called while nothing has changed, this must do nothing: the case calls apply()
             // twice but expects a single ApplyChanges.
             p.apply();
             p.setChanged(true);
             EXPECT_TRUE(p.applyEnabled());
             p.apply();
             EXPECT_FALSE(p.applyEnabled());
             EXPECT_FALSE(p.Changed());
             // Applying leaves the page open, so the case has to close it itself, which adds the
             // Terminate.
             p.cancel();
         },
         {"ApplyChanges", "Terminate"}, "applied"},
        {"OK applies a change and closes", [](RecordingPage& p) { p.setChanged(true); p.ok(); }, {"ApplyChanges", "Terminate"}, "applied"},
        {"OK without a change only closes", [](RecordingPage& p) { p.ok(); }, {"Terminate"}, "txtEdited"},
        {"Enter is OK", [this](RecordingPage& p) {
             p.setChanged(true);
             display->typeKey(plat::VK_RETURN, QStringLiteral("\r"));
             // Lets the waiting messages run, so that the key has had its full effect before the
             // loop compares the log.
             plat::DoEvents();
         },
         {"ApplyChanges", "Terminate"}, "applied"},
        {"Esc is Cancel", [this](RecordingPage& p) {
             // The change is marked so that the case shows Esc dropping it; without one, nothing
             // would be applied anyway.
             p.setChanged(true);
             display->typeKey(plat::VK_ESCAPE, QStringLiteral("\x1b"));
             plat::DoEvents();
         },
         {"Terminate"}, "txtEdited"},
        {"a click on Apply", [this](RecordingPage& p) {
             p.setChanged(true);
             auto* apply = p.control<CommandButton>(QStringLiteral("cmdPageApply"));
             ASSERT_TRUE(apply);
             display->click(apply->hWnd(), {5, 5});
             plat::DoEvents();
             EXPECT_TRUE(p.isLoaded());
             p.cancel();
         },
         {"ApplyChanges", "Terminate"}, "applied"},
    };
    for (const auto& c : cases) {
        // An earlier case may have left "applied" in the box, so the text is reset before the page
        // opens.
        text->setText(QStringLiteral("txtEdited"));
        log.clear();
        ASSERT_TRUE(page.open({text}));
        plat::DoEvents();
        // Only the first two entries are compared, and their order counts. The log is then
        // cleared, so a case's expected list begins after the opening.
        EXPECT_EQ(log.mid(0, 2), (QStringList{"Initialize", "SelectionChanged 1"})) << c.what;
        log.clear();
        c.act(page);
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(text->Text(), QString::fromLatin1(c.textAfter)) << c.what;
        EXPECT_FALSE(page.isLoaded()) << c.what;
    }
    edited.Unload();
}
