// The ribbon's item model: adding and removing tabs, categories, buttons
// and tab buttons, the enabled flags, activating a tab, binding the host's
// icon controls and the full layout pass.

#include "vellumark/controls/ribbon/USRibbon.h"

#include <algorithm>

#include "platform/forms/Label.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Keeps the ribbon's items in parallel tables and takes them out again together with their pieces.
// The Add methods only fill the next free slot; nothing is placed until Refresh runs the layout
// methods. Most button values are stored by slot, but enabled flags and image numbers are stored
// by the host's Index. The Remove methods drop the last slot and the highest piece, whichever item
// that is. BindPictureArray needs a finished layout, because it attaches host controls to the
// button pieces by number.
const QString LineBreak = QStringLiteral("\r\n");

// Replaces only the pair of carriage return and line feed: "Save" and "As" on two lines become
// "Save As", while a lone line feed stays.
QString oneLine(const QString& text)
{
    QString out = text;
    return out.replace(LineBreak, QStringLiteral(" "));
}

// Drops every ampersand, so "&Open" gives "Open" and a doubled one disappears too.
QString withoutAmpersands(const QString& text)
{
    QString out = text;
    return out.remove(QLatin1Char('&'));
}

// Freezes the ribbon window's drawing for a scope.
class FrozenDrawing {
public:
    // Windows keeps one window locked at a time and 0 releases it, so these scopes must not be
    // nested: the inner one's end would unlock the outer one.
    explicit FrozenDrawing(plat::HWND window) { plat::LockWindowUpdate(window); }
    ~FrozenDrawing() { plat::LockWindowUpdate(0); }
    FrozenDrawing(const FrozenDrawing&) = delete;
    FrozenDrawing& operator=(const FrozenDrawing&) = delete;
};

// The next slot of a kind, or -1 when its table is full.
int nextSlot(int16_t& count)
{
    // The count doubles as the next free slot: at 3 the caller gets slot 3 and the count becomes
    // 4. A full table leaves it unchanged, and the Add methods then drop the item.
    if (count >= RibbonItemArrays::Capacity)
        return -1;
    return count++;
}

} // namespace

// The caption is written back to the caller's string in its one-line form. With a full table the
// string stays as it was.
void USRibbon::AddTab(int16_t Index, QString& Caption)
{
    const int s = nextSlot(m_items.TabCount);
    if (s < 0)
        return;
    m_items.TabId[s] = QString::number(Index);
    Caption = oneLine(Caption);
    m_items.TabCaption[s] = Caption;
}

// For callers whose string must not change: the flattened text goes to a copy that is then
// dropped.
void USRibbon::AddTab(int16_t Index, const QString& Caption)
{
    QString copy = Caption;
    AddTab(Index, copy);
}

void USRibbon::AddCat(int16_t Index, int16_t TabIndex, QString& Caption, bool ShowDglButton)
{
    const int s = nextSlot(m_items.CatCount);
    if (s < 0)
        return;
    m_items.CatId[s] = QString::number(Index);
    m_items.CatTabId[s] = QString::number(TabIndex);
    Caption = oneLine(Caption);
    m_items.CatCaption[s] = Caption;
    m_items.CatShowDglButton[s] = ShowDglButton;
}

void USRibbon::AddCat(int16_t Index, int16_t TabIndex, const QString& Caption, bool ShowDglButton)
{
    QString copy = Caption;
    AddCat(Index, TabIndex, copy, ShowDglButton);
}

// Stores one button and settles its tooltip. ToolTipText may be null or empty, and the caption
// then serves as the tip.
void USRibbon::AddButton(int16_t Index, int16_t CatIndex, QString& Caption, Control* Picture, int16_t ImageIndex, bool ShowDglButton,
                         QString* ToolTipText)
{
    const int s = nextSlot(m_items.ButtonCount);
    if (s < 0)
        return;
    m_items.ButtonIndex[s] = Index;
    m_items.ButtonCatIndex[s] = CatIndex;
    // Stored before the flattening below, so the label keeps its line breaks while the tooltip and
    // the caller's string lose theirs.
    m_items.ButtonCaption[s] = Caption;
    if (ToolTipText && !ToolTipText->isEmpty()) {
        *ToolTipText = oneLine(*ToolTipText);
        m_items.ButtonToolTipText[s] = withoutAmpersands(*ToolTipText);
    } else {
        if (Caption.contains(LineBreak))
            Caption = oneLine(Caption);
        m_items.ButtonToolTipText[s] = withoutAmpersands(oneLine(Caption));
    }
    // A null Picture does not overwrite the slot; RemoveButton sets the slot it frees to null for
    // the next user.
    if (Picture)
        m_items.ButtonPicture[s] = Picture;
    // Stored under the Index: a button with Index 40 in slot 3 has its caption at 3 and its image
    // number at 40. Two buttons with the same Index share the number added last.
    if (RibbonItemArrays::validIndex(Index))
        m_items.ButtonImageIndex[Index] = ImageIndex;
    m_items.ButtonShowDglButton[s] = ShowDglButton;
}

