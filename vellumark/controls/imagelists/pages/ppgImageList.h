#pragma once
// The image-list control's page "Custom Image List": edits the lists of one
// USImageList in place. Three panels lie over one another: the editor
// (picBase), the panel that creates or renames a list (picNewList) and the
// page's own message box (picMsgBox), which returns at once and hands its
// answer back through MessageAnswer.
//
// Image edits go straight to the open list; the list's store keeps a copy
// taken when the list was opened, which Apply renews, a "No" to the save
// question puts back, and closing without Apply puts back too. List-wide
// operations (create, rename, delete, import) act at once, without undo.
//
// The handlers are public so that the page can be driven as a model; the
// controls raise the same ones.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/forms/PropertyPage.h"

namespace plat::forms {
class CheckBox;
class ComboBox;
class CommandButton;
class HScrollBar;
class Label;
class PictureBox;
class Shape;
class TextBox;
class Timer;
} // namespace plat::forms

namespace vellumark {

class c32bppDIB;
class cImageList;
class cListImages;
class USImageList;

class ppgImageList : public plat::forms::PropertyPage {
public:
    ppgImageList();
    ~ppgImageList() override;

    // ---- controls ----
    plat::forms::PictureBox* picBase() const;
    plat::forms::PictureBox* picImages() const;
    plat::forms::PictureBox* picMsgBox() const;
    plat::forms::PictureBox* picNewList() const;
    plat::forms::ComboBox* cboKey() const;
    plat::forms::ComboBox* cboIconSize() const;
    plat::forms::CheckBox* chkDelay() const;
    plat::forms::CheckBox* chkScale() const;
    plat::forms::CheckBox* chkUseMask() const;
    plat::forms::CommandButton* cmdAct(int index) const;
    plat::forms::CommandButton* cmdMsgOk(int index) const;
    plat::forms::CommandButton* cmdCreateIL(int index) const;
    plat::forms::TextBox* txtKeyTag(int index) const;
    plat::forms::TextBox* txtILID(int index) const;
    plat::forms::Label* lblIndex() const;
    plat::forms::Label* lblSize() const;
    plat::forms::Label* lblMaskColor() const;
    plat::forms::Label* lblMultiSelect(int index) const;
    plat::forms::HScrollBar* picScroll() const;
    plat::forms::Timer* tmrDragging() const;

    // ---- state, for those who drive the page ----
    USImageList* editedControl() const { return m_edited; }
    const std::shared_ptr<cImageList>& currentList() const { return m_current; }
    int32_t selectedIndex() const { return m_selected; }
    int32_t markedIndex() const { return m_marked; }
    int32_t dropGap() const { return m_dropGap; }
    int32_t pendingIndex() const { return m_pendingIndex; }
    const QStringList& pendingFiles() const { return m_pendingFiles; }
    bool hasPendingImage() const { return m_pendingImage != nullptr; }
    bool dirty() const { return m_dirty; }
    bool useCheckerBoard() const { return m_useCheckerBoard; }
    bool msgBeeps() const { return m_msgBeeps; }
    // The message shown last, its context and whether the box is up.
    const QString& messageText() const { return m_messageText; }
    int32_t messageContext() const;
    bool messageShown() const;
    // The drop marker inverted now (left == right: none).
    std::array<int32_t, 4> dropMarkRect() const { return m_dropMark; }

    // ---- the page's handlers ----
    void cboKey_Click();
    void chkDelay_Click();
    void cmdCreateIL_Click(int index);
    void cmdMisc_Click();
    void cmdAct_Click(int index);
    void cmdImportExport_Click();
    void cmdMsgOk_Click(int index);
    void picImages_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void picImages_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void picImages_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void picImages_KeyDown(int16_t& KeyCode, int16_t Shift);
    void picBase_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void picScroll_Change();
    void tmrDragging_Timer();
    void txtKeyTag_GotFocus(int index);
    void txtKeyTag_Validate(int index, bool& Cancel);
    void lblTxtJump_Click(int index);
    void lblMultiSelect_Click(int index);
    void cboIconSize_Click();
    void chkUseMask_Click();
    void lblMaskColor_Click();
    // Files dropped on picBase or picImages.
    void picBase_OLEDragDrop(plat::forms::DataObject& Data);

