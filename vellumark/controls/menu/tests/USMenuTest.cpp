// The menu bar on a framed sample form: theme colours and saved keys, items
// &Arquivo, &Editar and Aj&uda with their places, access keys and menus in
// both scale modes, and the faces the mouse gives them.

#include "vellumark/controls/form/tests/FrameFixture.h"

#include <cmath>

#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/menu/USMenu.h"

using namespace vellumark;
using namespace frametest;
using plat::forms::Menu;
using plat::forms::PictureBox;

namespace {

// The RGB reading of an OLE colour, as the pixels hold it.
uint32_t rgbOf(uint32_t ole)
{
    // Swaps the red and blue bytes: 0x4BB062 becomes 0x62B04B.
    return ((ole & 0xFFu) << 16) | (ole & 0xFF00u) | ((ole >> 16) & 0xFFu);
}

// Each channel of `top` + (`bottom` - `top`) * i / n, rounded.
uint32_t between(uint32_t top, uint32_t bottom, int i, int n)
{
    // Repeats the arithmetic of FillLineGradient on its own, so a face can be checked row by row.
    // A channel from 221 to 255 at row 1 of 22 is 222.5 and a little, so 223.
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const double a = (top >> shift) & 0xFF;
        const double b = (bottom >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::nearbyint(a + (b - a) * i / n)) << shift;
    }
    return out;
}

uint32_t pixelOf(PictureBox* picture, int x, int y)
{
    // The mask drops the alpha byte, so the result compares directly with rgbOf.
    return picture->surface().Image().pixel(x, y) & 0xFFFFFFu;
}

// A fragment of the form's design that starts with a comma because it follows other controls. The
// %1 takes the bar's saved properties. The three top-level menus are hidden and have one entry
// each, so the bar is what brings them up.
const QString Menus = QStringLiteral(R"(,
  { "class": "Vellumark2013.USMenu", "name": "USMenu1", "height": 360, "extender": { "Align": 1 }, "properties": %1 },
  { "class": "VB.Menu", "name": "mnuArquivo", "extender": { "Visible": false }, "properties": { "Caption": "&Arquivo" } },
  { "class": "VB.Menu", "name": "mnuAbrir", "container": "mnuArquivo", "properties": { "Caption": "&Abrir" } },
  { "class": "VB.Menu", "name": "mnuEditar", "extender": { "Visible": false }, "properties": { "Caption": "&Editar" } },
  { "class": "VB.Menu", "name": "mnuCopiar", "container": "mnuEditar", "properties": { "Caption": "&Copiar" } },
  { "class": "VB.Menu", "name": "mnuAjuda", "extender": { "Visible": false }, "properties": { "Caption": "Aj&uda" } },
  { "class": "VB.Menu", "name": "mnuSobre", "container": "mnuAjuda", "properties": { "Caption": "&Sobre" } })");

} // namespace

class MenuBar : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Popup requests, prepared answers and message box records outlive a form, so leftovers of
        // an earlier test would spoil the counts below.
        plat::forms::clearPopupMenuRequests();
        plat::forms::clearPopupMenuAnswers();
        plat::clearModalRequests();
    }
    // A framed form with a menu bar of the saved properties, in the host scale mode.
    std::unique_ptr<FrmJanela> menuForm(int scaleMode = 3, const QString& properties = QStringLiteral("{}"))
    {
        // The first arg call fills the bar's properties, the second the form's scale mode: 1 for
        // twips, 2 for points, 3 for pixels.
        auto form = framedForm(500, 300, QStringLiteral("{}"), Menus.arg(properties),
                               QStringLiteral(R"(, "BorderStyle": 0, "ScaleMode": %1)").arg(scaleMode));
        show(*form);
        return form;
    }
    static USMenu* bar(const FrmJanela& form) { return form.control<USMenu>(QStringLiteral("USMenu1")); }
    static void addThree(const FrmJanela& form, bool editarEnabled = true)
    {
        // The captions cover different cases: a mark at the start, blanks around the text together
        // with a colour of its own, and a mark inside the word.
        USMenu* m = bar(form);
        m->AddMenuObj(QStringLiteral("&Arquivo"), form.control(QStringLiteral("mnuArquivo")));
        m->AddMenuObj(QStringLiteral(" &Editar "), form.control(QStringLiteral("mnuEditar")), editarEnabled, 0x00C000);
        m->AddMenuObj(QStringLiteral("Aj&uda"), form.control(QStringLiteral("mnuAjuda")));
        plat::DoEvents();
    }
    void mouseTo(PictureBox* item, int x, int y)
    {
        plat::POINT p{x, y};
        // The position is given in the item's client pixels, while the display expects screen
        // coordinates.
        plat::ClientToScreen(item->hWnd(), &p);
        display->mouseMove(p);
        // Several rounds, so that messages posted while handling the move are dealt with before
        // the test looks at the result.
        for (int i = 0; i < 3; ++i)
            plat::DoEvents();
    }
};

