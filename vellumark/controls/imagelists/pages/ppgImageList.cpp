// The page as a whole: its events, choosing, creating, renaming and
// deleting lists, the "Miscellaneous" menu, "Delay Loaded", and what the
// page does with the answers of its message box.

#include "vellumark/controls/imagelists/pages/ppgImageList.h"

#include <cmath>

#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/DataObject.h"
#include "platform/forms/HScrollBar.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PopupMenuList.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/KeyComparison.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Input.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/controls/imagelists/pages/ppgImageListDesign.h"
#include "vellumark/foundation/modMain.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Shown as the last entry of the key box. It is recognised by that position and not by its text,
// so a list whose key reads the same is not mistaken for it.
const QString kNewListEntry = QStringLiteral("[New Image List]");
constexpr OleColor kButtonFace = 0x8000000Fu;

// A text box's text as a number, when it is one.
bool numericText(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

ppgImageList::ppgImageList() : PropertyPage(imagelistpage::design()) {}

ppgImageList::~ppgImageList() = default;

// The controls are looked up by their design name on each call, not held in fields. The result is
// treated as possibly null, hence the tests around its use throughout the page.
PictureBox* ppgImageList::picBase() const { return control<PictureBox>(QStringLiteral("picBase")); }
PictureBox* ppgImageList::picImages() const { return control<PictureBox>(QStringLiteral("picImages")); }
PictureBox* ppgImageList::picMsgBox() const { return control<PictureBox>(QStringLiteral("picMsgBox")); }
PictureBox* ppgImageList::picNewList() const { return control<PictureBox>(QStringLiteral("picNewList")); }
ComboBox* ppgImageList::cboKey() const { return control<ComboBox>(QStringLiteral("cboKey")); }
ComboBox* ppgImageList::cboIconSize() const { return control<ComboBox>(QStringLiteral("cboIconSize")); }
CheckBox* ppgImageList::chkDelay() const { return control<CheckBox>(QStringLiteral("chkDelay")); }
CheckBox* ppgImageList::chkScale() const { return control<CheckBox>(QStringLiteral("chkScale")); }
CheckBox* ppgImageList::chkUseMask() const { return control<CheckBox>(QStringLiteral("chkUseMask")); }
CommandButton* ppgImageList::cmdAct(int index) const { return control<CommandButton>(QStringLiteral("cmdAct"), index); }
CommandButton* ppgImageList::cmdMsgOk(int index) const { return control<CommandButton>(QStringLiteral("cmdMsgOk"), index); }
CommandButton* ppgImageList::cmdCreateIL(int index) const { return control<CommandButton>(QStringLiteral("cmdCreateIL"), index); }
TextBox* ppgImageList::txtKeyTag(int index) const { return control<TextBox>(QStringLiteral("txtKeyTag"), index); }
TextBox* ppgImageList::txtILID(int index) const { return control<TextBox>(QStringLiteral("txtILID"), index); }
Label* ppgImageList::lblIndex() const { return control<Label>(QStringLiteral("lblIndex")); }
Label* ppgImageList::lblSize() const { return control<Label>(QStringLiteral("lblSize")); }
Label* ppgImageList::lblMaskColor() const { return control<Label>(QStringLiteral("lblMaskColor")); }
Label* ppgImageList::lblMultiSelect(int index) const { return control<Label>(QStringLiteral("lblMultiSelect"), index); }
HScrollBar* ppgImageList::picScroll() const { return control<HScrollBar>(QStringLiteral("picScroll")); }
Timer* ppgImageList::tmrDragging() const { return control<Timer>(QStringLiteral("tmrDragging")); }

// The message box carries its context number as text in its Tag. The number says which question is
// open and, in MessageAnswer, what the answer leads to.
int32_t ppgImageList::messageContext() const
{
    const PictureBox* box = picMsgBox();
    return box ? static_cast<int32_t>(plat::Val(box->Tag())) : 0;
}

bool ppgImageList::messageShown() const
{
    const PictureBox* box = picMsgBox();
    return box && box->Visible();
}

// Ties the controls' events to the page's handlers; a control that is absent is skipped. The index
// of a control array is captured by value, so each handler keeps its own number after the loop has
// moved on.
void ppgImageList::connectEvents()
{
    if (ComboBox* c = cboKey())
        c->Click.connect([this] { cboKey_Click(); });
    if (ComboBox* c = cboIconSize())
        c->Click.connect([this] { cboIconSize_Click(); });
    if (CheckBox* c = chkDelay())
        c->Click.connect([this] { chkDelay_Click(); });
    if (CheckBox* c = chkUseMask())
        c->Click.connect([this] { chkUseMask_Click(); });
    if (auto* b = control<CommandButton>(QStringLiteral("cmdMisc")))
        b->Click.connect([this] { cmdMisc_Click(); });
    if (auto* b = control<CommandButton>(QStringLiteral("cmdImportExport")))
        b->Click.connect([this] { cmdImportExport_Click(); });
    for (int i = 0; i <= 5; ++i)
        if (CommandButton* b = cmdAct(i))
            b->Click.connect([this, i] { cmdAct_Click(i); });
    for (int i = 0; i <= 2; ++i)
        if (CommandButton* b = cmdMsgOk(i))
            b->Click.connect([this, i] { cmdMsgOk_Click(i); });
    for (int i = 0; i <= 1; ++i)
        if (CommandButton* b = cmdCreateIL(i))
            b->Click.connect([this, i] { cmdCreateIL_Click(i); });
    for (int i = 0; i <= 1; ++i) {
        if (TextBox* t = txtKeyTag(i)) {
            t->GotFocus.connect([this, i] { txtKeyTag_GotFocus(i); });
            // `cancel` is passed on by reference so that the handler can refuse to let the focus
            // go.
            t->Validate.connect([this, i](bool& cancel) { txtKeyTag_Validate(i, cancel); });
        }
    }
    for (int i = 0; i <= 2; ++i) {
        if (TextBox* t = txtILID(i))
            t->GotFocus.connect([t] {
                t->setSelStart(0);
                t->setSelLength(t->Text().size());
            });
        if (auto* l = control<Label>(QStringLiteral("lblTxtJump"), i))
            l->Click.connect([this, i] { lblTxtJump_Click(i); });
        if (Label* l = lblMultiSelect(i))
            l->Click.connect([this, i] { lblMultiSelect_Click(i); });
    }
    if (Label* l = lblMaskColor())
        l->Click.connect([this] { lblMaskColor_Click(); });
    if (PictureBox* p = picImages()) {
        p->MouseDown.connect([this](int16_t b, int16_t s, float x, float y) { picImages_MouseDown(b, s, x, y); });
        p->MouseMove.connect([this](int16_t b, int16_t s, float x, float y) { picImages_MouseMove(b, s, x, y); });
        p->MouseUp.connect([this](int16_t b, int16_t s, float x, float y) { picImages_MouseUp(b, s, x, y); });
        p->KeyDown.connect([this](int16_t& k, int16_t s) { picImages_KeyDown(k, s); });
    }
    if (PictureBox* p = picBase())
        p->MouseDown.connect([this](int16_t b, int16_t s, float x, float y) { picBase_MouseDown(b, s, x, y); });
    if (HScrollBar* s = picScroll()) {
        // Change and Scroll share one handler, so the images follow while the thumb is being
        // dragged and not just when it is released.
        s->Change.connect([this] { picScroll_Change(); });
        s->Scroll.connect([this] { picScroll_Change(); });
    }
    if (Timer* t = tmrDragging())
        t->Timer_.connect([this] { tmrDragging_Timer(); });
}

// Sets up what the design does not give: the sample area in pixels, taken from a placeholder
// shape, pixel scales for the drawn boxes, and the drag timer's interval. The timer is not started
// here.
void ppgImageList::PropertyPage_Initialize()
{
    if (const auto* shape = control<Shape>(QStringLiteral("shpSample"))) {
        const paint::Box box = shape->pixelBox();
        m_sampleRect = {box.left, box.top, box.right, box.bottom};
    }
    for (PictureBox* p : {picImages(), picBase(), picMsgBox()}) {
        if (!p)
            continue;
        p->surface().setAutoRedraw(true);
        p->surface().setScaleMode(ScaleMode::Pixels);
    }
    if (Label* l = lblMaskColor())
        l->setBackColor(kButtonFace);
    m_msgBeeps = true;
    if (Timer* t = tmrDragging())
        t->setInterval(100);
}

void ppgImageList::PropertyPage_Paint()
{
    // When the panel itself holds the focus, it is handed on to the key box, where typing can
    // begin.
    if (PictureBox* panel = picNewList(); panel && ActiveControl() == panel)
        if (TextBox* t = txtILID(0))
            t->SetFocus();
}

// Decides what becomes of the current edit before another control is loaded. The same control
// again merely has its changed flag put back from m_dirty. With unsaved changes the page asks and
// returns; loading then continues from MessageAnswer under context 9. Without changes the snapshot
// is closed and loading goes ahead.
void ppgImageList::PropertyPage_SelectionChanged()
{
    Control* first = SelectedControls().empty() ? nullptr : SelectedControls().front();
    if (m_edited) {
        if (first == m_edited) {
            setChanged(m_dirty);
            return;
        }
        if (Changed()) {
            ShowPageMessage(QStringLiteral("Image List has changed. Save Changes?"), 9, 6, 7, 0);
            return;
        }
        if (m_current)
            snapshot(3);
    }
    LoadSelection();
    if (plat::Err::Number() != 0) {
        ShowPageMessage(plat::Err::Description(), 0, 1, 0, 0);
        plat::Err::Clear();
    }
}

// Puts the page into its starting state for the first selected control, then lets FillListCombo
// choose a list. m_current is dropped here without touching its snapshot, so whatever is to be
// undone must be undone before the call.
void ppgImageList::LoadSelection()
{
    if (Timer* t = tmrDragging())
        t->setEnabled(false);
    m_dropGap = m_dragStartX = 0;
    m_keyTagEditing = false;
    const auto& selected = SelectedControls();
    m_edited = selected.empty() ? nullptr : dynamic_cast<USImageList*>(selected.front());
    m_current.reset();
    showMultiSelect(false);
    for (int i = 0; i <= 1; ++i)
        if (TextBox* t = txtKeyTag(i))
            t->setText({});
    if (CommandButton* b = cmdAct(5))
        b->setVisible(false);
    for (int i : {2, 1})
        if (CommandButton* b = cmdAct(i))
            b->setEnabled(false);
    if (CommandButton* b = cmdAct(4))
        b->setEnabled(cboKey() && cboKey()->ListCount() > 1);
    if (PictureBox* p = picMsgBox())
        p->setVisible(false);
    if (PictureBox* p = picNewList())
        p->setVisible(false);
    if (Label* l = lblIndex())
        l->setCaption({});
    if (Label* l = lblSize())
        l->setCaption({});
    if (PictureBox* p = picBase()) {
        p->Cls();
        p->setEnabled(false);
    }
    if (HScrollBar* s = picScroll())
        s->setVisible(false);
    // Files, keys and masks waiting behind a pending image belong to the old selection and go with
    // it.
    if (m_pendingIndex != 0) {
        m_pendingFiles.clear();
        m_pendingKeyTags.clear();
        m_pendingMasks.clear();
        m_pendingIndex = 0;
    }
    m_pendingImage.reset();
    m_selected = m_marked = m_dropGap = m_dragStartX = 0;
    // The check boxes are set under a tag, so that the page's own resetting is not taken for a
    // user's click; see setGuardedCheck.
    setGuardedCheck(chkDelay(), vbChecked, "na");
    setGuardedCheck(chkUseMask(), vbUnchecked, "na");
    if (CheckBox* c = chkScale())
        c->setValue(vbChecked);
    FillListCombo();
    setChangedAndDirty(false);
}

// Refills the key box from the control's lists and chooses one. Each entry carries its list's
// identity as item data, since the position in the box need not match the position in the
// collection. m_listRefs holds the lists weakly, so the page does not keep a removed one alive.
void ppgImageList::FillListCombo()
{
    ComboBox* combo = cboKey();
    if (!combo || !m_edited)
        return;
    const std::shared_ptr<cImageLists>& lists = m_edited->ImageLists();
    m_listRefs.clear();
    combo->Clear();
    int32_t chosenId = 0;
    for (int32_t i = 1; i <= lists->Count(); ++i) {
        std::shared_ptr<cImageList> list = lists->Item(i);
        if (!list)
            continue;
        m_listRefs.push_back(list);
        combo->AddItem(list->Key());
        combo->setItemData(combo->NewIndex(), list->identity());
        // A snapshot still open marks a list whose editing was not concluded. It is closed with
        // mode 3, and the first such list is the one chosen again.
        if (list->Images()->HasEditSnapshot()) {
            list->Images()->EditSnapshot(3);
            if (chosenId == 0)
                chosenId = list->identity();
        }
    }
    combo->AddItem(kNewListEntry, combo->ListCount());
    // The entry follows its list (by item data), wherever later keys sorted in.
    int32_t chosen = 0;
    for (int32_t i = 0; chosenId != 0 && i < combo->ListCount() - 1; ++i)
        if (combo->ItemData(i) == chosenId)
            chosen = i;
    // With m_current still set, cboKey_Click could take the entry for the list already open and
    // return at once.
    m_current.reset();
    ChooseListEntry(chosen);
}

// Selects the entry without relying on a Click event and then calls the handler itself, so the
// page switches even when the entry was already selected.
void ppgImageList::ChooseListEntry(int32_t index)
{
    if (ComboBox* combo = cboKey()) {
        combo->selectQuietly(index);
        cboKey_Click();
    }
}

// True for the last entry, for no selection and for a missing box, so a false result lets callers
// use the box and its selected index.
bool ppgImageList::isNewListEntryChosen() const
{
    const ComboBox* combo = cboKey();
    return !combo || combo->ListIndex() < 0 || combo->ListIndex() == combo->ListCount() - 1;
}

// Switches the page to the chosen entry. Choosing the open list again does nothing; unsaved
// changes raise a question first; otherwise the old list's snapshot is closed and either the
// create panel opens or the new list is loaded.
void ppgImageList::cboKey_Click()
{
    ComboBox* combo = cboKey();
    if (!combo || !m_edited)
        return;
    const bool newEntry = isNewListEntryChosen();
    if (m_current && !newEntry && combo->ItemData(combo->ListIndex()) == m_current->identity())
        return;
    // The box already shows the new entry while the old list is still current. MessageAnswer
    // clears the flags and calls this method again, which then gets past this point.
    if (Changed()) {
        ShowPageMessage(QStringLiteral("You have made changes to this image list. Save those changes?"), 2, 2, 7, 6);
        return;
    }
    if (m_current) {
        snapshot(3);
        m_current.reset();
    }
    if (newEntry) {
        OpenCreatePanel();
    } else {
        std::shared_ptr<cImageList> chosen;
        const int32_t id = combo->ItemData(combo->ListIndex());
        // Looked up by identity, as a key can be changed while the page is open. The key text
        // serves only as a fallback when no live reference matches.
        for (const auto& ref : m_listRefs)
            if (auto list = ref.lock(); list && list->identity() == id)
                chosen = list;
        if (!chosen)
            chosen = m_edited->ImageLists()->Item(combo->Text());
        HScrollBar* bar = picScroll();
        if (bar) {
            bar->setValue(bar->Min());
            bar->setTag(QString::number(bar->Value()));
        }
        m_current = chosen;
        if (m_current) {
            // Opened before any editing, so that refusing the changes later has a state to go back
            // to.
            snapshot(1);
            if (CommandButton* b = cmdAct(4))
                b->setEnabled(true);
            if (PictureBox* p = picBase())
                p->setEnabled(true);
            if (PictureBox* p = picImages())
                p->setEnabled(true);
            setGuardedCheck(chkDelay(), m_current->Images()->DelayLoaded() ? vbChecked : vbUnchecked, "na");
            if (Label* l = lblSize())
                l->setCaption(modMain::FormatValue(m_current->Width(), QStringLiteral("00000")) + QStringLiteral(" x ")
                              + modMain::FormatValue(m_current->Height(), QStringLiteral("00000")));
            const int32_t count = m_current->Images()->Count();
            if (count == 0) {
                if (PictureBox* p = picImages()) {
                    p->Cls();
                    p->setEnabled(false);
                }
                if (CommandButton* b = cmdAct(1))
                    b->setEnabled(false);
                if (bar) {
                    bar->setVisible(false);
                    // A maximum equal to the current value leaves the hidden bar no room to move.
                    bar->setMax(bar->Value());
                }
                m_selected = 0;
                if (Label* l = lblIndex())
                    l->setCaption({});
                if (!m_pendingImage) {
                    if (PictureBox* p = picBase())
                        p->Cls();
                    for (int i = 0; i <= 1; ++i)
                        if (TextBox* t = txtKeyTag(i))
                            t->setText({});
                }
            } else {
                if (CommandButton* b = cmdAct(1))
                    b->setEnabled(true);
                if (bar) {
                    // Up to nine images need no bar. With 12 the maximum is 12 - 8 = 4, and nine
                    // images counted from 4 end exactly at 12.
                    if (count > 9) {
                        bar->setMax(static_cast<int16_t>(count - 8));
                        bar->setVisible(true);
                    } else {
                        bar->setVisible(false);
                        bar->setMax(bar->Value());
                    }
                }
                m_selected = 1;
                m_marked = m_pendingImage ? 1 : 0;
                RedrawStrip();
            }
            // A pending image outlives the change of list, so it is shown again over the newly
            // loaded one. A non-zero m_pendingIndex means it is one of several and goes through
            // the multi-select path.
            if (m_pendingImage) {
                if (m_pendingIndex != 0)
                    lblMultiSelect_Click(-1);
                else
                    LoadPendingImage({});
            }
        }
    }
    if (PictureBox* p = picBase())
        p->Refresh();
    plat::Err::Clear();
}

// Shows the panel in create mode. The editor behind it is disabled and cleared of the old list,
// except that a pending image keeps its key, tag and size entries for the list about to be made.
void ppgImageList::OpenCreatePanel()
{
    if (PictureBox* p = picBase())
        p->setEnabled(false);
    if (PictureBox* p = picMsgBox())
        p->setVisible(false);
    if (PictureBox* p = picNewList()) {
        p->setEnabled(true);
        p->setVisible(true);
        p->ZOrder(0);
    }
    for (int i = 0; i <= 2; ++i) {
        if (TextBox* t = txtILID(i)) {
            t->setText(i == 0 ? QStringLiteral("Key") : QString());
            // Enabled size boxes are what marks create mode: cmdCreateIL_Click reads the width
            // box's state to tell creating from renaming.
            t->setEnabled(true);
        }
    }
    if (PictureBox* p = picImages()) {
        p->Cls();
        p->setEnabled(false);
    }
    if (HScrollBar* s = picScroll())
        s->setVisible(false);
    m_selected = m_marked = 0;
    if (Label* l = lblSize())
        l->setCaption({});
    if (Label* l = lblIndex())
        l->setCaption({});
    for (int i : {1, 4})
        if (CommandButton* b = cmdAct(i))
            b->setEnabled(false);
    if (CommandButton* b = cmdAct(5))
        b->setVisible(false);
    if (!m_pendingImage) {
        for (int i = 0; i <= 1; ++i)
            if (TextBox* t = txtKeyTag(i))
                t->setText({});
        if (ComboBox* c = cboIconSize())
            c->Clear();
    }
    if (TextBox* t = txtILID(0))
        t->SetFocus();
}

// Enabling the boxes again also ends rename mode, so the mode has to be read before this is
// called.
void ppgImageList::CloseCreatePanel()
{
    if (PictureBox* p = picNewList())
        p->setVisible(false);
    for (int i = 0; i <= 2; ++i) {
        if (TextBox* t = txtILID(i)) {
            t->setText(i == 0 ? QStringLiteral("Key") : QString());
            t->setEnabled(true);
        }
    }
}

// Serves both uses of the panel. Index 1 cancels; otherwise the key is checked, and the panel then
// creates a list or renames the current one, depending on whether the width box is enabled. A
// refused entry leaves the panel open, and the context of the message says which box gets the
// focus.
void ppgImageList::cmdCreateIL_Click(int index)
{
    if (!m_edited)
        return;
    TextBox* keyBox = txtILID(0);
    TextBox* widthBox = txtILID(1);
    const bool createMode = widthBox && widthBox->Enabled();
    CommandButton* create = cmdCreateIL(0);
    auto restoreCreateCaption = [create] {
        if (create) {
            create->setCaption(QStringLiteral("Create"));
            create->setToolTipText(QStringLiteral("Create new Image List"));
        }
    };
    auto reenableEditor = [this] {
        if (PictureBox* p = picBase())
            p->setEnabled(true);
        if (CommandButton* abort = cmdAct(5))
            abort->setVisible(cmdAct(2) && cmdAct(2)->Enabled());
    };
    if (index == 1) {
        if (createMode) {
            // More than one entry means at least one real list, and entry 0 is the first of them.
            // Without lists there is nothing to return to.
            if (cboKey() && cboKey()->ListCount() > 1)
                ChooseListEntry(0);
        } else {
            restoreCreateCaption();
        }
        reenableEditor();
        CloseCreatePanel();
        return;
    }
    const std::shared_ptr<cImageLists>& lists = m_edited->ImageLists();
    const QString key = keyBox ? keyBox->Text() : QString();
    if (key.isEmpty()) {
        ShowPageMessage(QStringLiteral("The key for the new image list cannot be blank."), 4, 1, 0, 0);
        return;
    }
    if (lists->IsKeyAssigned(key) > 0) {
        // When renaming, the current list's own key is naturally found in the collection and must
        // not count as a clash.
        const bool ownKey = !createMode && m_current && plat::sameKey(key, m_current->Key());
        if (!ownKey) {
            ShowPageMessage(QStringLiteral("That key is not unique among the other image lists."), 4, 1, 0, 0);
            return;
        }
    }
    if (createMode) {
        int32_t size[2] = {0, 0};
        for (int i = 0; i <= 1; ++i) {
            double value = 0;
            const QString text = txtILID(i + 1) ? txtILID(i + 1)->Text() : QString();
            if (!numericText(text, value)) {
                // Context 5 + i leads MessageAnswer to box 1 for the width and box 2 for the
                // height, as it subtracts 4.
                ShowPageMessage(QStringLiteral("The width and height must be numeric and cannot be less than one pixel."), 5 + i, 1, 0, 0);
                return;
            }
            if (value < 1) {
                ShowPageMessage(QStringLiteral("The width and height cannot be less than one pixel."), 5 + i, 1, 0, 0);
                return;
            }
            // Capped before the conversion, because casting a double beyond the int32_t range is
            // undefined. Halves go to the even number: 16.5 gives 16 and 17.5 gives 18.
            size[i] = value >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(plat::roundHalfEven(value));
        }
        if (lists->MaxImages(size[0], size[1]) == 0) {
            plat::Err::Clear();
            ShowPageMessage(QStringLiteral("This control cannot support images of that size."), 0, 1, 0, 0);
            return;
        }
        std::shared_ptr<cImageList> list = lists->Add(size[0], size[1], key, 1);
        if (!list) {
            plat::Err::Clear();
            ShowPageMessage(QStringLiteral("System resources are preventing creation of the new image list."), 0, 1, 0, 0);
            CloseCreatePanel();
            return;
        }
        reenableEditor();
        m_listRefs.push_back(list);
        ComboBox* combo = cboKey();
        // The new-list entry is taken out and appended again so that it stays last. NewIndex is
        // read in between, as adding that entry would change it.
        combo->RemoveItem(combo->ListCount() - 1);
        combo->AddItem(key);
        const int32_t entry = combo->NewIndex();
        combo->setItemData(entry, list->identity());
        combo->AddItem(kNewListEntry, combo->ListCount());
        CloseCreatePanel();
        ChooseListEntry(entry);
        // Has to follow the choice of the entry: with the changed flag set earlier, cboKey_Click
        // would ask about saving instead of opening the new list.
        markChanged();
        return;
    }
    // Rename.
    ComboBox* combo = cboKey();
    restoreCreateCaption();
    // An exact comparison, so a key that differs only in case is still applied although it passed
    // the check above as the list's own.
    if (combo && m_current && key != combo->Text()) {
        combo->RemoveItem(combo->ListIndex());
        // The first removal has already shortened the list, so ListCount() - 1 again points at the
        // new-list entry.
        combo->RemoveItem(combo->ListCount() - 1);
        combo->AddItem(key);
        combo->setItemData(combo->NewIndex(), m_current->identity());
        // The list stays the same, so the selection moves without running cboKey_Click, and the
        // open snapshot is left as it is.
        combo->selectQuietly(combo->NewIndex());
        combo->AddItem(kNewListEntry, combo->ListCount());
        m_current->Key(key);
        // A rename takes effect at once and is reported to the control here; it does not set the
        // page's changed flag.
        notifyControl();
    }
    reenableEditor();
    CloseCreatePanel();
    if (plat::Err::Number() != 0) {
        ShowPageMessage(plat::Err::Description(), 0, 1, 0, 0);
        plat::Err::Clear();
    }
}

void ppgImageList::cmdMisc_Click()
{
    // The new-list entry always counts as one, so fewer than two entries means there is no list to
    // rename or delete.
    const bool noLists = !cboKey() || cboKey()->ListCount() < 2;
    std::vector<PopupMenuItem> items;
    items.push_back({500, QStringLiteral("Change ImageList Key"), noLists});
    items.push_back({600, QStringLiteral("Delete ALL Image Lists"), noLists});
    items.push_back({111, {}, false, true});
    items.push_back({300, QStringLiteral("Use checker board"), false, false, m_useCheckerBoard});
    items.push_back({50, QStringLiteral("Message Box Beeps"), false, false, m_msgBeeps});
    plat::POINT at{};
    plat::GetCursorPos(&at);
    switch (showPopupMenu(items, hWnd(), at.x, at.y)) {
    case 50:
        m_msgBeeps = !m_msgBeeps;
        break;
    case 300:
        m_useCheckerBoard = !m_useCheckerBoard;
        // The prepared background belongs to the old setting and is dropped before the redraw.
        // What is redrawn depends on what the page shows: the pending image, the bare sample, the
        // selected image or the strip.
        m_checkerDib.reset();
        if (cmdAct(2) && cmdAct(2)->Enabled()) {
            if (m_pendingImage)
                ShowPendingImage();
        } else if (!m_current) {
            DrawSampleBackground();
        } else if (m_selected > 0) {
            ShowSelectedImage();
        } else {
            RedrawStrip();
        }
        break;
    case 500:
        if (CommandButton* b = cmdCreateIL(0)) {
            b->setCaption(QStringLiteral("&Update"));
            b->setToolTipText(QStringLiteral("Change the Key"));
        }
        // Disabling the size boxes puts the panel into rename mode, which cmdCreateIL_Click
        // recognises by the width box.
        for (int i : {1, 2})
            if (TextBox* t = txtILID(i))
                t->setEnabled(false);
        if (TextBox* t = txtILID(0))
            t->setText(cboKey()->Text());
        if (m_current) {
            if (TextBox* t = txtILID(1))
                t->setText(QString::number(m_current->Width()));
            if (TextBox* t = txtILID(2))
                t->setText(QString::number(m_current->Height()));
        }
        if (PictureBox* p = picBase())
            p->setEnabled(false);
        if (CommandButton* b = cmdAct(5))
            b->setVisible(false);
        if (PictureBox* p = picNewList()) {
            p->setEnabled(true);
            p->setVisible(true);
            p->ZOrder(0);
        }
        if (TextBox* t = txtILID(0))
            t->SetFocus();
        break;
    case 600:
        // Nothing is deleted here. MessageAnswer clears the lists under context 8, and only for
        // code 6.
        ShowPageMessage(QStringLiteral("Are you sure you want all image lists deleted. There is no undo"), 8, 7, 6, 0);
        break;
    default:
        break;
    }
    plat::Err::Clear();
}

void ppgImageList::DeleteCurrentList()
{
    if (!m_edited)
        return;
    // Two entries are one list and the new-list entry, so this deletion removes the last list and
    // the pending image would have none to go to.
    if (m_pendingImage && cboKey() && cboKey()->ListCount() <= 2)
        AbortPending();
    // Cleared before FillListCombo, which runs cboKey_Click; a flag still set would raise a
    // question about saving a list that is gone.
    setChanged(false);
    snapshot(3);
    const QString key = cboKey() ? cboKey()->Text() : QString();
    // The page lets go of the list before it is removed, while `gone` keeps the object alive until
    // the method ends.
    std::shared_ptr<cImageList> gone = std::move(m_current);
    m_current.reset();
    if (gone)
        m_edited->ImageLists()->Remove(gone->Index());
    else
        m_edited->ImageLists()->Remove(key);
    notifyControl();
    if (PictureBox* p = picImages()) {
        p->Cls();
        p->setEnabled(false);
    }
    FillListCombo();
    m_dirty = Changed();
    if (plat::Err::Number() != 0) {
        ShowPageMessage(plat::Err::Description(), 0, 1, 0, 0);
        plat::Err::Clear();
    }
}

// With no list open the box is forced back to unchecked, under a tag so that the change does not
// act as another click. With a list open, a tagged change is ignored and a real click is stored in
// the list at once, to be undone through the snapshot if refused.
void ppgImageList::chkDelay_Click()
{
    CheckBox* box = chkDelay();
    if (!box)
        return;
    if (isNewListEntryChosen() || !m_current) {
        if (box->Tag().isEmpty() && box->Value() != vbUnchecked) {
            box->setTag(QStringLiteral("na"));
            box->setValue(vbUnchecked);
            box->setTag({});
        }
        return;
    }
    if (!box->Tag().isEmpty())
        return;
    m_current->Images()->DelayLoaded(box->Value() == vbChecked);
    markChanged();
}

// A key or tag still being typed is validated first so that it is part of what is applied. Closing
// the snapshot and opening another moves the point of return: a later refusal goes back to this
// state and not to the one before.
void ppgImageList::PropertyPage_ApplyChanges()
{
    if (m_current) {
        if (m_keyTagEditing)
            validateKeyTagBoxes();
        snapshot(3);
        snapshot(1);
        notifyControl();
    }
    setChangedAndDirty(false);
    plat::Err::Clear();
}

void ppgImageList::PropertyPage_Terminate()
{
    // Closing the page with changes not applied takes them back with mode 2; otherwise the
    // snapshot is just closed.
    if (m_current)
        snapshot(m_dirty ? 2 : 3);
}

void ppgImageList::PropertyPage_OLEDragDrop(DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    (void)Effect, (void)Button, (void)Shift, (void)X, (void)Y;
    picBase_OLEDragDrop(Data);
}

// Continues the action that the message interrupted. In the questions, code 6 goes ahead and code
// 7 refuses the changes; another code leaves the page as it was, so under context 2 or 9 the old
// list stays current.
void ppgImageList::MessageAnswer(int32_t context, int32_t code)
{
    switch (context) {
    case 1:
        if (code == 6)
            DeleteCurrentList();
        break;
    case 2:
        if (code == 7) {
            // The snapshot is reached through m_current, so it has to be restored before the
            // pointer is dropped. With code 6 the pointer stays, and cboKey_Click closes the
            // snapshot itself.
            snapshot(2);
            m_current.reset();
        }
        if (code == 6 || code == 7) {
            // Without this the repeated cboKey_Click would find the flag still set and ask the
            // same question again.
            setChangedAndDirty(false);
            cboKey_Click();
        }
        break;
    case 3:
        if (TextBox* t = txtKeyTag(0))
            t->SetFocus();
        setChangedAndDirty(true);
        break;
    case 4:
    case 5:
    case 6:
        // Contexts 4, 5 and 6 stand for the key, width and height boxes, indexes 0 to 2.
        if (TextBox* t = txtILID(context - 4))
            t->SetFocus();
        break;
    case 7:
        notifyControl();
        FillListCombo();
        break;
    case 8:
        if (code == 6 && m_edited) {
            m_edited->ImageLists()->Clear();
            m_current.reset();
            notifyControl();
            LoadSelection();
        }
        break;
    case 9:
        if (code == 7) {
            snapshot(2);
            m_current.reset();
        }
        if (code == 6 || code == 7)
            LoadSelection();
        break;
    default:
        break;
    }
    if (PictureBox* p = picBase())
        p->Refresh();
}

void ppgImageList::markChanged() { setChangedAndDirty(true); }

// Changed() is the property page's flag, m_dirty the page's own copy, from which
// PropertyPage_SelectionChanged restores the first. They are set together here so that they agree.
void ppgImageList::setChangedAndDirty(bool value)
{
    setChanged(value);
    m_dirty = value;
}

// Passes the mode to the current list's images, and does nothing without a list. The page uses 1
// when a list is opened for editing, 2 when its changes are refused and 3 when they are kept.
void ppgImageList::snapshot(int32_t mode)
{
    if (m_current)
        m_current->Images()->EditSnapshot(mode);
}

void ppgImageList::notifyControl()
{
    if (m_edited)
        m_edited->ListsChanged();
}

// A Click raised by setValue finds the tag filled, which chkDelay_Click takes as the sign to leave
// the list alone. The tag must be emptied afterwards, or real clicks would be ignored as well.
void ppgImageList::setGuardedCheck(CheckBox* box, int16_t value, const char* tag)
{
    if (!box)
        return;
    box->setTag(QString::fromLatin1(tag));
    box->setValue(value);
    box->setTag({});
}

} // namespace vellumark
