/*
 * Runs one TextInputEngine against two real text boxes on a headless form, so a test can type keys
 * and inspect the outcome without a full control around the engine. Host answers the engine from
 * the box that settings.Multiline selects, and keeps what the engine reports back in counters and
 * lists. EngineTest builds the form, wraps its boxes in a Host and moves the focus to a third box,
 * so a test starts unfocused with an empty paint log. A test then usually changes host->settings,
 * calls focus() and keys(), and reads the records.
 */
#pragma once
// A formatted box for the engine's tests: a form with a single-line and a
// multi-line runtime text box driven by one TextInputEngine, and the keys of
// the headless display (keys as a script, KeyScript.h).

#include <gtest/gtest.h>

#include <memory>

#include <QFile>
#include <QLocale>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextBox.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/textbox/ITextInputHost.h"
#include "vellumark/controls/textbox/TextInputEngine.h"
#include "vellumark/controls/textbox/tests/KeyScript.h"

namespace textinputtest {

class Host : public vellumark::ITextInputHost {
public:
    // Members are built in declaration order, so the engine receives *this before TextN and TextM
    // are bound. The boxes are therefore connected in the body, when both references exist.
    Host(plat::forms::TextBox& single, plat::forms::TextBox& multi) : engine(*this), TextN(single), TextM(multi)
    {
        engine.ConnectInnerBox(TextN);
        engine.ConnectInnerBox(TextM);
    }

    const vellumark::TextInputSettings& inputSettings() const override { return settings; }
    plat::forms::TextBox& activeBox() override { return settings.Multiline ? TextM : TextN; }
    const plat::forms::TextBox& active() const { return settings.Multiline ? TextM : TextN; }
    QString Text() const override { return active().Text(); }
    // Goes through the engine and not straight to the box, so an assigned text gets the same
    // shaping that the tests are about.
    void setText(const QString& value) override { engine.AssignText(value); }
    int32_t SelStart() const override { return active().SelStart(); }
    // Written to both boxes although SelStart() reads the active one, so the value is not tied to
    // the mode in force at the time of the call.
    void setSelStart(int32_t value) override
    {
        TextN.setSelStart(value);
        TextM.setSelStart(value);
    }
    int32_t SelLength() const override { return active().SelLength(); }
    void setSelLength(int32_t value) override
    {
        TextN.setSelLength(value);
        TextM.setSelLength(value);
    }
    QString SelText() const override { return active().SelText(); }
    bool Locked() const override { return active().Locked(); }
    // The interface is 16 bits wide, so a limit above 32767 would not survive the cast.
    int16_t MaxLength() const override { return static_cast<int16_t>(active().MaxLength()); }
    void setMaxLength(int16_t value) override
    {
        TextN.setMaxLength(value);
        TextM.setMaxLength(value);
    }
    // The flag is ignored here. Multi-line mode has no mask and answers with an empty text.
    QString TextNoMask(bool) const override
    {
        return settings.Multiline ? QString() : vellumark::TextInputEngine::StripMask(TextN.Text(), settings.Mask);
    }
    QString StoredText() const override { return stored; }
    void setStoredText(const QString& text) override { stored = text; }
    // Nothing is drawn; the states are kept in order so that a test can compare the sequence.
    void PaintState(int16_t state) override { looks.push_back(state); }
    void Relayout() override
    {
        // The engine listens to this box, so the flag is raised around the write to mark it as the
        // host's own and not as typing. It has to drop again afterwards, or later keys would meet
        // a busy engine.
        engine.EngineBusy = -1;
        activeBox().setText(stored);
        ++relayouts;
        engine.EngineBusy = 0;
    }
    vellumark::cTextEvents* autoComplete() override { return completion; }
    // Both arguments are references, so a test's handler can replace the key before the engine
    // goes on with it.
    void raiseKeyDown(int16_t& keyCode, int16_t& shift) override
    {
        if (onKeyDown)
            onKeyDown(keyCode, shift);
    }
    void raiseKeyPress(int16_t& keyAscii) override
    {
        // Recorded before the handler runs, so the list holds the code that arrived even when the
        // handler changes it to 0.
        pressed.push_back(keyAscii);
        if (onKeyPress)
            onKeyPress(keyAscii);
    }
    void raiseChange() override { ++changes; }
    void propertyChanged(const QString& name) override { notified.push_back(name); }

    vellumark::TextInputSettings settings;
    vellumark::TextInputEngine engine;
    plat::forms::TextBox& TextN;
    plat::forms::TextBox& TextM;
    QString stored;
    // Not owned. Null means that no completion is attached.
    vellumark::cTextEvents* completion = nullptr;
    int changes = 0;
    int relayouts = 0;
    std::vector<int16_t> looks;
    std::vector<int16_t> pressed;
    std::vector<QString> notified;
    std::function<void(int16_t&, int16_t&)> onKeyDown;
    std::function<void(int16_t&)> onKeyPress;
};

class EngineTest : public testing_support::WindowLayerFixture {
protected:
    EngineTest() : WindowLayerFixture({.qtApplication = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        // The expected texts depend on Brazilian separators, a comma for decimals and a period for
        // thousands. TearDown puts the C locale back so that later suites do not inherit this one.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmEngine");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3000));
        d.controls.push_back(box("TextN", 150, false));
        d.controls.push_back(box("TextM", 600, true));
        d.controls.push_back(box("txtOther", 1500, false));
        form = std::make_unique<plat::forms::Form>(d);
        ASSERT_TRUE(form->Load());
        form->Show();
        plat::DoEvents();
        auto* single = form->control<plat::forms::TextBox>(QStringLiteral("TextN"));
        auto* multi = form->control<plat::forms::TextBox>(QStringLiteral("TextM"));
        other = form->control<plat::forms::TextBox>(QStringLiteral("txtOther"));
        ASSERT_TRUE(single && multi && other);
        host = std::make_unique<Host>(*single, *multi);
        // The form gave the first box the focus before the engine was there.
        other->SetFocus();
        plat::DoEvents();
        // Moving the focus may already have logged paint states; a test must see its own alone.
        host->looks.clear();
    }
    void TearDown() override
    {
        // The Host holds references to boxes that belong to the form, so it has to go first.
        host.reset();
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
        QLocale::setDefault(QLocale::c());
    }
    static plat::forms::ControlDefinition box(const char* name, int top, bool multiLine)
    {
        plat::forms::ControlDefinition c;
        c.className = QStringLiteral("VB.TextBox");
        c.name = QString::fromLatin1(name);
        c.left = 150;
        c.top = top;
        c.width = 3000;
        c.height = multiLine ? 600 : 300;
        c.properties.WriteProperty(QStringLiteral("Text"), QString());
        if (multiLine)
            c.properties.WriteProperty(QStringLiteral("MultiLine"), true);
        return c;
    }
    // Focus on the active box without running the focus handlers' formatting
    // twice: the box's own GotFocus does it.
    void focus()
    {
        host->activeBox().SetFocus();
        plat::DoEvents();
    }
    void keys(const QString& script) { keyscript::run(*display, script); }

    std::unique_ptr<plat::forms::Form> form;
    plat::forms::TextBox* other = nullptr;
    std::unique_ptr<Host> host;
};

} // namespace textinputtest