void USRibbon::AddButton(int16_t Index, int16_t CatIndex, const QString& Caption, Control* Picture, int16_t ImageIndex, bool ShowDglButton,
                         const QString& ToolTipText)
{
    QString caption = Caption;
    QString tip = ToolTipText;
    AddButton(Index, CatIndex, caption, Picture, ImageIndex, ShowDglButton, &tip);
}

// Unlike a button, a tab button has no caption to fall back on, so a null ToolTipText gives an
// empty tip.
void USRibbon::AddTabButton(int16_t Index, Control* Picture, int16_t ImageIndex, QString* ToolTipText)
{
    const int s = nextSlot(m_items.TabButtonCount);
    if (s < 0)
        return;
    m_items.TabButtonIndex[s] = Index;
    if (ToolTipText) {
        *ToolTipText = oneLine(*ToolTipText);
        m_items.TabButtonToolTipText[s] = withoutAmpersands(*ToolTipText);
    } else {
        m_items.TabButtonToolTipText[s].clear();
    }
    if (Picture)
        m_items.TabButtonPicture[s] = Picture;
    if (RibbonItemArrays::validIndex(Index))
        m_items.TabButtonImageIndex[Index] = ImageIndex;
}

void USRibbon::AddTabButton(int16_t Index, Control* Picture, int16_t ImageIndex, const QString& ToolTipText)
{
    QString tip = ToolTipText;
    AddTabButton(Index, Picture, ImageIndex, &tip);
}

// Takes away the last button added and the highest piece. Piece 0 is never destroyed, only blanked
// and hidden, since new pieces are numbered after it.
void USRibbon::RemoveButton()
{
    const int k = m_pieces.highest(Sprite::ButMouse);
    if (k > 0)
        for (Sprite p : {Sprite::Button_left, Sprite::Button_center, Sprite::Button_right, Sprite::Button_left_over, Sprite::Button_center_over,
                        Sprite::Button_right_over, Sprite::Button_Caption, Sprite::Button_Icon, Sprite::Glip_on, Sprite::Glip_off, Sprite::ButMouse})
            m_pieces.destroy(p, k);
    if (m_items.ButtonCount > 0)
        --m_items.ButtonCount;
    if (m_items.ButtonCount == 0 || k <= 0) {
        if (auto* caption = m_pieces.as<Label>(Sprite::Button_Caption, 0))
            caption->setCaption(QString());
        for (Sprite p : {Sprite::ButMouse, Sprite::Button_left, Sprite::Button_center, Sprite::Button_right, Sprite::Button_left_over,
                        Sprite::Button_center_over, Sprite::Button_right_over, Sprite::Glip_on, Sprite::Glip_off})
            m_pieces.hide(p, 0);
        if (auto* icon = m_pieces.as<ZIDurirIdodi>(Sprite::Button_Icon, 0))
            icon->ClearImage();
    }
    // After the decrement the count is the number of the freed slot: from 5 buttons, slot 4 is
    // emptied. The tables stored by Index are left alone.
    const int s = m_items.ButtonCount;
    m_items.ButtonPicture[s] = nullptr;
    m_items.ButtonShowDglButton[s] = false;
    m_items.ButtonIndex[s] = 0;
    m_items.ButtonCatIndex[s] = 0;
    m_items.ButtonCaption[s].clear();
    m_items.ButtonToolTipText[s].clear();
}