TEST_F(MenuBar, ThemesSetTheNineColoursAndTheSavedKeysRoundTrip)
{
    // One saved key that differs from its default shows that loading keeps it, although theme 2
    // would set 0xEAB47E.
    auto form = menuForm(3, QStringLiteral(R"({ "MenuBorderColorOver": 255 })"));
    USMenu* m = bar(*form);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->InRunMode());
    // Restored as saved: the custom colour stays until a theme is assigned.
    EXPECT_EQ(m->MenuBorderColorOver(), 255u);
    EXPECT_EQ(m->Theme(), 2);
    QStringList changed;
    m->PropertyChangedEvent.connect([&](const QString& name) { changed << name; });

    // Written out again and not taken from the control's table, so an accidental change of a
    // colour there fails here.
    const struct {
        uint32_t g1, g2, over1, over2, down1, down2, gripper, borderDown, borderOver;
    } table[7] = {
        {0xFFEFE3, 0xFFE3CE, 0xDBFDFF, 0xBBF2FF, 0xA4D6FF, 0x79C0FF, 0xFFFFFF, 0x78A8C1, 0x78A8C1},
        {0xFFFFFF, 0xE0E0E0, 0xDBFDFF, 0xBBF2FF, 0xA4D6FF, 0x79C0FF, 0xFFFFFF, 0x78A8C1, 0x78A8C1},
        {0xFFFFFF, 0xE5E5E5, 0xFFFFFF, 0xFCEDDD, 0xFBF0DD, 0xFCE0C4, 0xFFFFFF, 0xE59D56, 0xEAB47E},
        {0x4BB062, 0x4BB062, 0x00C000, 0x00C000, 0x008000, 0x008000, 0xFFFFFF, 0x404040, 0x00C000},
        {0x5050C7, 0x5050C7, 0x4343E0, 0x4343E0, 0x3D3D99, 0x3D3D99, 0xFFFFFF, 0x3D3D99, 0x4343E0},
        {0x119CF3, 0x119CF3, 0x80C0FF, 0x80C0FF, 0x0040C0, 0x0040C0, 0xFFFFFF, 0x0040C0, 0x80C0FF},
        {0x000000, 0x000000, 0x808080, 0x808080, 0x404040, 0x404040, 0xFFFFFF, 0x404040, 0x808080},
    };
    // Begins with theme 2, which the bar already has, so the seven marks counted below also show
    // that assigning the same theme is recorded.
    for (int theme : {2, 0, 1, 3, 4, 5, 6}) {
        SCOPED_TRACE(theme);
        m->setTheme(theme);
        const auto& t = table[theme];
        EXPECT_EQ(m->GradientColor1(), t.g1);
        EXPECT_EQ(m->GradientColor2(), t.g2);
        EXPECT_EQ(m->MenuGradientColorOver1(), t.over1);
        EXPECT_EQ(m->MenuGradientColorOver2(), t.over2);
        EXPECT_EQ(m->MenuGradientColorDown1(), t.down1);
        EXPECT_EQ(m->MenuGradientColorDown2(), t.down2);
        EXPECT_EQ(m->GripperColor(), t.gripper);
        EXPECT_EQ(m->MenuBorderColorDown(), t.borderDown);
        EXPECT_EQ(m->MenuBorderColorOver(), t.borderOver);
        // The bar takes the theme's pair, top to bottom; the control's back colour is the bar's.
        PictureBox* center = m->bar();
        const int last = center->surface().heightPixels() - 1;
        // Column 300 is well clear of the gripper at column 10. The first and last rows must hold
        // the two theme colours exactly.
        EXPECT_EQ(center->surface().Image().pixel(300, 0) & 0xFFFFFFu, rgbOf(t.g1));
        EXPECT_EQ(center->surface().Image().pixel(300, last) & 0xFFFFFFu, rgbOf(t.g2));
        EXPECT_EQ(m->BackColor(), center->surface().BackColor());
    }
    // Each assignment marks only "Theme".
    EXPECT_EQ(changed, QStringList(7, QStringLiteral("Theme")));
    // The frame's theme push reaches the bar.
    form->frame()->setChangeThemeControls(true);
    form->frame()->setTheme(4);
    // The frame set theme 4, so the bar must report it and carry that row's pressed border colour.
    EXPECT_EQ(m->Theme(), 4);
    EXPECT_EQ(m->MenuBorderColorDown(), 0x3D3D99u);
    // Outside the list: kept colours, the value stored, the bar without gradient.
    m->setTheme(7);
    EXPECT_EQ(m->Theme(), 7);
    // Still the hover border of theme 4, since 7 has no row to copy from.
    EXPECT_EQ(m->MenuBorderColorOver(), 0x4343E0u);
    // With no gradient for theme 7 the bar shows its bare back colour.
    EXPECT_EQ(m->bar()->surface().Image().pixel(300, 5) & 0xFFFFFFu, rgbOf(0xE2A981));
    // The gripper: four short 2-pixel strokes at x 150 twips.
    for (int y : {4, 8, 12, 16}) {
        EXPECT_EQ(m->bar()->surface().Image().pixel(10, y) & 0xFFFFFFu, 0xFFFFFFu) << y;
        // Two rows below its start each stroke has ended, which shows four separate marks and not
        // one long line.
        EXPECT_EQ(m->bar()->surface().Image().pixel(10, y + 2) & 0xFFFFFFu, rgbOf(0xE2A981)) << y;
    }

    // The bar's height follows ShowButtonLine.
    EXPECT_EQ(m->Height(), 360);
    m->setShowButtonLine(true);
    // The control and its bar are checked apart, because UserControl_Resize sets the one and
    // PaintBar the other.
    EXPECT_EQ(m->Height(), 380);
    EXPECT_EQ(m->bar()->Height(), 380);

    // Every saved value comes back as written; loading applies no theme.
    m->setGradientColor1(1);
    // The nine values are all different and none is a default, so every colour gets a key and two
    // swapped keys would be noticed.
    m->setGradientColor2(2);
    m->setMenuGradientColorOver1(3);
    m->setMenuGradientColorOver2(4);
    m->setMenuGradientColorDown1(5);
    m->setMenuGradientColorDown2(6);
    m->setGripperColor(7);
    m->setMenuBorderColorDown(8);
    m->setMenuBorderColorOver(9);
    plat::forms::PropertyBag saved;
    m->WriteProperties(saved);
    // All eleven keys appear because nothing is at its default any more: the line is on and the
    // theme is 7. The order of writing is compared as well.
    EXPECT_EQ(saved.keys(), QStringList({"GradientColor1", "GradientColor2", "MenuGradientColorDown1", "MenuGradientColorDown2",
                                          "MenuGradientColorOver1", "MenuGradientColorOver2", "GripperColor", "MenuBorderColorDown",
                                          "MenuBorderColorOver", "ShowButtonLine", "Theme"}));
    auto again = menuForm();
    USMenu* n = bar(*again);
    // Read into a bar that already holds theme 2, so the old values have to be replaced by the
    // saved ones.
    n->ReadProperties(saved);
    EXPECT_EQ(n->Theme(), 7);
    EXPECT_EQ(n->MenuBorderColorDown(), 8u);
    EXPECT_EQ(n->GripperColor(), 7u);
    EXPECT_TRUE(n->ShowButtonLine());
    plat::forms::PropertyBag resaved;
    n->WriteProperties(resaved);
    // Saving the reloaded bar again and comparing key by key covers the values not checked one by
    // one above.
    for (const QString& key : saved.keys())
        EXPECT_EQ(resaved.value(key), saved.value(key)) << key.toStdString();

    // A new control: docked at the top, theme 2 with its colours, nothing to save, not in run mode.
    auto* placed = dynamic_cast<USMenu*>(form->ControlsAdd(QString::fromLatin1(USMenu::ClassName), QStringLiteral("USMenu2")));
    // Added at run time, this control goes through InitProperties and not ReadProperties, hence
    // the missing run mode.
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->Align(), plat::forms::AlignMode::Top);
    EXPECT_FALSE(placed->InRunMode());
    EXPECT_EQ(placed->Theme(), 2);
    plat::forms::PropertyBag none;
    placed->WriteProperties(none);
    // A key in this list would mean that the values set for a new control and the saved defaults
    // have drifted apart.
    EXPECT_TRUE(none.keys().isEmpty()) << none.keys().join(QLatin1Char(',')).toStdString();
}

