/*
 * Drives option buttons on a loaded form through a test display and checks what they select,
 * raise, draw and save. The fixture puts three buttons on the form and two in a picture box,
 * connects their events to one log and keeps them by name. A test acts through the display or the
 * setters, lets DoEvents deliver the messages, and then compares the log, the selected letters,
 * the rectangles or the glyph row.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/optionbutton/USOptionButton.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using plat::forms::ControlDefinition;
using plat::forms::PropertyBag;
using Box = plat::forms::paint::Box;

namespace plat::forms::paint {
// Lies in Box's own namespace so that argument-dependent lookup finds it from inside gtest's
// EXPECT_EQ; in the anonymous namespace below it would not be found.
bool operator==(const Box& a, const Box& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace plat::forms::paint

namespace {

// Builds a definition with positions in twips, 15 to the pixel: a height of 255 gives 17 pixels.
// The name doubles as the caption.
ControlDefinition option(const char* name, int left, int top, bool value = false, const char* container = "")
{
    ControlDefinition c;
    c.className = QString::fromLatin1(USOptionButton::ClassName);
    c.name = QString::fromLatin1(name);
    c.container = QString::fromLatin1(container);
    c.left = left;
    c.top = top;
    c.width = 1500; // 100 x 17 pixels
    c.height = 255;
    c.properties.WriteProperty(QStringLiteral("Caption"), QString::fromLatin1(name));
    c.properties.WriteProperty(QStringLiteral("Value"), value);
    return c;
}

// One group is optA, optB and optC on the form, of which A and B start selected; the other is optX
// and optY in picGroup, with X selected.
class Options : public testing_support::WindowLayerFixture {
public:
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmOptions");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3600));
        d.controls.push_back(option("optA", 150, 150, true));
        d.controls.push_back(option("optB", 150, 450, true)); // saved selected too
        d.controls.push_back(option("optC", 150, 750));
        ControlDefinition box;
        box.className = QStringLiteral("VB.PictureBox");
        box.name = QStringLiteral("picGroup");
        box.left = 3000;
        box.top = 150;
        box.width = 2700;
        box.height = 1200;
        d.controls.push_back(box);
        d.controls.push_back(option("optX", 60, 60, true, "picGroup"));
        d.controls.push_back(option("optY", 60, 400, false, "picGroup"));
        form = std::make_unique<plat::forms::Form>(d);
        ASSERT_TRUE(form->Load());
        form->Show();
        plat::DoEvents();
        for (const char* name : {"optA", "optB", "optC", "optX", "optY"}) {
            auto* o = form->control<USOptionButton>(QString::fromLatin1(name));
            ASSERT_TRUE(o) << name;
            const QString n = QString::fromLatin1(name);
            o->Click.connect([this, n] { log << n + QStringLiteral(":Click"); });
            o->MouseDown.connect([this, n](int16_t& b, int16_t&, float&, float&) { log << n + QStringLiteral(":MouseDown %1").arg(b); });
            o->MouseUp.connect([this, n](int16_t& b, int16_t&, float&, float&) { log << n + QStringLiteral(":MouseUp %1").arg(b); });
            o->KeyDown.connect([this, n](int16_t& k, int16_t&) { log << n + QStringLiteral(":KeyDown %1").arg(k); });
            o->KeyUp.connect([this, n](int16_t& k, int16_t&) { log << n + QStringLiteral(":KeyUp %1").arg(k); });
            o->PropertyChangedEvent.connect([this, n](const QString& p) { log << n + QStringLiteral(":notify ") + p; });
            opts[n] = o;
        }
        log.clear();
    }
    void TearDown() override
    {
        // The form goes first, while the window layer still runs, and DoEvents handles what its
        // destruction left in the queue.
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    // The last letters of the selected buttons. The map is sorted by name, so the order is fixed:
    // optA and optX selected give "AX".
    QString selected() const
    {
        QString s;
        for (auto it = opts.begin(); it != opts.end(); ++it)
            if (it->second->Value())
                s += it->first.right(1);
        return s;
    }

    std::unique_ptr<plat::forms::Form> form;
    // Plain pointers to controls that live in the form; they dangle once TearDown resets it.
    std::map<QString, USOptionButton*> opts;
    QStringList log;
};

} // namespace

TEST_F(Options, GroupsPerContainer)
{
    EXPECT_EQ(selected(), QStringLiteral("ABX")) << "two selected of one group are restored as saved";
    // A click in such a group leaves only the clicked one (each cleared
    // button does not clear its group again).
    display->click(opts["optC"]->hWnd(), {5, 8});
    plat::DoEvents();
    EXPECT_EQ(selected(), QStringLiteral("CX")) << "the picture box is a group of its own";
    EXPECT_TRUE(log.contains(QStringLiteral("optA:notify Value")));
    EXPECT_TRUE(log.contains(QStringLiteral("optB:notify Value")));
    // Assigning True clears the group and raises no Click; False clears nothing else.
    log.clear();
    opts["optA"]->setValue(true);
    EXPECT_EQ(selected(), QStringLiteral("AX"));
    EXPECT_FALSE(log.filter(QStringLiteral("Click")).size());
    // optY is already clear, and assigning False to it must leave optX selected.
    opts["optY"]->setValue(false);
    EXPECT_EQ(selected(), QStringLiteral("AX"));
    opts["optY"]->setValue(true);
    EXPECT_EQ(selected(), QStringLiteral("AY"));
}

// The cases run in order on one form, each starting from the selection the case before it left:
// the space case clears optC because the clicks above selected it. The button being selected logs
// no Value notification of its own, so those lines name the cleared buttons.
TEST_F(Options, MouseAndKeysInOrder)
{
    const struct {
        const char* what;
        std::function<void(Options&)> act;
        QStringList log;
        const char* selectedAfter;
    } cases[] = {
        {"click", [](Options& t) { t.display->click(t.opts["optC"]->hWnd(), {5, 8}); },
         {"optC:MouseDown 1", "optC:MouseUp 1", "optA:notify Value", "optB:notify Value", "optC:Click"}, "CX"},
        {"click on the selected one: Click again", [](Options& t) { t.display->click(t.opts["optC"]->hWnd(), {5, 8}); },
         {"optC:MouseDown 1", "optC:MouseUp 1", "optC:Click"}, "CX"},
        {"right click selects nothing", [](Options& t) { t.display->click(t.opts["optA"]->hWnd(), {5, 8}, plat::MouseButton::Right); },
         {"optA:MouseDown 2", "optA:MouseUp 2"}, "CX"},
        {"space selects without Click", [](Options& t) {
             t.opts["optA"]->SetFocus();
             plat::DoEvents();
             t.display->typeKey(plat::VK_SPACE, QStringLiteral(" "));
         },
         {"optA:KeyDown 32", "optA:KeyUp 32", "optC:notify Value"}, "AX"},
        {"double click: one Click, one more MouseDown", [](Options& t) {
             // The second press arrives as a double click, so MouseDown and MouseUp are logged
             // again but Click is not.
             t.display->click(t.opts["optB"]->hWnd(), {5, 8});
             t.display->click(t.opts["optB"]->hWnd(), {5, 8});
         },
         {"optB:MouseDown 1", "optB:MouseUp 1", "optA:notify Value", "optB:Click", "optB:MouseDown 1", "optB:MouseUp 1"},
         "BX"},
        {"access key", [](Options& t) {
             // The new caption sets the access key; whatever the assignment logged is cleared
             // before Alt+C is typed.
             t.opts["optC"]->setCaption(QStringLiteral("&Cee"));
             t.log.clear();
             t.display->key(plat::VK_MENU, true);
             t.display->typeKey('C', QStringLiteral("c"));
             t.display->key(plat::VK_MENU, false);
         },
         {"optB:notify Value", "optC:Click"}, "CX"},
    };
    for (const auto& k : cases) {
        // A click elsewhere first, so that no two cases make a double click.
        display->click(form->hWnd(), {390, 230});
        plat::DoEvents();
        log.clear();
        k.act(*this);
        plat::DoEvents();
        EXPECT_EQ(log, k.log) << k.what;
        EXPECT_EQ(selected(), QString::fromLatin1(k.selectedAfter)) << k.what;
    }
}

TEST_F(Options, LayoutsGlyphCellsAndAccessKeys)
{
    USOptionButton* a = opts["optA"];
    // 100 x 17 pixels.
    EXPECT_EQ(a->glyphRect(), (Box{0, 2, 13, 15}));
    EXPECT_EQ(a->focusRect(), (Box{16, 1, 98, 16}));
    EXPECT_EQ(a->captionRect().left, 17);
    a->setAlignment(RightJustify);
    EXPECT_EQ(a->glyphRect(), (Box{86, 2, 100, 15}));
    EXPECT_EQ(a->focusRect(), (Box{1, 1, 85, 16}));
    // The caption lies left of the glyph, not over it.
    EXPECT_EQ(a->captionRect().left, 0);
    EXPECT_LE(a->captionRect().right, a->glyphRect().left);
    // 150 twips are 10 pixels, less than the glyph's 13. Centred, its top lies at (10 - 13) / 2,
    // cut to -1, so the glyph overhangs the control.
    a->Move(a->Left(), a->Top(), 1500, 150);
    EXPECT_EQ(a->glyphRect().top, -1) << "height 10";

    // Cells: 13 x state, + 52 selected; disabled 39 whatever the state.
    USOptionButton* c = opts["optC"];
    EXPECT_EQ(c->glyphRow(), 0);
    // A client point within the glyph, turned into screen coordinates because mouseMove and
    // mouseButton, unlike click, are given no window.
    plat::POINT p{5, 8};
    plat::ClientToScreen(c->hWnd(), &p);
    display->mouseMove(p);
    plat::DoEvents();
    EXPECT_EQ(c->glyphRow(), 13) << "hover";
    display->mouseButton(plat::MouseButton::Left, true, p);
    plat::DoEvents();
    EXPECT_EQ(c->glyphRow(), 26) << "pressed";
    display->mouseButton(plat::MouseButton::Left, false, p);
    plat::DoEvents();
    // The release raised the click that selected optC while the pointer still lay on it: 13 for
    // hover plus 52 gives 65.
    EXPECT_EQ(c->glyphRow(), 13 + 52) << "selected, hovered";
    c->setEnabled(false);
    EXPECT_EQ(c->glyphRow(), 39 + 52);
    // Drops the hover while the button is disabled; otherwise enabling it would give the hovered
    // row 65 instead of 52.
    plat::SendMessage(c->hWnd(), plat::WM_MOUSELEAVE, 0, 0);
    c->setEnabled(true);
    EXPECT_EQ(c->glyphRow(), 52);

    // Access keys: the first single "&".
    const struct {
        // An empty key means no access key. Only the first "&&" is passed over, so "&& && &c"
        // stops at its second pair and has none, while in "Tom &&& Jerry" the third "&" marks the
        // space.
        const char* caption;
        const char* key;
    } keys[] = {{"&Sim", "s"}, {"a && b", ""}, {"a && &b", "b"}, {"&& && &c", ""}, {"&", ""}, {"x&", ""}, {"Tom &&& Jerry", " "}};
    for (const auto& k : keys) {
        c->setCaption(QString::fromUtf8(k.caption));
        EXPECT_EQ(c->AccessKeys(), QString::fromLatin1(k.key)) << k.caption;
    }
}

TEST_F(Options, EveryKeySavedAndALookPerState)
{
    PropertyBag bag;
    opts["optA"]->WriteProperties(bag);
    // The order is that of writing: the common properties first, then Value, which the button adds
    // after writeCommon.
    EXPECT_EQ(bag.keys(), (QStringList{"Alignment", "Caption", "Enabled", "Font", "ShowFocusRect", "BackStyle", "BackColor", "ForeColor",
                                       "MousePointer", "MouseIcon", "Value"}));

    // Every state side by side: normal, selected, disabled, right-justified, focused, opaque.
    opts["optB"]->setEnabled(false);
    opts["optC"]->setAlignment(RightJustify);
    opts["optC"]->setCaption(QStringLiteral("Right justified caption"));
    opts["optY"]->setBackStyle(1);
    opts["optY"]->setBackColor(0xFFE0C0);
    opts["optX"]->SetFocus();
    plat::DoEvents();
    plat::InvalidateRect(form->hWnd(), nullptr, true);
    plat::DoEvents();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("option-buttons.png"));
    ASSERT_TRUE(display->saveWindowPng(form->hWnd(), png));
    // The temporary directory vanishes with the test, so a copy goes to the directory the variable
    // names. QFile::copy does not replace an existing file.
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        QFile::copy(png, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/option-buttons.png"));
    const QImage shot(png);
    // The glyph's centre of a selected button is the dot's blue.
    const Box a = opts["optA"]->pixelBox();
    // The glyph is 12 x 12 with its top at y 2 of the control, so (6, 2 + 6) is its centre. optA
    // is still selected as loaded, so the dot covers this pixel.
    const QRgb dot = shot.pixel(a.left + 6, a.top + 2 + 6);
    EXPECT_GT(qBlue(dot), qRed(dot) + 40);
}
