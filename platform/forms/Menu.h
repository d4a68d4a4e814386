#pragma once
// A menu entry of a form ("VB.Menu"): a top-level menu holds the entries
// whose container it is, in the order of the form file. Top-level menus are
// shown with Form::PopupMenu; Click is raised when the user chooses an entry.

#include <vector>

#include "platform/forms/Control.h"

namespace plat::forms {

class Menu : public Control {
public:
    Menu() = default;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    bool Checked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }
    // The entries under this one (visible or not), in order.
    std::vector<Menu*> items() const;
    bool isSeparator() const { return m_caption == QLatin1String("-"); }

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    bool hitTest(int, int) const override { return false; }

    Event<> Click;

private:
    QString m_caption;
    bool m_checked = false;
};

// Popup menus on the headless display: nobody can choose an entry there, so
// a test names the entry in advance ("mnuAbrir", or "mnuArq(2)" for an
// array element; empty: the menu is dismissed), in the order the menus
// will open. A popup menu without an answer closes at once, choosing nothing.
void queuePopupMenuAnswer(const QString& entry);
void clearPopupMenuAnswers();
// The menus shown (their names), in order.
std::vector<QString> popupMenuRequests();
// Where they were asked for: the position given to PopupMenu (scale units of
// the form, -1: the pointer) and that point on the screen in pixels.
struct PopupMenuPlacement {
    QString menu;
    float x = -1;
    float y = -1;
    int screenX = 0;
    int screenY = 0;
};
std::vector<PopupMenuPlacement> popupMenuPlacements();
void clearPopupMenuRequests();
// For Form::PopupMenu: the next answer, if any.
bool takePopupMenuAnswer(QString* entry);
void recordPopupMenuRequest(const QString& menu);
void recordPopupMenuPlacement(const PopupMenuPlacement& placement);

} // namespace plat::forms