    // The in-page message box: returns at once; button0 is the rightmost
    // (given the focus), 0 hides a button. Codes 1 Ok, 2 Cancel, 6 Yes, 7 No.
    void ShowPageMessage(const QString& message, int32_t context, int32_t button0, int32_t button1, int32_t button2);
    static QString MessageButtonCaption(int32_t code);

    // The name an export gives a list in `folder`: "ImageList_WWWWWxHHHHH.KIL",
    // or with "(n)" the first n whose name no file of the folder has in any
    // letter case.
    static QString ExportFileName(const QString& folder, int32_t width, int32_t height);

protected:
    void connectEvents() override;
    void PropertyPage_Initialize() override;
    void PropertyPage_Paint() override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;
    void PropertyPage_Terminate() override;
    void PropertyPage_OLEDragDrop(plat::forms::DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X,
                                  float& Y) override;

private:
    // ---- the page and its lists ----
    void LoadSelection();
    void FillListCombo();
    void DeleteCurrentList();
    void MessageAnswer(int32_t context, int32_t code);
    void OpenCreatePanel();
    void CloseCreatePanel();
    void ChooseListEntry(int32_t index);
    void markChanged();
    void setChangedAndDirty(bool value);
    void snapshot(int32_t mode);
    void notifyControl();
    bool isNewListEntryChosen() const;
    void setGuardedCheck(plat::forms::CheckBox* box, int16_t value, const char* tag);

    // ---- the thumbnail strip ----
    void RedrawStrip();
    void DrawFocusMark(bool show);
    void ShowImageDetails();
    void ShowSelectedImage();
    void MoveDropMarker();
    void FillSourceSizes();
    void invertDropMark();
    void stepStrip(int32_t delta);
    int32_t imageCount() const;
    int32_t stripWidth() const;
    void validateKeyTagBoxes();

    // ---- adding, import and export ----
    void BrowseForImages();
    QString ShowFileDialog(const QStringList& filters, const QString& title, bool allowMultiple, int32_t bufferLength);
    void PasteImages();
    void LoadPendingImage(const QString& FileName);
    void AppendPendingImages();
    void RemoveSelectedImage();
    void AbortPending();
    void dropMultipleChoice();
    void ExportLists(bool all);
    void ImportList(bool formFile);
    void showMultiSelect(bool show);
    void setAppendState(bool pending);
    void clearMaskCheck();

    // ---- sample and mask ----
    void ShowPendingImage();
    void DrawSampleBackground();
    void applyMaskColour(int32_t colour);

    USImageList* m_edited = nullptr;
    std::shared_ptr<cImageList> m_current;
    std::vector<std::weak_ptr<cImageList>> m_listRefs;
    std::unique_ptr<c32bppDIB> m_pendingImage;
    std::unique_ptr<c32bppDIB> m_checkerDib;
    QStringList m_pendingFiles;
    std::vector<std::array<QString, 2>> m_pendingKeyTags;
    std::vector<int32_t> m_pendingMasks;
    int32_t m_pendingIndex = 0;
    int32_t m_selected = 0;
    int32_t m_marked = 0;
    int32_t m_dropGap = 0;
    int32_t m_dragStartX = 0;
    std::array<int32_t, 4> m_dropMark{};
    std::array<int32_t, 4> m_sampleRect{};
    QString m_messageText;
    bool m_useCheckerBoard = false;
    bool m_msgBeeps = false;
    bool m_dirty = false;
    bool m_keyTagEditing = false;
};

} // namespace vellumark
