#pragma once
// The image-list control: holds one collection of keyed image lists, saves
// every list as one image-list stream ("Count", "Img1".."ImgN") and reads
// them back when its host loads. Invisible at run time; at design time a
// fixed 510 x 440 twips face. Makes sure GDI+ runs for its top-level window.

#include <memory>

#include <QString>

#include "platform/forms/UserControl.h"
#include "vellumark/controls/imagelists/IImageListIconSource.h"
#include "vellumark/controls/imagelists/cImageLists.h"

namespace vellumark {

class ppgImageList;

class USImageList : public plat::forms::UserControl, public IImageListIconSource {
public:
    USImageList();
    ~USImageList() override;

    // Always the same collection.
    const std::shared_ptr<cImageLists>& ImageLists() const { return m_imageLists; }
    // Opens the page "Custom Image List" for this control.
    bool ShowPropertyPage();
    ppgImageList* propertyPage() const { return m_page.get(); }

    // Library-internal: the lists changed; the host is told to save again.
    void ListsChanged(int32_t value = 0);
    // A new icon of image `Index` of the list named by `Key`; 0 when either
    // is missing. The caller destroys it.
    plat::HICON ExtractListIcon(const QVariant& Key, const QVariant& Index) override;

    static constexpr const char* ClassName = "Vellumark2013.USImageList";
    static constexpr int32_t kWidthTwips = 510;
    static constexpr int32_t kHeightTwips = 440;

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;

private:
    void hideInRunMode();

    std::shared_ptr<cImageLists> m_imageLists;
    std::unique_ptr<ppgImageList> m_page;
};

} // namespace vellumark
