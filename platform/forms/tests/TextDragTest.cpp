/*
 * Drags selected text between text boxes with simulated mouse input and checks what moves, what is
 * copied and which events are raised. The form has a source that starts drags by itself, a target
 * that accepts drops by itself and a box that leaves the drop to its event handlers. The fixture's
 * handlers write the events into a log of strings, which the tests compare with the expected
 * sequence. The effect numbers in those strings are 0 for nothing, 1 for copy and 2 for move; an
 * allowed value of 3 is copy and move together.
 */
#include "FormFixture.h"

#include "platform/display/TextDrag.h"
#include "platform/forms/DataObject.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace textdragtest {

// At 15 twips to the pixel the three boxes are 200 by 20 pixels, one below the other. OLEDragMode
// 1 lets the source start a drag from its selection; OLEDropMode 2 makes a box insert dropped text
// itself, while 1 only raises its events.
const char* const DragForm = R"({
  "name": "FrmDrag",
  "properties": { "Width": 6000, "Height": 3000 },
  "controls": [
    { "class": "VB.TextBox", "name": "txtFonte", "left": 150, "top": 150, "width": 3000, "height": 300,
      "properties": { "Text": "", "OLEDragMode": 1, "DataField": "titulo" } },
    { "class": "VB.TextBox", "name": "txtAlvo", "left": 150, "top": 750, "width": 3000, "height": 300,
      "extender": { "TabIndex": 1 }, "properties": { "Text": "", "OLEDropMode": 2 } },
    { "class": "VB.TextBox", "name": "txtManual", "left": 150, "top": 1350, "width": 3000, "height": 300,
      "extender": { "TabIndex": 2 }, "properties": { "Text": "", "OLEDropMode": 1 } }
  ] })";

class TextDrag : public formtest::FormTest {
protected:
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        auto def = FormFile::parse(DragForm, dir.path());
        ASSERT_TRUE(def);
        form = std::make_unique<Form>(def.value());
        form->Show();
        plat::DoEvents();
        source = form->control<TextBox>(QStringLiteral("txtFonte"));
        target = form->control<TextBox>(QStringLiteral("txtAlvo"));
        manual = form->control<TextBox>(QStringLiteral("txtManual"));
        ASSERT_TRUE(source && target && manual);
        // Logs the offered text and the allowed effects as the box has set them, before a handler
        // connected later by a test can change them.
        source->OLEStartDrag.connect([this](DataObject& data, int32_t& allowed) {
            log << QStringLiteral("StartDrag %1 %2").arg(data.GetData()).arg(allowed);
        });
        // Feedback goes into a list of its own, because it comes as the pointer moves and would
        // clutter the exact comparisons of the log.
        source->OLEGiveFeedback.connect([this](int32_t& effect, bool&) { feedback << effect; });
        source->OLECompleteDrag.connect([this](int32_t& effect) { log << QStringLiteral("CompleteDrag %1").arg(effect); });
        manual->OLEDragOver.connect([this](DataObject& data, int32_t&, int16_t&, int16_t&, float&, float&, int16_t& state) {
            log << QStringLiteral("DragOver %1 %2").arg(state).arg(data.GetData());
        });
        manual->OLEDragDrop.connect([this](DataObject& data, int32_t& effect, int16_t& button, int16_t&, float& x, float&) {
            log << QStringLiteral("DragDrop %1 button %2 at %3").arg(data.GetData()).arg(button).arg(x);
            // The handler's answer decides what the source does with its text; tests set the field
            // before they drag.
            effect = manualDropEffect;
        });
    }
    void TearDown() override
    {
        // The handlers write to members of the fixture, so the form that calls them is destroyed
        // while those members still exist.
        form.reset();
        formtest::FormTest::TearDown();
    }
    // Turns a position inside a box into the screen position that the mouse calls expect. The
    // default of 10 is the middle of a box 20 pixels high.
    static plat::POINT at(const TextBox* box, int x, int y = 10)
    {
        plat::POINT p{x, y};
        plat::ClientToScreen(box->hWnd(), &p);
        return p;
    }
    // Presses at `from`, moves past the drag distance, then over `to` and
    // releases there (or presses Escape instead).
    void drag(plat::POINT from, plat::POINT to, bool escape = false)
    {
        // A press elsewhere first: the drag's press is no double click.
        display->click(manual->hWnd(), {2, 2}, plat::MouseButton::Right);
        plat::DoEvents();
        display->mouseMove(from);
        display->mouseButton(plat::MouseButton::Left, true, from);
        plat::DoEvents();
        // The queue runs after each step, so the press, the start of the drag and the move over
        // the target are handled one at a time.
        display->mouseMove({from.x + 8, from.y});
        plat::DoEvents();
        display->mouseMove(to);
        plat::DoEvents();
        if (escape) {
            display->typeKey(plat::VK_ESCAPE);
            plat::DoEvents();
        }
        // The button is released after Escape as well, so that the next drag does not begin with
        // it still down.
        display->mouseButton(plat::MouseButton::Left, false, to);
        plat::DoEvents();
    }
    // The order counts: the start and length refer to the new text, and the length is measured
    // from the start.
    void select(TextBox* box, const QString& text, int start, int length)
    {
        box->setText(text);
        box->setSelStart(start);
        box->setSelLength(length);
    }

    std::unique_ptr<Form> form;
    TextBox* source = nullptr;
    TextBox* target = nullptr;
    TextBox* manual = nullptr;
    QStringList log;
    QList<int32_t> feedback;
    // Copy by default, which leaves the source's text alone.
    int32_t manualDropEffect = 1;
};