TEST_F(MenuBar, AccessKeyIsTheCharacterAfterTheLastSingleAmpersand)
{
    // The edge cases matter most: "A&" has nothing after its mark, "&&Fim" holds a literal
    // ampersand, and "&&" alone gives "&" because the search starts at the first character and
    // sees no mark before it.
    const struct {
        const char* caption;
        const char* key;
    } cases[] = {
        {"&Arquivo", "a"}, {"Aj&uda", "u"}, {"&Editar", "e"}, {"Salvar && Sair", ""}, {"&&Fim", ""}, {"A&", ""},
        {"&&", "&"},       {"&A&b", "b"},   {"&Sim && Não", "s"}, {"x", ""},          {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(USMenu::AccessKeyOf(QString::fromUtf8(c.caption)), QString::fromUtf8(c.key)) << c.caption;
}

TEST_F(MenuBar, ItemsArePlacedInARowAndOpenTheirMenusUnderThemInBothScaleModes)
{
    // Both supported modes, 3 for pixels and 1 for twips, run through the same steps with a new
    // form each time.
    for (int scaleMode : {3, 1}) {
        SCOPED_TRACE(scaleMode);
        plat::forms::clearPopupMenuRequests();
        auto form = menuForm(scaleMode);
        addThree(*form);
        USMenu* m = bar(*form);
        ASSERT_EQ(m->MenuCount(), 3);
        // The expected position is carried along the row from each item's real width, so the check
        // does not depend on the font's measurements.
        int32_t left = 200;
        for (int16_t i = 1; i <= 3; ++i) {
            PictureBox* p = m->item(i);
            ASSERT_TRUE(p);
            EXPECT_TRUE(p->Visible());
            EXPECT_EQ(p->Left(), left) << i;
            EXPECT_EQ(p->Top(), 20);
            // AddMenuObj changes the width and the place but keeps the height the picture was
            // loaded with.
            EXPECT_EQ(p->Height(), 360);
            EXPECT_GT(p->Width(), 0);
            left = p->Left() + p->Width() + 90;
        }
        // The caption was given as " &Editar ": its own blanks are trimmed and two are put on each
        // side.
        EXPECT_EQ(m->item(2)->Tag(), QStringLiteral("  &Editar  "));
        // The access keys join without blanks: Alt+Space stays the window's.
        EXPECT_EQ(m->AccessKeys(), QStringLiteral("aeu"));

        QStringList letters;
        m->AcessKeyPressed.connect([&](const QString& letter) { letters << letter; });
        m->accessKeyPressed(QLatin1Char('e'));
        // No item has this key. The event must still report it, and no menu may open.
        m->accessKeyPressed(QLatin1Char('z'));
        // The capital finds "Aj&uda", since the search ignores case, while the event passes the
        // letter on unchanged.
        m->accessKeyPressed(QLatin1Char('U'));
        EXPECT_EQ(letters, QStringList({"e", "z", "U"}));
        const auto placements = plat::forms::popupMenuPlacements();
        // Three keys, two menus.
        ASSERT_EQ(placements.size(), 2u);
        EXPECT_EQ(placements[0].menu, QStringLiteral("mnuEditar"));
        EXPECT_EQ(placements[1].menu, QStringLiteral("mnuAjuda"));
        // 20 pixels under the bar's top, at the item's left edge.
        const int32_t barTop = m->Top();
        if (scaleMode == 3) {
            EXPECT_FLOAT_EQ(placements[0].x, static_cast<float>(m->item(2)->Left()) / 15);
            EXPECT_FLOAT_EQ(placements[0].y, static_cast<float>(barTop) / 15 + 20);
        } else {
            EXPECT_FLOAT_EQ(placements[0].x, static_cast<float>(m->item(2)->Left()));
            // In twips the same 20 pixels are 300 units.
            EXPECT_FLOAT_EQ(placements[0].y, static_cast<float>(barTop + 300));
        }
        plat::POINT barOnScreen{0, 0};
        plat::ClientToScreen(m->hWnd(), &barOnScreen);
        // On the screen the menu must be at the same height in either mode.
        EXPECT_EQ(placements[0].screenY, barOnScreen.y + 20);
        // Closed again: every item normal.
        EXPECT_EQ(m->HoverIndex(), 0);
        EXPECT_FALSE(m->MenuIsOpen());
        // An index of no item opens nothing.
        m->MenuClick(9);
        // The count stays at two, so the click on item 9 reached no menu.
        EXPECT_EQ(plat::forms::popupMenuPlacements().size(), 2u);
    }
}

TEST_F(MenuBar, OtherScaleModesShowTheMessageAndOpenNothing)
{
    auto form = menuForm(2); // points
    addThree(*form);
    // Queued before the click because the message box is shown inside MenuClick and takes its
    // answer from there.
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    bar(*form)->MenuClick(1);
    // The message replaces the menu; no popup request may be recorded beside it.
    EXPECT_TRUE(plat::forms::popupMenuRequests().empty());
    const auto shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Erro ao carregar o menu"));
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Por favor altere a propriedade \"ScaleMode\" do formulário para 1 - Twip ou 3 - Pixel."));
    EXPECT_EQ(shown[0].style, 16);
}

