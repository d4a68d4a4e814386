/*
 * Finds the entries of a menu and keeps the lists behind popup menus that are answered in advance.
 * Answers leave the queue in the order they were added, each used once. Requests and placements
 * pile up until they are cleared together. These lists are shared by all menus of the process.
 */
#include "platform/forms/Menu.h"

#include <deque>

#include "platform/forms/Form.h"

namespace plat::forms {

namespace {
std::deque<QString> g_answers;
std::vector<QString> g_requests;
std::vector<PopupMenuPlacement> g_placements;
} // namespace

// The entries are not stored: each call filters the sibling collection, keeping its order. Only
// direct children count, and a menu without a collection gives an empty list.
std::vector<Menu*> Menu::items() const
{
    std::vector<Menu*> out;
    const ControlCollection* mine = siblings();
    if (!mine)
        return out;
    for (Control* c : mine->all())
        if (c->Container() == this)
            if (auto* m = dynamic_cast<Menu*>(c))
                out.push_back(m);
    return out;
}

void Menu::ReadProperties(const PropertyBag& bag)
{
    bag.ReadProperty(QStringLiteral("Caption"), m_caption, QString());
    bag.ReadProperty(QStringLiteral("Checked"), m_checked, false);
}

void Menu::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), m_caption, QString());
    bag.WriteProperty(QStringLiteral("Checked"), m_checked, false);
}

void queuePopupMenuAnswer(const QString& entry)
{
    g_answers.push_back(entry);
}

void clearPopupMenuAnswers()
{
    g_answers.clear();
}

std::vector<QString> popupMenuRequests()
{
    return g_requests;
}

void clearPopupMenuRequests()
{
    g_requests.clear();
    g_placements.clear();
}

std::vector<PopupMenuPlacement> popupMenuPlacements()
{
    return g_placements;
}

void recordPopupMenuPlacement(const PopupMenuPlacement& placement)
{
    g_placements.push_back(placement);
}

bool takePopupMenuAnswer(QString* entry)
{
    // The return value alone tells whether there was an answer, since an empty entry is a valid
    // one (dismiss).
    if (g_answers.empty())
        return false;
    *entry = g_answers.front();
    g_answers.pop_front();
    return true;
}

void recordPopupMenuRequest(const QString& menu)
{
    g_requests.push_back(menu);
}

} // namespace plat::forms