TEST(TextDataObject, OffersTextAndAsksTheSourceOnce)
{
    DataObject data;
    EXPECT_FALSE(data.GetFormat(vbCFText));
    // A string is refused under the files format, and the object stays empty.
    EXPECT_FALSE(data.SetData(QStringLiteral("x"), vbCFFiles));
    int asked = 0;
    data.onSetData([&](DataObject& d, int16_t format) {
        ++asked;
        EXPECT_EQ(format, vbCFText);
        d.SetData(QStringLiteral("given late"));
    });
    // Declares the format without any text. The text is fetched through the callback when it is
    // needed, and the answer is kept, so the second GetData does not ask again.
    ASSERT_TRUE(data.SetData(vbCFText));
    EXPECT_TRUE(data.GetFormat(vbCFText));
    EXPECT_EQ(data.GetData(), QStringLiteral("given late"));
    EXPECT_EQ(data.GetData(), QStringLiteral("given late"));
    EXPECT_EQ(asked, 1);
    // Clearing removes the declared format together with the text, so GetData returns an empty
    // string and does not turn to the callback.
    data.Clear();
    EXPECT_FALSE(data.GetFormat(vbCFText));
    EXPECT_EQ(data.GetData(), QString());
}

TEST_F(TextDrag, SelectionMovesOrCopiesIntoAnAutomaticBox)
{
    struct Case {
        bool ctrl;
        // Both texts are those expected after the drop: a move takes "ola" out of "ola mundo" and
        // leaves " mundo", a copy leaves it whole.
        QString source, target;
        int32_t effect;
    } cases[] = {
        {false, QStringLiteral(" mundo"), QStringLiteral("ola"), plat::DropEffectMove},
        {true, QStringLiteral("ola mundo"), QStringLiteral("ola"), plat::DropEffectCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ctrl);
        log.clear();
        feedback.clear();
        select(source, QStringLiteral("ola mundo"), 0, 3);
        target->setText(QString());
        if (c.ctrl)
            display->key(plat::VK_CONTROL, true);
        // The press at 8 pixels is on the selected "ola"; a press outside the selection would
        // begin a new selection instead. Ctrl is held from before the press until after the drop,
        // so the effect is copy throughout.
        drag(at(source, 8), at(target, 20));
        if (c.ctrl)
            display->key(plat::VK_CONTROL, false);
        EXPECT_EQ(source->Text(), c.source);
        EXPECT_EQ(target->Text(), c.target);
        // The target leaves the dropped text selected.
        EXPECT_EQ(target->SelText(), QStringLiteral("ola"));
        EXPECT_EQ(log, (QStringList{QStringLiteral("StartDrag ola 3"), QStringLiteral("CompleteDrag %1").arg(c.effect)}));
        // Over the source itself (dropping there would move nothing) and then over the target.
        ASSERT_FALSE(feedback.isEmpty());
        // The last feedback must agree with the effect that was finally carried out.
        EXPECT_EQ(feedback.last(), c.effect);
    }
}

