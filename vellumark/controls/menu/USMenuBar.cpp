// USMenu's menu-bar engine: adding items, painting the bar and the items'
// faces, following the mouse, popping the form's menus and access keys.

#include "vellumark/controls/menu/USMenu.h"

#include <cmath>

#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PopupMenuWindow.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/runtime/Numbers.h"
#include "platform/shell/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "vellumark/foundation/USSubClass.h"
#include "vellumark/foundation/modGradient.h"
#include "vellumark/foundation/modGraphics.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Twips.
constexpr int32_t BarHeightWithLine = 380;
// At 15 twips to the pixel this is 24 pixels.
constexpr int32_t BarHeightUSMenuBar = 360;
// Clears the gripper, which PaintBar draws at 150 twips.
constexpr int32_t FirstItemLeft = 200;
constexpr int32_t ItemGap = 90;
constexpr int32_t ItemTop = 20;
// Takes the place of the caller's text colour when an item is added disabled.
constexpr OleColor DisabledCaption = 0x99A8AC;

// The bar's and the normal faces' fixed pair per theme (top, bottom).
struct Pair {
    OleColor top, bottom;
};
// Has to agree with the gradient1 and gradient2 columns of ThemeColoursUSMenu, since the
// properties report those while the painting uses these.
const Pair ThemeBackground[7] = {
    {0xFFEFE3, 0xFFE3CE}, {0xFFFFFF, 0xE0E0E0}, {0xFFFFFF, 0xE5E5E5}, {0x4BB062, 0x4BB062},
    {0x5050C7, 0x5050C7}, {0x119CF3, 0x119CF3}, {0x000000, 0x000000},
};

plat::COLORREF menuRgbOf(OleColor color)
{
    return static_cast<plat::COLORREF>(modGraphics::OleColorToRGB(color));
}

// LineTo leaves out the end point, so a line from 0 to x2 covers columns 0 to x2 - 1. The old pen
// goes back into the device context before the new one is deleted, because a selected pen must not
// be deleted.
void DrawLine(plat::HDC dc, int x1, int y1, int x2, int y2, plat::COLORREF color)
{
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, color);
    const plat::HGDIOBJ previous = plat::SelectObject(dc, pen);
    plat::MoveToEx(dc, x1, y1, nullptr);
    plat::LineTo(dc, x2, y2);
    plat::SelectObject(dc, previous);
    plat::DeleteObject(pen);
}

// The far edges lie on x + w and y + h, so the outline spans w + 1 by h + 1 pixels. Callers pass a
// size reduced to suit.
void DrawBorder(plat::HDC dc, int x, int y, int w, int h, plat::COLORREF color)
{
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, color);
    const plat::HGDIOBJ previous = plat::SelectObject(dc, pen);
    plat::MoveToEx(dc, x, y, nullptr);
    plat::LineTo(dc, x + w, y);
    plat::LineTo(dc, x + w, y + h);
    plat::LineTo(dc, x, y + h);
    plat::LineTo(dc, x, y);
    plat::SelectObject(dc, previous);
    plat::DeleteObject(pen);
}

// Rows 1 to h - 1 of the box, each channel from `top` towards `bottom`.
void FillLineGradient(plat::HDC dc, plat::COLORREF top, plat::COLORREF bottom, int x, int y, int x2, int h)
{
    auto channel = [](plat::COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    // Row 0 is left for the border, and so is row h. The first painted row is therefore already
    // 1/h of the way towards the bottom colour.
    for (int i = 1; i < h; ++i) {
        plat::COLORREF row = 0;
        for (int shift : {0, 8, 16}) {
            const int a = channel(top, shift);
            const int b = channel(bottom, shift);
            // The cast keeps the division from being an integer one. For a channel going from 221
            // to 255 with h = 22, row 11 gets 221 + 34 * 11 / 22 = 238.
            const int v = plat::roundToInt32Saturated(a + static_cast<double>(b - a) * i / h);
            row |= static_cast<plat::COLORREF>(v & 0xFF) << shift;
        }
        DrawLine(dc, x, y + i, x2, y + i, row);
    }
}

void PaintItemFace(plat::HDC dc, OleColor color1, OleColor color2, int x, int y, int w, int h, bool withBorder, OleColor border)
{
    // The colours are handed over in reverse, so color2 is at the top and color1 at the bottom.
    // The border is drawn after the fill, on the rows and columns the fill leaves free.
    FillLineGradient(dc, menuRgbOf(color2), menuRgbOf(color1), x, y, x + w, h);
    if (withBorder)
        DrawBorder(dc, x, y, w, h, menuRgbOf(border));
}

// These two themes get a second gradient band, a raised caption on the hot face and slightly
// rounded corners.
bool isBitmapTheme(int32_t theme)
{
    return theme == 0 || theme == 1;
}

} // namespace

