/*
 * Loads a form with the box under test and hands the test its controls, event counters and focus
 * moves. SetUp loads a new box before each test; a test can call load again with a bag from
 * saved() to rebuild the box from its properties. That replaces the form, so box and other are
 * looked up anew and older copies of them must not be used. typeCase needs a loaded form and
 * drives the real box with the shared key table.
 */
#pragma once
// A headless form holding one formatted box (USTextBox or USTextBoxEx, new
// or from saved properties) and a plain text box to move the focus to; it
// counts the box's Change events and notes its property notifications.

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextBox.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/textbox/tests/EngineKeyTable.h"
#include "vellumark/controls/textbox/tests/KeyScript.h"

namespace formattedboxform {

template <class Box>
class FormattedBoxForm : public testing_support::WindowLayerFixture {
protected:
    FormattedBoxForm() : WindowLayerFixture({.qtApplication = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        // Set before the form loads, so that amounts use a decimal comma and periods between
        // thousands, as the expected texts do. It is a process-wide default, which is why TearDown
        // puts the C locale back.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        load(nullptr);
    }
    void TearDown() override
    {
        // The form goes first and the messages left by its closing are handled while the base
        // fixture's window layer is still up.
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
        QLocale::setDefault(QLocale::c());
    }
    static plat::forms::ControlDefinition boxDefinition(const plat::forms::PropertyBag* saved)
    {
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(Box::ClassName);
        c.name = QStringLiteral("txtBox");
        c.left = 150;
        c.top = 150;
        c.width = 3000;
        c.height = 285;
        if (saved)
            c.properties = *saved;
        return c;
    }
    // The assertions leave only this function, not the test that called it.
    void load(const plat::forms::PropertyBag* saved)
    {
        form.reset();
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmBox");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3000));
        plat::forms::ControlDefinition plain;
        plain.className = QStringLiteral("VB.TextBox");
        plain.name = QStringLiteral("txtOther");
        plain.top = 1500;
        plain.width = 1500;
        plain.height = 300;
        d.controls.push_back(plain);
        d.controls.push_back(boxDefinition(saved));
        form = std::make_unique<plat::forms::Form>(d);
        // Read at this point only, so a test that changes designMode sees the effect after its
        // next load.
        form->setDesignMode(designMode);
        ASSERT_TRUE(form->Load());
        form->Show();
        plat::DoEvents();
        box = form->template control<Box>(QStringLiteral("txtBox"));
        other = form->template control<plat::forms::TextBox>(QStringLiteral("txtOther"));
        ASSERT_TRUE(box && other);
        // Parks the focus outside the box, so that the first focus() is a real gain and runs the
        // box's focus handling.
        other->SetFocus();
        plat::DoEvents();
        // Counting starts after loading and the first focus move, so their events are not
        // included. The list in notified is not cleared here and keeps names gathered from an
        // earlier form.
        changes = 0;
        box->Change.connect([this] { ++changes; });
        box->PropertyChangedEvent.connect([this](const QString& name) { notified << name; });
    }
    void focus()
    {
        // The focus goes to the text box that TextN returns, and the message pump lets the focus
        // handlers finish before the test reads anything.
        box->TextN()->SetFocus();
        plat::DoEvents();
    }
    void leave()
    {
        other->SetFocus();
        plat::DoEvents();
    }
    plat::forms::PropertyBag saved() const
    {
        plat::forms::PropertyBag bag;
        box->WriteProperties(bag);
        return bag;
    }
    // The mask drops the alpha byte, so an opaque pixel 0xFFC0C0C0 compares as 0xC0C0C0.
    uint32_t at(int x, int y) const { return box->surface().Image().pixel(x, y) & 0xFFFFFF; }

    // One row of the typing table, through the box's own properties.
    void typeCase(const enginekeytable::KeyCase& c)
    {
        vellumark::TextInputSettings s;
        // The starting point that EngineKeys uses too; a row's setup may change it.
        s.AllowNegativeNumber = true;
        if (c.setup)
            c.setup(s);
        box->setFormatType(s.FormatType);
        // Mask and NumberOnly are handed over only for the plain format; number and currency rows
        // leave the box's own values alone.
        if (s.FormatType == 0) {
            box->setMask(s.Mask);
            box->setNumberOnly(s.NumberOnly);
        }
        box->setMaskType(s.MaskType);
        box->setAllowNegativeNumber(s.AllowNegativeNumber);
        box->setTextCase(s.TextCase);
        box->setAutoFormatCurrency(s.AutoFormatCurrency);
        // Switched off before the focus arrives, so that gaining it does not select the text.
        box->setAutoSelect(false);
        focus();
        // Written after focusing and straight into the inner box, so that neither the focus
        // handling nor the Text assignment reformats the row's starting text. Any Change this
        // raises is wiped by the reset below.
        box->TextN()->setText(c.text);
        box->TextN()->setSelStart(c.caret);
        box->TextN()->setSelLength(c.selected);
        plat::setClipboardText(c.clip.isEmpty() ? QStringLiteral("unchanged") : c.clip);
        changes = 0;
        keyscript::run(*display, c.keys);
        EXPECT_EQ(box->Text(), c.shown);
        EXPECT_EQ(box->SelStart(), c.caretAfter);
        EXPECT_EQ(changes, c.changes);
    }

    std::unique_ptr<plat::forms::Form> form;
    Box* box = nullptr;
    plat::forms::TextBox* other = nullptr;
    int changes = 0;
    QStringList notified;
    // Loads the next form as a designer shows it.
    bool designMode = false;
};

} // namespace formattedboxform