TEST_F(MenuBar, ADisabledItemIsGreyAndItsKeyOpensNothingButMenuClickDoes)
{
    auto form = menuForm();
    addThree(*form, false);
    USMenu* m = bar(*form);
    // The disabled grey has replaced the 0x00C000 that addThree passes for this item.
    EXPECT_EQ(m->item(2)->surface().ForeColor(), 0x99A8ACu);
    EXPECT_EQ(m->item(1)->surface().ForeColor(), 0u);
    EXPECT_FALSE(m->item(2)->Enabled());
    mouseTo(m->item(2), 5, 5);
    // The mouse is over the disabled item, yet no item may count as hovered.
    EXPECT_EQ(m->HoverIndex(), 0);
    m->accessKeyPressed(QLatin1Char('e'));
    EXPECT_TRUE(plat::forms::popupMenuRequests().empty());
    // MenuClick goes straight to the item without asking whether it is enabled, unlike the access
    // key just before.
    m->MenuClick(2);
    EXPECT_EQ(plat::forms::popupMenuRequests(), std::vector<QString>{QStringLiteral("mnuEditar")});
    // An item of no menu opens nothing, not even by click.
    m->AddMenuObj(QStringLiteral("&Nada"), m);
    // The fourth item was given the bar itself, a control but no menu, so its slot is null and the
    // count of requests stays at one.
    m->MenuClick(4);
    EXPECT_EQ(plat::forms::popupMenuRequests().size(), 1u);
}