// Index 0 passes the check, being the template's slot. The result can be null for an index in
// range too, so callers test it.
PictureBox* USMenu::item(int16_t index) const
{
    if (index < 0 || index > m_menuCount)
        return nullptr;
    return control<PictureBox>(QStringLiteral("PictureEx"), index);
}

// Bounded by the vector and not by m_menuCount, so it still answers null after Terminate has
// shrunk the list.
Menu* USMenu::menuOf(int16_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_menuObjects.size())
        return nullptr;
    return m_menuObjects[static_cast<size_t>(index)];
}

// Starts at 1 so the template never matches. Callers test for a result above 0, which covers the
// -1 for a window that is no item.
int16_t USMenu::itemOfWindow(plat::HWND hWnd) const
{
    for (int16_t i = 1; i <= m_menuCount; ++i)
        if (PictureBox* p = item(i); p && p->hWnd() == hWnd)
            return i;
    return -1;
}

// ---- Bar ----

void USMenu::UserControl_Resize()
{
    // Setting the height below can raise another resize; the flag stops that inner call from
    // painting and recursing.
    if (m_resizing)
        return;
    m_resizing = true;
    const int32_t height = m_showButtonLine ? BarHeightWithLine : BarHeightUSMenuBar;
    if (Extender().Height() != height)
        Extender().setHeight(height);
    PaintBar();
    // The control takes the bar's own back colour, so any part of it the bar does not cover looks
    // the same.
    if (m_pictureCenter)
        setBackColor(m_pictureCenter->surface().BackColor());
    m_resizing = false;
}

void USMenu::PaintBar()
{
    if (!m_pictureCenter)
        return;
    m_pictureCenter->setHeight(m_showButtonLine ? BarHeightWithLine : BarHeightUSMenuBar);
    PaintThemeGradient(m_pictureCenter);
    DrawingSurface& s = m_pictureCenter->surface();
    const int previousWidth = s.DrawWidth();
    s.setDrawWidth(2);
    // In pixels the strokes start at x 10 and y 4, 8, 12 and 16. The previous draw width is put
    // back afterwards so later drawing on this surface is unaffected.
    for (float y : {60.0f, 120.0f, 180.0f, 240.0f})
        s.Line(150, y, 150, y + 20, m_gripperColor);
    s.setDrawWidth(previousWidth);
    m_pictureCenter->Refresh();
}

void USMenu::PaintThemeGradient(PictureBox* picture)
{
    DrawingSurface& s = picture->surface();
    // Clearing comes before the range check, so a theme outside the table leaves a plain back
    // colour and not the previous gradient.
    s.Cls();
    if (m_theme < 0 || m_theme > 6)
        return;
    const Pair& pair = ThemeBackground[m_theme];
    // The gradient is drawn straight on the device context, which works in pixels, so the
    // surface's own units are converted first.
    const float width = s.ScaleX(s.ScaleWidth(), s.scaleMode(), ScaleMode::Pixels);
    const float height = s.ScaleY(s.ScaleHeight(), s.scaleMode(), ScaleMode::Pixels);
    modGradient::PaintGradient(picture->hDC(), 0, 0, plat::roundToInt32Saturated(width), plat::roundToInt32Saturated(height), static_cast<int32_t>(menuRgbOf(pair.top)),
                               static_cast<int32_t>(menuRgbOf(pair.bottom)), 1);
}

void USMenu::DrawItemCaption(PictureBox* picture, int offset)
{
    DrawingSurface& s = picture->surface();
    plat::RECT r;
    r.left = 0;
    // A negative top makes the box taller, and vertical centring then lifts the text by half the
    // offset. With offset 2 and a 24 pixel item the middle moves from 12 to 11.
    r.top = -offset;
    r.right = plat::roundToInt32Saturated(s.ScaleWidth() / 15.0);
    r.bottom = plat::roundToInt32Saturated(s.ScaleHeight() / 15.0);
    const plat::HDC dc = picture->hDC();
    plat::SetTextColor(dc, menuRgbOf(s.ForeColor()));
    // The tag still holds the "&" marks. DT_NOPREFIX is not set, so the drawing treats them as
    // access key prefixes and not as text.
    const QString text = picture->Tag();
    modMain::DrawTextCompat(dc, text, static_cast<int32_t>(text.size()), &r, static_cast<int32_t>(plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_LEFT));
    // The face painters end with the caption, so this single refresh shows the background and the
    // text together.
    picture->Refresh();
}

