#pragma once
// The library's picture page, "Picture": one design for every control that
// keeps 32-bit pictures (IPicture32Owner), bound to the picture index it
// edits. A preview shows the first selected control's picture; Browse, From
// Clipboard (a picture, else the first copied file) and a file dropped on
// the page load a new one, Clear Image marks it for removal; Apply writes
// the preview as PNG bytes, or clears the picture after Clear Image.
//
// A load that fails leaves the page as it was (preview, mark and Changed).

#include "platform/forms/PropertyPage.h"

namespace vellumark {

class ZIDurirIdodi;

class ppgPicture : public plat::forms::PropertyPage {
public:
    explicit ppgPicture(int32_t pictureIndex = 0);

    int32_t pictureIndex() const { return m_index; }
    bool clearMarked() const { return m_clear; }
    ZIDurirIdodi* preview() const;

    // The buttons of the page, as a click on them runs.
    void browse();
    void fromClipboard();
    void clearImage();

protected:
    void connectEvents() override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;
    void PropertyPage_OLEDragDrop(plat::forms::DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y) override;

private:
    // Loads a file at the preview's own size (icon entries of that size).
    bool loadFileAtPreviewSize(const QString& path);
    void loaded();
    void fitPreview();

    int32_t m_index;
    bool m_clear = false;
};

// The pages of the button, the group box and the window frame.
using ppgButton = ppgPicture;
using ppgGroupBox = ppgPicture;
using ppgForm = ppgPicture;

} // namespace vellumark
