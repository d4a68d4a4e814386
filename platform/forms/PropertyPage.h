#pragma once
// A property page: a form (its controls from its form definition) that
// edits the controls it is opened for, in a small frame of its own with OK,
// Cancel and Apply below the page's area.
//
// Events, in the runtime's order: PropertyPage_Initialize once the page is
// loaded; PropertyPage_SelectionChanged when it is opened for controls (and
// whenever SelectedControls is set again); PropertyPage_Paint with the
// form's paint; PropertyPage_ApplyChanges on Apply and on OK while the page
// is Changed (Changed goes back to False first: a page that finds an entry
// it cannot apply sets it again, and OK then leaves the page open);
// PropertyPage_Terminate as it
// closes; PropertyPage_OLEDragDrop for files dropped on the page. Apply is enabled only while the page is Changed; Cancel and the
// window's close button leave the controls as they are.

#include <vector>

#include "platform/forms/Form.h"

namespace plat::forms {

class CommandButton;

class PropertyPage : public Form {
public:
    explicit PropertyPage(FormDefinition definition, const ControlRegistry& registry = ControlRegistry::global());
    ~PropertyPage() override;

    // Loads and shows the page for these controls (the first is the one it
    // edits when it edits one). False when the page cannot be loaded.
    bool open(std::vector<Control*> controls);

    const std::vector<Control*>& SelectedControls() const { return m_selected; }
    void setSelectedControls(std::vector<Control*> controls);
    bool Changed() const { return m_changed; }
    void setChanged(bool changed);

    // The frame's buttons, as a click on them runs.
    void ok();
    void cancel();
    void apply();
    bool applyEnabled() const;

protected:
    virtual void PropertyPage_Initialize() {}
    virtual void PropertyPage_SelectionChanged() {}
    virtual void PropertyPage_ApplyChanges() {}
    virtual void PropertyPage_Paint() {}
    // Files dragged over and dropped on a page whose OLEDropMode is 1 (manual).
    virtual void PropertyPage_OLEDragDrop(DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y)
    {
        (void)Data, (void)Effect, (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void PropertyPage_OLEDragOver(DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y,
                                          int16_t& State)
    {
        (void)Data, (void)Effect, (void)Button, (void)Shift, (void)X, (void)Y, (void)State;
    }
    virtual void PropertyPage_Terminate() {}

    void Form_Load() override;
    void Form_Paint() override { PropertyPage_Paint(); }
    void Form_OLEDragDrop(DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y) override
    {
        PropertyPage_OLEDragDrop(Data, Effect, Button, Shift, X, Y);
    }
    void Form_OLEDragOver(DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y, int16_t& State) override
    {
        PropertyPage_OLEDragOver(Data, Effect, Button, Shift, X, Y, State);
    }
    void Form_Unload(int16_t& Cancel) override;

private:
    void addFrameButtons();

    std::vector<Control*> m_selected;
    bool m_changed = false;
    CommandButton* m_ok = nullptr;
    CommandButton* m_cancel = nullptr;
    CommandButton* m_apply = nullptr;
};

} // namespace plat::forms