// The region is built in pixels from the picture's size in twips. An ellipse of 0 by 0 gives
// square corners, 2 by 2 barely rounded ones.
void USMenu::SetItemRegion(PictureBox* picture, int ellipseWidth, int ellipseHeight)
{
    const int right = plat::roundToInt32Saturated(picture->Width() / 15.0 + 1);
    const int bottom = plat::roundToInt32Saturated(picture->Height() / 15.0);
    const plat::HRGN region = plat::CreateRoundRectRgn(0, 0, right, bottom, ellipseWidth, ellipseHeight);
    if (const std::optional<plat::Region> shape = plat::GetRegion(region))
        plat::SetWindowRgn(picture->hWnd(), &*shape, true);
    // The window was given the shape read out of the region, so the region handle still belongs to
    // this function and is deleted here.
    plat::DeleteObject(region);
}

// ---- Items ----

void USMenu::AddMenuObj(const QString& mnuCaption, Control* mnuControl, bool mnuEnabled, OleColor mnuForeColor)
{
    // Item numbers are int16_t, so a further item would overflow; the call then does nothing.
    if (m_menuCount >= 32767)
        return;
    const auto n = static_cast<int16_t>(m_menuCount + 1);
    // The number is taken before the picture is loaded. If loading fails the slot stays without a
    // picture, which is why loops over the items test item() for null.
    m_menuCount = n;
    m_menuObjects.resize(static_cast<size_t>(n) + 1, nullptr);
    // A null pointer or a control that is not a Menu is stored as null, and ItemClick then returns
    // without opening anything.
    m_menuObjects[static_cast<size_t>(n)] = dynamic_cast<Menu*>(mnuControl);

    auto* picture = dynamic_cast<PictureBox*>(LoadElement(QStringLiteral("PictureEx"), n));
    if (!picture)
        return;
    if (Form* h = Parent()) {
        picture->surface().setFont(h->Font());
        if (m_lblMenu)
            m_lblMenu->setFont(h->Font());
    }
    const QString padded = QStringLiteral("  ") + mnuCaption.trimmed() + QStringLiteral("  ");
    int32_t width = picture->Width();
    // The label serves as a ruler: its width after the caption is set becomes the item's width.
    // That is why it was first given the same form font as the picture.
    if (m_lblMenu) {
        m_lblMenu->setCaption(padded);
        width = m_lblMenu->Width();
    }
    picture->setTag(padded);
    picture->surface().setForeColor(mnuEnabled ? mnuForeColor : DisabledCaption);
    // Each item starts where the one before it ends plus the gap: after an item at 200 that is 900
    // wide, the next is placed at 200 + 900 + 90 = 1190.
    int32_t left = FirstItemLeft;
    if (n > 1)
        if (PictureBox* previous = item(static_cast<int16_t>(n - 1)))
            left = previous->Left() + previous->Width() + ItemGap;
    picture->Move(left, ItemTop, width, picture->Height());
    picture->setEnabled(mnuEnabled);
    picture->setVisible(true);
    // Switched on before the first painting, so the face is drawn into the picture's kept image.
    picture->surface().setAutoRedraw(true);
    picture->ZOrder(0);
    if (isBitmapTheme(m_theme))
        SetItemRegion(picture, 2, 2);
    else
        SetItemRegion(picture, 0, 0);
    PaintThemeGradient(picture);
    DrawItemCaption(picture, 0);

    // Access keys join without a separator: a blank would take Alt+Space.
    const QString key = AccessKeyOf(mnuCaption.trimmed());
    if (!key.isEmpty())
        setAccessKeys(AccessKeys() + key);

    // The handlers capture this item's number by value, so each keeps acting on its own item as
    // more are added.
    picture->MouseMove.connect([this, n](int16_t, int16_t, float, float) { ItemMouseMove(n); });
    picture->Click.connect([this, n] { ItemClick(n); });
    // The mouse events report no leave, so the window's messages are watched as well. Terminate
    // undoes this for each item.
    if (m_subclass)
        m_subclass->StartSubclass(picture->hWnd(), eMsgWhen::MSG_AFTER, {plat::WM_MOUSELEAVE, plat::WM_MOUSEMOVE});
}