TEST_F(TextDrag, WhatTheTargetCannotTakeStaysInTheSource)
{
    target->setMaxLength(4);
    target->setText(QStringLiteral("ab"));
    select(source, QStringLiteral("ola mundo"), 0, 3);
    // The point at 150 pixels lies past the short text, so the drop goes to its end. Two of the
    // four places are free and "ola" becomes "ol".
    drag(at(source, 8), at(target, 150));
    EXPECT_EQ(target->Text(), QStringLiteral("abol"));
    // Part of the text did not fit, so the move is reported as a copy and the source keeps
    // everything; removing "ola" would lose its last letter.
    EXPECT_EQ(source->Text(), QStringLiteral("ola mundo"));
    EXPECT_EQ(log.last(), QStringLiteral("CompleteDrag 1"));
}

TEST_F(TextDrag, PasswordBoxDragsNothingAndTheBoxCanBeLeftAsItWas)
{
    // A press on the selection of a password box selects as usual.
    source->setPasswordChar(QLatin1Char('*'));
    select(source, QStringLiteral("segredo"), 0, 7);
    drag(at(source, 8), at(target, 20));
    // An empty log proves that no drag was started at all, not merely that it was refused.
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(target->Text(), QString());
    EXPECT_EQ(source->Text(), QStringLiteral("segredo"));
    // Started from code, the drag offers no text either.
    source->OLEDrag();
    // The drag begun by OLEDrag is ended by this release over the target, with no press before it.
    display->mouseButton(plat::MouseButton::Left, false, at(target, 20));
    plat::DoEvents();
    // The two spaces enclose the empty text. Reading through value gives an empty string if
    // nothing was logged, so the check fails without an index out of range.
    EXPECT_EQ(log.value(0), QStringLiteral("StartDrag  3"));
    EXPECT_EQ(target->Text(), QString());

    // Escape gives a drag up: nothing dropped, nothing moved.
    source->setPasswordChar(QChar());
    // With the password character gone the same box can drag its text again.
    log.clear();
    select(source, QStringLiteral("ola mundo"), 0, 3);
    drag(at(source, 8), at(target, 20), true);
    EXPECT_EQ(log.last(), QStringLiteral("CompleteDrag 0"));
    EXPECT_EQ(source->Text(), QStringLiteral("ola mundo"));
    EXPECT_EQ(target->Text(), QString());
}

TEST_F(TextDrag, ManualBoxRaisesItsEventsAndItsEffectIsTheAnswer)
{
    // Selects "mundo", which starts at 4; the press at 40 pixels has to fall on it.
    select(source, QStringLiteral("ola mundo"), 4, 5);
    manualDropEffect = 0; // the host refuses: the source keeps its text
    drag(at(source, 40), at(manual, 30));
    EXPECT_EQ(manual->Text(), QString());
    EXPECT_EQ(source->Text(), QStringLiteral("ola mundo"));
    // State 0 marks the pointer's entry into the box. The drop position is reported in twips: 30
    // pixels times 15 are 450.
    EXPECT_EQ(log, (QStringList{QStringLiteral("StartDrag mundo 3"), QStringLiteral("DragOver 0 mundo"),
                                QStringLiteral("DragDrop mundo button 1 at 450"), QStringLiteral("CompleteDrag 0")}));
    log.clear();
    manualDropEffect = plat::DropEffectMove;
    drag(at(source, 40), at(manual, 30));
    // The source removes "mundo" because the handler answered with move, although the manual box
    // itself inserted nothing.
    EXPECT_EQ(source->Text(), QStringLiteral("ola "));
    EXPECT_EQ(log.last(), QStringLiteral("CompleteDrag 2"));
}

