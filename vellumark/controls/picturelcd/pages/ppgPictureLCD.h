#pragma once
// The banner panel's pages "First Picture" and "Second Picture": one page
// class for the panel's picture 0 or 1. A picture chosen from a file, the
// clipboard or a drop is shown in the preview, scaled down into the frame;
// Apply writes it into the first selected panel as PNG bytes, or removes
// the panel's picture after "Clear Image".

#include <cstdint>

#include "platform/forms/PropertyPage.h"

namespace plat::forms {
class Shape;
} // namespace plat::forms

namespace vellumark {

class USPictureLCD;
class ZIDurirIdodi;

class ppgPictureLCD : public plat::forms::PropertyPage {
public:
    // Index 0: "First Picture" (ppgPictureLCD1); 1: "Second Picture" (ppgPictureLCD2).
    explicit ppgPictureLCD(int16_t index);

    int16_t pictureIndex() const { return m_index; }
    bool PictureCleared() const { return m_pictureCleared; }
    ZIDurirIdodi* preview() const;
    plat::forms::Shape* frame() const;

    // The buttons, as their clicks run.
    void cmdBrowse_Click();
    void cmdClipBoard_Click();
    void Command1_Click();

protected:
    void connectEvents() override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;
    void PropertyPage_OLEDragDrop(plat::forms::DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y) override;

private:
    USPictureLCD* panel() const;
    void fit();
    // Empties the preview, repaints the page and loads the file at the preview's size.
    void loadFirstFile(const QString& path);

    int16_t m_index;
    bool m_pictureCleared = false;
};

} // namespace vellumark