// Searches from the right. In "&Sim && Não" the last mark is at 6 and has another at 5, so the
// search goes on from 4, finds the mark at 0 and returns "s".
QString USMenu::AccessKeyOf(const QString& caption)
{
    const qsizetype length = caption.size();
    if (length < 2)
        return {};
    // 0-based: the last character is never taken as a mark.
    qsizetype from = length - 2;
    // For "&&Fim" the next start would be -1. The loop has to end there, because lastIndexOf
    // counts a negative start from the end of the string.
    while (from >= 0) {
        const qsizetype p = caption.lastIndexOf(QLatin1Char('&'), from);
        if (p < 0)
            return {};
        if (p == 0 || caption.at(p - 1) != QLatin1Char('&'))
            return caption.at(p + 1).toLower();
        // "&&" is a literal ampersand: look further left.
        from = p - 2;
    }
    return {};
}

void USMenu::ItemMouseMove(int16_t Index)
{
    // Moves within the hovered item end here, so its face is not redrawn for each of them.
    if (Index == m_hoverIndex)
        return;
    // RestoreItem also resets the hover index and the tracking flag. The new index must therefore
    // be stored after this loop, and the cleared flag lets the new item ask for its own leave
    // message.
    for (int16_t i = 1; i <= m_menuCount; ++i)
        if (i != Index)
            RestoreItem(i);
    PictureBox* picture = item(Index);
    if (!picture)
        return;
    PaintHotFace(picture, false);
    m_hoverIndex = Index;
}

void USMenu::ItemClick(int16_t Index)
{
    Menu* menu = menuOf(Index);
    PictureBox* picture = item(Index);
    if (!menu || !picture)
        return;
    // Set before the menu is shown: while it holds, a mouse leave does not replace the pressed
    // face.
    m_menuIsOpen = true;
    PaintHotFace(picture, true);
    Form* h = Parent();
    if (!h)
        return;
    // The end of the menu loop is announced to the form's window. The handle is remembered only if
    // the subclassing succeeded, and SubClassMessage uses it to recognise that window.
    if (m_subclass && m_subclass->StartSubclass(h->hWnd(), eMsgWhen::MSG_AFTER, {plat::WM_EXITMENULOOP}))
        m_subclassedHost = h->hWnd();
    // Both places put the menu's top 20 pixels below the bar's top.
    const float top = static_cast<float>(Extender().Top());
    float x = 0;
    float y = 0;
    switch (h->scaleMode()) {
    case ScaleMode::Pixels:
        x = static_cast<float>(picture->Left()) / 15.0f;
        // The form's units decide the arithmetic: 20 pixels here, and 300 twips in the other case,
        // are the same distance at 15 twips to the pixel.
        y = top / 15.0f + 20;
        break;
    case ScaleMode::Twips:
        x = static_cast<float>(picture->Left());
        y = top + 300;
        break;
    // In any other unit no position is worked out, so the user is told which two settings work and
    // no menu is shown.
    default: {
        plat::MessageBoxOptions box;
        box.prompt = QStringLiteral("Por favor altere a propriedade \"ScaleMode\" do formulário para 1 - Twip ou 3 - Pixel.");
        box.style = 16;
        box.title = QStringLiteral("Erro ao carregar o menu");
        plat::showMessageBox(box);
        PaintBar();
        return;
    }
    }
    // The form may end this control while its menu is shown.
    const std::shared_ptr<bool> alive = m_alive;
    h->PopupMenu(menu, 0, x, y);
    // Nothing of this object may be touched before the local flag has been checked.
    if (!*alive)
        return;
    RestoreItem(0);
    plat::forms::EndMenu();
}

// Hovering first records the index in m_hoverIndex, by which RestoreItem(0) finds the item once
// the menu closes. Enabled is not checked here, so a disabled item with a menu opens too.
void USMenu::MenuClick(int16_t Index)
{
    ItemMouseMove(Index);
    ItemClick(Index);
}

