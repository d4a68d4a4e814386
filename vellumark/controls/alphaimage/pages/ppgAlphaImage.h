#pragma once
// The alpha image's page "Image Source": the preview keeps the bytes of the
// file it loaded, and Apply hands exactly those bytes to the edited control
// (SetStream). For icons and cursors a drop-down list names the file's
// entries, sorted by size and depth, and chooses the one shown; for other
// pictures a label gives the size and kind.
//
// A load that fails leaves the candidate picture and the page's Changed
// flag as they were; Apply removes the control's picture only after "Clear
// Image", never because a load failed.

#include <cstdint>

#include <QString>

#include "platform/forms/PropertyPage.h"

namespace plat::forms {
class ComboBox;
class Label;
class Shape;
} // namespace plat::forms

namespace vellumark {

class ZIDurirIdodi;

class ppgAlphaImage : public plat::forms::PropertyPage {
public:
    ppgAlphaImage();

    ZIDurirIdodi* preview() const;
    plat::forms::Shape* frame() const;
    plat::forms::ComboBox* cboIcon() const;
    plat::forms::Label* lblFormat() const;
    ZIDurirIdodi* EditedControl() const { return m_edited; }

    // The buttons, as their clicks run.
    void cmdBrowse_Click();
    void cmdClipBoard_Click();
    void Command1_Click();

    // The entry text of an icon entry: "016x016 {4 bit, 16 colors}".
    static QString iconEntryText(int32_t width, int32_t height, int32_t bitDepth, int32_t colourCode);

protected:
    void connectEvents() override;
    void PropertyPage_Initialize() override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;
    void PropertyPage_OLEDragDrop(plat::forms::DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y) override;

private:
    void cboIcon_Click();
    void HidePreview();
    void FitPreview();
    void ReadIconChoice(int32_t& width, int32_t& height, int32_t& depth) const;
    bool DescribeImage();
    // Loads the file at the preview's size; on success describes it and
    // marks the page changed.
    void loadFile(const QString& path);
    // After a load that succeeded.
    void showLoaded();

    ZIDurirIdodi* m_edited = nullptr;
    bool m_cleared = false;
};

} // namespace vellumark
