// Switching tabs and managing them. The controls of every tab share the one
// container: while tab a is active, a control of tab k placed at x stands at
// Left x - (k - a) * TabOffset, and a switch moves every control by the same
// distance. The tab of each control is recorded (from its Left and the
// active tab when first seen, or by AddControl), so inserting and removing
// tabs re-park by the record and never by guessing from positions.

#include <algorithm>
#include <cmath>

#include "platform/forms/ContainedControls.h"
#include "platform/forms/LineControl.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/controls/imagelists/IImageList.h"
#include "vellumark/controls/tab/USTab.h"

namespace vellumark {

using namespace plat::forms;

namespace {

bool isLine(const Control* c)
{
    return dynamic_cast<const LineControl*>(c) != nullptr;
}

// Window updates stay locked while a tab operation runs, and are released on every way out.
class TabUpdateLock {
public:
    explicit TabUpdateLock(plat::HWND hwnd) { plat::LockWindowUpdate(hwnd); }
    ~TabUpdateLock() { plat::LockWindowUpdate(0); }
    TabUpdateLock(const TabUpdateLock&) = delete;
    TabUpdateLock& operator=(const TabUpdateLock&) = delete;
};

int32_t wrapAdd(int32_t a, int64_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

void USTab::syncOwners()
{
    const std::vector<Control*> contained = ContainedControls(*this);
    ControlCollection* mine = siblings();
    std::erase_if(m_owners, [&](const Owner& o) {
        if (o.window)
            return !plat::IsWindow(o.window);
        return !mine || !mine->contains(o.control) || o.control->displayName() != o.name;
    });
    for (Control* c : contained) {
        if (isLine(c))
            continue;
        const bool known = std::any_of(m_owners.begin(), m_owners.end(), [&](const Owner& o) { return o.control == c; });
        if (known)
            continue;
        int32_t tab = m_ActiveTab;
        if (m_TabOffset > 0)
            tab = static_cast<int32_t>(m_ActiveTab - std::floor(double(c->Left()) / m_TabOffset));
        m_owners.push_back({c, c->displayName(), 0, (tab >= 0 && tab < m_TabCount) ? tab : -1});
    }
}

int32_t USTab::TabOfControl(const Control* c)
{
    syncOwners();
    for (const Owner& o : m_owners)
        if (o.control == c)
            return o.tab;
    return -1;
}

int32_t USTab::TabOfWindow(plat::HWND hwnd) const
{
    for (const Owner& o : m_owners)
        if (o.window == hwnd)
            return o.tab;
    return -1;
}

void USTab::moveAddedWindow(plat::HWND hwnd, int32_t pixels)
{
    plat::RECT r{};
    if (!plat::GetWindowRect(hwnd, &r))
        return;
    plat::POINT corner{r.left, r.top};
    plat::ScreenToClient(plat::GetParent(hwnd), &corner);
    plat::MoveWindow(hwnd, corner.x + pixels, corner.y, r.right - r.left, r.bottom - r.top, true);
}

void USTab::ShiftTabControls(int32_t newTab)
{
    syncOwners();
    const int64_t delta = int64_t(newTab - m_ActiveTab) * m_TabOffset;
    if (delta == 0)
        return;
    for (const Owner& o : m_owners) {
        if (o.tab < 0)
            continue;
        if (o.window)
            moveAddedWindow(o.window, static_cast<int32_t>(plat::roundHalfEven(double(int32_t(delta)) / 15.0)));
        else
            o.control->setLeft(wrapAdd(o.control->Left(), delta));
    }
}

// Controls of tabs at or after `fromTab` move `shiftTabs` tabs along (the
// active tab staying where it is).
void USTab::parkOwned(int32_t fromTab, int32_t shiftTabs)
{
    for (Owner& o : m_owners) {
        if (o.tab < fromTab)
            continue;
        o.tab += shiftTabs;
        const int64_t delta = -int64_t(shiftTabs) * m_TabOffset;
        if (o.window)
            moveAddedWindow(o.window, static_cast<int32_t>(plat::roundHalfEven(double(int32_t(delta)) / 15.0)));
        else
            o.control->setLeft(wrapAdd(o.control->Left(), delta));
    }
}

// The controls of `tab` are hidden and belong to no tab from now on.
void USTab::releaseTab(int32_t tab)
{
    for (Owner& o : m_owners) {
        if (o.tab != tab)
            continue;
        o.tab = -1;
        if (o.window)
            plat::ShowWindow(o.window, plat::SW_HIDE);
        else
            o.control->setVisible(false);
    }
}

void USTab::setActiveTab(int32_t tab)
{
    if (tab < 0 || tab >= m_TabCount)
        tab = 0;
    if (tab == m_ActiveTab)
        return;
    m_bCancelSwitch = false;
    BeforeTabSwitch.raise(static_cast<int16_t>(tab), m_bCancelSwitch);
    if (m_bCancelSwitch)
        return;
    ShiftTabControls(tab);
    m_LastActiveTab = m_ActiveTab;
    m_ActiveTab = tab;
    m_lHotTab = tab;
    DrawBody();
    DrawTabs();
    UserControl::Refresh();
    TabSwitch.raise(static_cast<int16_t>(m_LastActiveTab));
    TabClick.raise(m_ActiveTab);
    notify("ActiveTab");
}

void USTab::InsertTab(int32_t lAfterIndex, const QString& sCaption)
{
    if (lAfterIndex < -1 || lAfterIndex > m_TabCount - 1 || m_TabCount >= MaxTabCount)
        return;
    {
        TabUpdateLock lock(UserControl::hWnd());
        const int32_t s = m_ActiveTab;
        const int32_t p = lAfterIndex + 1;
        setActiveTab(0);
        syncOwners();
        parkOwned(p, 1);
        setTabCount(m_TabCount + 1);
        // Every record from p on moves up one, whole (caption, enabled
        // flag, picture); the new record at p is a fresh tab.
        std::rotate(m_tabs.begin() + p, m_tabs.end() - 1, m_tabs.end());
        RebuildAccessKeys();
        setTabCaption(p, sCaption);
        setActiveTab(s > p ? s + 1 : s);
    }
    int32_t after = lAfterIndex;
    TabInsert.raise(after);
}

void USTab::RemoveTab(int32_t lIndex)
{
    if (m_TabCount == 1 || lIndex < 0 || lIndex >= m_TabCount)
        return;
    {
        TabUpdateLock lock(UserControl::hWnd());
        const int32_t s = m_ActiveTab;
        setActiveTab(0);
        syncOwners();
        releaseTab(lIndex);
        parkOwned(lIndex + 1, -1);
        // The later records move down one, whole; the removed one goes last and is cut.
        std::rotate(m_tabs.begin() + lIndex, m_tabs.begin() + lIndex + 1, m_tabs.end());
        setTabCount(m_TabCount - 1);
        RebuildAccessKeys();
        notify("TabCaption");
        int32_t next = s;
        if (s != lIndex)
            next = lIndex < s ? s - 1 : s;
        else
            next = std::min(s, m_TabCount - 1);
        setActiveTab(next);
    }
    int32_t removed = lIndex;
    TabRemove.raise(removed);
}

void USTab::AddControl(Control* Ctrl, plat::HWND lHwnd, int32_t lLeft, int32_t lTop, int32_t lWidth, int32_t lHeight, int32_t lTabIndex)
{
    if (lTabIndex != -1 && lTabIndex != m_ActiveTab)
        setActiveTab(lTabIndex);
    syncOwners();
    if (!Ctrl) {
        if (!plat::IsWindow(lHwnd))
            return;
        plat::SetParent(lHwnd, UserControl::hWnd());
        plat::SetWindowPos(lHwnd, plat::HWND_TOP, lLeft, lTop, lWidth, lHeight, plat::SWP_SHOWWINDOW);
        std::erase_if(m_owners, [&](const Owner& o) { return o.window == lHwnd; });
        m_owners.push_back({nullptr, QString(), lHwnd, m_ActiveTab});
        return;
    }
    if (const plat::HWND own = Ctrl->hWnd())
        plat::SetParent(own, UserControl::hWnd());
    Ctrl->Move(lLeft != -1 ? lLeft : Ctrl->Left(), lTop != -1 ? lTop : Ctrl->Top(), lWidth != -1 ? lWidth : Ctrl->Width(),
               lHeight != -1 ? lHeight : Ctrl->Height());
    Ctrl->setVisible(true);
    ControlCollection* mine = siblings();
    if (isLine(Ctrl) || !mine || !mine->contains(Ctrl))
        return;
    std::erase_if(m_owners, [&](const Owner& o) { return o.control == Ctrl; });
    m_owners.push_back({Ctrl, Ctrl->displayName(), 0, m_ActiveTab});
}

void USTab::CopyTabImagesFromImageList(const IImageList* oIml)
{
    for (int32_t i = 0; i < static_cast<int32_t>(m_tabs.size()); ++i) {
        m_tabs[i].Picture = nullptr;
        const auto image = oIml ? oIml->ListImages(i + 1) : std::nullopt;
        if (!image || !image->Picture)
            break;
        m_tabs[i].Picture = image->Picture;
    }
    Refresh();
}

void USTab::RemoveTabImages(int32_t Index, bool bRemoveAll)
{
    if (Index == -1 && bRemoveAll)
        ReleaseTabPictures();
    else if (validTab(Index))
        m_tabs[Index].Picture = nullptr;
    Refresh();
}

} // namespace vellumark