void USMenu::PaintHotFace(PictureBox* picture, bool pressed)
{
    const OleColor c1 = pressed ? m_downColor1 : m_overColor1;
    const OleColor c2 = pressed ? m_downColor2 : m_overColor2;
    const OleColor border = pressed ? m_borderColorDown : m_borderColorOver;
    DrawingSurface& s = picture->surface();
    s.Cls();
    const double w = s.ScaleWidth() / 15.0;
    const double h = s.ScaleHeight() / 15.0;
    const plat::HDC dc = picture->hDC();
    // For a 24 pixel item the box height is 22: the border runs on rows 0 and 22, the fill on rows
    // 1 to 21, and row 23 keeps the back colour.
    PaintItemFace(dc, c1, c2, 0, 0, plat::roundToInt32Saturated(w - 1), plat::roundToInt32Saturated(h - 2), true, border);
    if (isBitmapTheme(m_theme)) {
        // With 24 pixels the second band starts at row 8 with a height of 24 - 8 - 3 = 13, so it
        // paints rows 9 to 20. Starting at column 1 keeps the left border intact.
        const int third = plat::roundToInt32Saturated(h) / 3;
        PaintItemFace(dc, c1, c2, 1, third, plat::roundToInt32Saturated(w - 3), plat::roundToInt32Saturated(h - third - 3), false, 0);
    }
    DrawItemCaption(picture, m_theme < 2 ? 2 : 0);
}

// Index 0 stands for the hovered item. The state is reset whichever item was named, even if no
// picture was found.
void USMenu::RestoreItem(int16_t index)
{
    PictureBox* picture = item(index == 0 ? m_hoverIndex : index);
    if (picture) {
        PaintThemeGradient(picture);
        DrawItemCaption(picture, 0);
    }
    m_hoverIndex = 0;
    m_menuIsOpen = false;
    m_isTracking = false;
}

// ---- Messages and keys ----

void USMenu::SubClassMessage(plat::HWND hWnd, plat::UINT uMsg)
{
    if (!m_userMode)
        return;
    switch (uMsg) {
    case plat::WM_MOUSEMOVE:
        // A leave request serves for one leave, so it is made on the first move and the flag holds
        // back repeats until it is cleared.
        if (!m_isTracking && itemOfWindow(hWnd) > 0) {
            m_isTracking = true;
            modMain::TrackMouseLeave(hWnd);
        }
        break;
    case plat::WM_MOUSELEAVE:
        if (itemOfWindow(hWnd) <= 0)
            break;
        if (m_isTracking) {
            m_isTracking = false;
            // While a menu is open the item keeps its pressed face; the end of the menu loop
            // restores it.
            if (!m_menuIsOpen)
                RestoreItem(0);
        }
        PaintBar();
        break;
    case plat::WM_EXITMENULOOP:
        if (hWnd != m_subclassedHost)
            break;
        RestoreItem(0);
        // The form is watched for one menu at a time; the next click subclasses it again.
        if (m_subclass)
            m_subclass->StopSubclass(hWnd);
        m_subclassedHost = 0;
        break;
    default:
        break;
    }
}

void USMenu::UserControl_AccessKeyPress(int16_t& KeyAscii)
{
    const QString letter(QChar(static_cast<char16_t>(KeyAscii)));
    // Listeners get the letter in the case it was typed, and also for keys that match no item.
    AcessKeyPressed.raise(letter);
    const QString mark = QStringLiteral("&") + letter.toLower();
    for (int16_t i = 0; i <= m_menuCount; ++i) {
        PictureBox* picture = item(i);
        // A disabled item's key opens nothing.
        if (!picture || !picture->Enabled())
            continue;
        // The tag is the padded caption, so "U" is looked up as "&u" and found in "  aj&uda  ".
        // When several enabled items match, the lowest index wins.
        if (picture->Tag().toLower().contains(mark)) {
            MenuClick(i);
            return;
        }
    }
}

void USMenu::UserControl_Terminate()
{
    for (int16_t i = 1; i <= m_menuCount; ++i) {
        if (PictureBox* picture = item(i)) {
            // The window handle belongs to the picture, so the subclassing has to end before the
            // element is unloaded.
            if (m_subclass)
                m_subclass->StopSubclass(picture->hWnd());
            UnloadElement(QStringLiteral("PictureEx"), i);
        }
    }
    // Back to the template's slot alone. The forms' menus are not deleted, since the list merely
    // points to them.
    m_menuObjects.assign(1, nullptr);
}

} // namespace vellumark