void USRibbon::RemoveCat()
{
    const int k = m_pieces.highest(Sprite::CatMouse);
    const Sprite pieces[] = {Sprite::Cat_Left_off,  Sprite::Cat_Left_on, Sprite::Cat_Right_off, Sprite::Cat_Right_on,
                            Sprite::Cat_Center_off, Sprite::Cat_Center_on, Sprite::Cat_Caption, Sprite::CatMouse,
                            Sprite::Cat_Dlg,       Sprite::Cat_Dlg_on,  Sprite::Cat_Dlg_over,  Sprite::Cat_Dlg_down};
    if (k > 0)
        for (Sprite p : pieces)
            m_pieces.destroy(p, k);
    if (m_items.CatCount > 0)
        --m_items.CatCount;
    if (m_items.CatCount == 0 || k <= 0) {
        if (auto* caption = m_pieces.as<Label>(Sprite::Cat_Caption, 0))
            caption->setCaption(QString());
        // The caption piece was emptied above and stays visible; the other kinds are hidden.
        for (Sprite p : pieces)
            if (p != Sprite::Cat_Caption)
                m_pieces.hide(p, 0);
    }
    const int s = m_items.CatCount;
    m_items.CatShowDglButton[s] = false;
    m_items.CatId[s].clear();
    m_items.CatCaption[s].clear();
    m_items.CatTabId[s].clear();
}

void USRibbon::RemoveTab()
{
    // Stays 0 when there are no tabs, which leads into the branch that blanks piece 0.
    int k = 0;
    if (m_items.TabCount != 0) {
        k = m_pieces.highest(Sprite::TabMouse);
        if (k > 0)
            for (Sprite p : {Sprite::Tab_caption, Sprite::Tab_left, Sprite::Tab_center, Sprite::Tab_right, Sprite::Tab_left_over,
                            Sprite::Tab_center_over, Sprite::Tab_right_over, Sprite::TabMouse})
                m_pieces.destroy(p, k);
        --m_items.TabCount;
        m_items.ActiveTabId = QString::number(m_items.ActiveTabId.toInt() - 1);
    }
    if (m_items.TabCount == 0 || k <= 0) {
        if (auto* caption = m_pieces.as<Label>(Sprite::Tab_caption, 0))
            caption->setCaption(QString());
        for (Sprite p : {Sprite::TabMouse, Sprite::Tab_left, Sprite::Tab_center, Sprite::Tab_right, Sprite::Tab_left_over, Sprite::Tab_center_over,
                        Sprite::Tab_right_over})
            m_pieces.hide(p, 0);
        // An empty id means no active tab; Refresh answers it by selecting tab 0 once tabs exist
        // again.
        m_items.ActiveTabId.clear();
    }
    m_items.TabId[m_items.TabCount].clear();
    m_items.TabCaption[m_items.TabCount].clear();
}

// Works down from the highest piece: with pieces 0 to 4 the loop runs five times, four calls
// destroying pieces 4 to 1 and the last blanking piece 0.
void USRibbon::Clear()
{
    FrozenDrawing frozen(hWnd());
    for (int n = m_pieces.highest(Sprite::ButMouse) + 1; n > 0; --n)
        RemoveButton();
    for (int n = m_pieces.highest(Sprite::CatMouse) + 1; n > 0; --n)
        RemoveCat();
    for (int n = m_pieces.highest(Sprite::TabMouse) + 1; n > 0; --n)
        RemoveTab();
    // The loops count pieces, and there may be more items than pieces, so the counts are set to 0
    // outright. TabButtonCount is not touched by the loops.
    m_items.ButtonCount = m_items.TabButtonCount = m_items.CatCount = m_items.TabCount = 0;
    m_items.ActiveTabId.clear();
}

// An Index outside the tables gives false here, whereas buttonEnabledAt lets such a button work.
bool USRibbon::ButtonEnabled(int16_t Index) const { return RibbonItemArrays::validIndex(Index) && m_items.ButtonEnabled[Index]; }

// Only changes the flag and redraws nothing; the mouse handlers ask for it on each event.
void USRibbon::setButtonEnabled(int16_t Index, bool enabled)
{
    if (RibbonItemArrays::validIndex(Index))
        m_items.ButtonEnabled[Index] = enabled;
}

// Index is checked against the tab count, so it counts as a position from 0.
void USRibbon::ActivateTab(int16_t Index)
{
    if (Index >= 0 && Index < m_items.TabCount)
        SelectTab(Index);
}