TEST_F(TextDrag, DeclaredTextIsAskedOfTheSourceAtTheDrop)
{
    // Runs in addition to the fixture's handler. It swaps the ready text for a bare declaration
    // and allows copying alone, so the source is to keep its text.
    source->OLEStartDrag.connect([](DataObject& data, int32_t& allowed) {
        data.Clear();
        data.SetData(vbCFText);
        allowed = plat::DropEffectCopy;
    });
    source->OLESetData.connect([this](DataObject& data, int16_t& format) {
        log << QStringLiteral("SetData %1").arg(format);
        data.SetData(QStringLiteral("pedido"));
    });
    select(source, QStringLiteral("ola mundo"), 0, 3);
    drag(at(source, 8), at(target, 20));
    EXPECT_EQ(target->Text(), QStringLiteral("pedido"));
    EXPECT_EQ(source->Text(), QStringLiteral("ola mundo"));
    // The first entry is the fixture's StartDrag line and is skipped. The 1 after SetData is the
    // text format, and the request comes before the drag is reported complete.
    EXPECT_EQ(log.mid(1), (QStringList{QStringLiteral("SetData 1"), QStringLiteral("CompleteDrag 1")}));
}

TEST_F(TextDrag, MoveWithinTheBoxItself)
{
    // Lets the source accept drops too, so that it is both ends of the drag.
    source->setOLEDropMode(2);
    select(source, QStringLiteral("ola mundo"), 0, 4);
    const int end = 190; // past the text: its end
    drag(at(source, 8), at(source, end));
    // The drop point is index 9 in the old text; taking out the four characters of "ola " in front
    // of it shifts it to 5, right behind "mundo".
    EXPECT_EQ(source->Text(), QStringLiteral("mundoola "));
    EXPECT_EQ(source->SelText(), QStringLiteral("ola "));
    EXPECT_EQ(log.last(), QStringLiteral("CompleteDrag 2"));
    // Dropped onto the dragged text itself: nothing happens.
    log.clear();
    select(source, QStringLiteral("ola mundo"), 0, 4);
    // The release at 14 pixels is still within the selected "ola ", so the effect is 0 and the
    // text stays.
    drag(at(source, 8), at(source, 14));
    EXPECT_EQ(source->Text(), QStringLiteral("ola mundo"));
    EXPECT_EQ(log.last(), QStringLiteral("CompleteDrag 0"));
}

TEST_F(TextDrag, ModesAndDataFieldAreSaved)
{
    EXPECT_EQ(source->DataField(), QStringLiteral("titulo"));
    PropertyBag bag;
    source->WriteProperties(bag);
    EXPECT_EQ(bag.readString(QStringLiteral("DataField"), QString()), QStringLiteral("titulo"));
    // Starts at the default of 0, so the 1 checked below can only have come from the bag.
    int16_t mode = 0;
    EXPECT_TRUE(bag.ReadProperty(QStringLiteral("OLEDragMode"), mode, int16_t(0)));
    EXPECT_EQ(mode, 1);
    // The target shows the other side: values equal to their default are not written, while its
    // OLEDropMode of 2 is.
    PropertyBag empty;
    target->WriteProperties(empty);
    EXPECT_FALSE(empty.contains(QStringLiteral("DataField")));
    EXPECT_FALSE(empty.contains(QStringLiteral("OLEDragMode")));
    EXPECT_TRUE(empty.contains(QStringLiteral("OLEDropMode")));
}

} // namespace textdragtest