TEST_F(MenuBar, TheMouseHoversOneItemAtATimeAndAnOpenItemStaysPressed)
{
    // Theme 2 paints the hot face as one band, theme 0 as two, so both ways through PaintHotFace
    // are covered.
    for (int theme : {2, 0}) {
        SCOPED_TRACE(theme);
        plat::forms::clearPopupMenuRequests();
        auto form = menuForm();
        USMenu* m = bar(*form);
        // Set before the items are added, because an item's corners and normal face follow the
        // theme in force at that moment.
        m->setTheme(theme);
        addThree(*form);
        PictureBox* first = m->item(1);
        PictureBox* second = m->item(2);
        const int w = first->surface().widthPixels();
        const int h = first->surface().heightPixels();
        // 360 twips at 15 to the pixel. The fixed rows checked below hold for this height alone.
        ASSERT_EQ(h, 24);
        // Kept from before the mouse arrives, to compare with once the item is normal again.
        const uint32_t normalTop = pixelOf(first, w / 2, 0);

        mouseTo(first, 5, 5);
        EXPECT_EQ(m->HoverIndex(), 1);
        // The hover face: border on the edges, the last row in the back colour.
        EXPECT_EQ(pixelOf(first, 0, 10), rgbOf(m->MenuBorderColorOver()));
        EXPECT_EQ(pixelOf(first, w - 1, 10), rgbOf(m->MenuBorderColorOver()));
        // The bottom border is on row 22 of 0 to 23, because the face's box is two pixels shorter
        // than the item.
        EXPECT_EQ(pixelOf(first, w / 2, h - 2), rgbOf(m->MenuBorderColorOver()));
        EXPECT_EQ(pixelOf(first, w / 2, h - 1), rgbOf(0xE2A981));
        // Rows of the box from about Over2 at its top towards Over1 at its bottom.
        const int box = h - 2;
        EXPECT_EQ(pixelOf(first, w / 2, 1), rgbOf(between(m->MenuGradientColorOver2(), m->MenuGradientColorOver1(), 1, box)));
        // Row 21 is the last one filled. It belongs to the first band in theme 0 too, whose second
        // band ends at row 20.
        EXPECT_EQ(pixelOf(first, w / 2, 21), rgbOf(between(m->MenuGradientColorOver2(), m->MenuGradientColorOver1(), 21, box)));
        if (theme == 0) {
            // Two bands: the gradient starts again at the upper third (row 8, box height 13).
            EXPECT_EQ(pixelOf(first, w / 2, 9), rgbOf(between(m->MenuGradientColorOver2(), m->MenuGradientColorOver1(), 1, 13)));
            // The second band has no border and starts one column in, so the outline of the first
            // must still be there.
            EXPECT_EQ(pixelOf(first, 0, 9), rgbOf(m->MenuBorderColorOver()));
        }
        shot(*form, QStringLiteral("menu-theme%1-hover").arg(theme));

        mouseTo(second, 6, 6);
        EXPECT_EQ(m->HoverIndex(), 2);
        // Moving to the second item must have given the first its normal face back.
        EXPECT_EQ(pixelOf(first, w / 2, 0), normalTop);
        EXPECT_EQ(pixelOf(first, 0, 10), pixelOf(first, w / 2, 10)); // no border any more

        // Pressed while the menu is shown: a leave keeps the face; the menu's end restores it.
        uint32_t duringMenu = 0;
        bool openDuringMenu = false;
        const plat::HWND host = form->hWnd();
        // The form's window procedure is wrapped so the test can act while the menu is open, a
        // moment that lies inside the click handling below.
        const plat::WNDPROC previous = plat::GetWindowProc(host);
        plat::SetWindowProc(host, plat::makeWindowProc([&](plat::HWND hw, plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) {
            if (msg == plat::WM_ENTERMENULOOP) {
                // Sent and not posted, so the leave has been handled before the pixel is read on
                // the next line.
                plat::SendMessage(second->hWnd(), plat::WM_MOUSELEAVE, 0, 0);
                duringMenu = pixelOf(second, 0, 10);
                openDuringMenu = m->MenuIsOpen();
            }
            return plat::CallWindowProc(previous, hw, msg, wp, lp);
        }));
        plat::POINT at{6, 6};
        plat::ClientToScreen(second->hWnd(), &at);
        // Press and release at the point the mouse already hovers make up one click on the second
        // item.
        display->mouseButton(plat::MouseButton::Left, true, at);
        display->mouseButton(plat::MouseButton::Left, false, at);
        for (int i = 0; i < 3; ++i)
            plat::DoEvents();
        // Put back before the block ends, since the replacement refers to local variables of this
        // pass.
        plat::SetWindowProc(host, previous);
        EXPECT_EQ(plat::forms::popupMenuRequests(), std::vector<QString>{QStringLiteral("mnuEditar")});
        EXPECT_TRUE(openDuringMenu);
        // The leave sent during the menu changed nothing: the border is still the pressed one.
        EXPECT_EQ(duringMenu, rgbOf(m->MenuBorderColorDown()));
        EXPECT_EQ(m->HoverIndex(), 0);
        // Without a border the edge column matches the middle of the same row, so the face is
        // normal again.
        EXPECT_EQ(pixelOf(second, 0, 10), pixelOf(second, w / 2, 10));
    }
}