void USRibbon::BindPictureArray(const std::vector<Control*>& ImgButton)
{
    // The button pieces must exist before controls can be matched to them. Refresh freezes the
    // window itself, so it has to finish before the scope below begins.
    if (!m_items.LaidOut)
        Refresh();
    FrozenDrawing frozen(hWnd());
    // Drops earlier connections first; binding the same array twice would otherwise run the
    // handlers twice per event.
    unbindPictures(ImgButton);
    for (size_t n = 0; n < ImgButton.size(); ++n) {
        Control* image = ImgButton[n];
        // Element 0 belongs to piece 1, as piece 0 is no laid-out button. A null element still
        // uses up its number: element 2 goes to piece 3 either way.
        const int i = static_cast<int>(n) + 1;
        if (!image)
            continue;
        if (auto* icon = m_pieces.as<ZIDurirIdodi>(Sprite::Button_Icon, i)) {
            icon->ClearImage();
            // Both tops lie 130 twips past the value Refresh gives LayoutRibbon, 520 - 390 with
            // tabs and 180 - 50 without, so these pairs have to change together. The piece's own
            // icon is cleared so that only the host's picture shows.
            image->Move(icon->Left(), m_ShowTabs ? 520 : 180, image->Width(), image->Height());
            image->setVisible(true);
            bindPicture(image, i);
        } else {
            image->setVisible(false);
        }
    }
}

void USRibbon::RemovePictureArray(const std::vector<Control*>& ImgButton)
{
    unbindPictures(ImgButton);
    for (Control* image : ImgButton)
        if (image)
            image->setVisible(false);
}

void USRibbon::bindPicture(Control* image, int p)
{
    // The picture stands over the button's hit area, on top of it: the
    // pointer over it works the button, as over the rest of the button.
    auto* picture = dynamic_cast<ZIDurirIdodi*>(image);
    if (!picture)
        return;
    // Copies what the layout gave the hit area, so the pointer and tip stay the same over the
    // picture.
    if (const auto* area = m_pieces.as<Label>(Sprite::ButMouse, p)) {
        picture->setToolTipText(area->ToolTipText());
        picture->setMousePointer(area->MousePointer());
        picture->setMouseIcon(area->MouseIcon());
    }
    // The host owns the picture, which can outlive the ribbon; each handler checks this before it
    // touches a member.
    const std::weak_ptr<bool> life = m_life;
    BoundPicture bound{image};
    bound.move = picture->MouseMove.connect([this, life, p](int16_t&, int16_t&, float, float) {
        if (!life.expired())
            ButMouse_MouseMove(p);
    });
    bound.down = picture->MouseDown.connect([this, life, p](int16_t&, int16_t&, float, float) {
        if (life.expired())
            return;
        m_pressedPiece = Sprite::ButMouse;
        m_pressedIndex = p;
        ButMouse_MouseDown(p);
    });
    bound.up = picture->MouseUp.connect([this, life, p](int16_t& button, int16_t&, float, float) {
        if (life.expired())
            return;
        // A left press and release on the button (picture or hit area) is its click.
        const bool pressedHere = m_pressedPiece == Sprite::ButMouse && m_pressedIndex == p;
        // The press was compared above, before this call and the release run.
        releaseElsewhere(Sprite::ButMouse, p);
        ButMouse_MouseUp(p);
        // The click comes last because the host may delete the ribbon in its handler; nothing
        // after it uses a member.
        if (pressedHere && button == 1)
            ButMouse_Click(p);
    });
    m_boundPictures.push_back(bound);
}

// Forgets the bindings of the given controls. Pointers are only compared until liveHostControl
// confirms the control; a deleted one loses its entry without a disconnect.
void USRibbon::unbindPictures(const std::vector<Control*>& images)
{
    for (auto it = m_boundPictures.begin(); it != m_boundPictures.end();) {
        if (std::find(images.begin(), images.end(), it->control) == images.end()) {
            ++it;
            continue;
        }
        if (auto* picture = dynamic_cast<ZIDurirIdodi*>(liveHostControl(it->control))) {
            picture->MouseMove.disconnect(it->move);
            picture->MouseDown.disconnect(it->down);
            picture->MouseUp.disconnect(it->up);
        }
        // erase already returns the next entry, so only the kept ones are stepped over by hand.
        it = m_boundPictures.erase(it);
    }
}

// Settles the active tab before the layout methods run, so they find a tab selected whenever there
// is one.
void USRibbon::Refresh()
{
    FrozenDrawing frozen(hWnd());
    if (m_items.TabCount <= 0)
        m_items.ActiveTabId.clear();
    else if (m_items.ActiveTabId.isEmpty())
        SelectTab(0);
    m_items.LaidOut = true;
    LayoutTabCaptions(m_ShowTabs);
    LayoutRibbon(m_ShowTabs ? 390 : 50);
    LayoutTabButtons();
}

} // namespace vellumark
