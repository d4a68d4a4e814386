#pragma once
// The library's owner-drawn tree view over its own node model (Nodes,
// TreeNode): rows with expand glyphs, pictures from an image list, styled
// captions, a theme's selection look, a tiled background picture and the
// window's own scroll bars (IAPP_ScrollBars, run mode only, drawn with the
// skinned bar's skins).
//
// After changing nodes the host calls RefreshData. The row list and the
// nodes' parents are weak: a node removed behind the control's back paints
// and hits nothing. Painting measures and lays out every row from the
// first visible one to the end of the list (their ItemRect), rasterising
// only those inside the window, and leaves the control's Font and
// ForeColor as they were set: each row is drawn with a styled copy of the
// font. Events are raised in the middle of the operations, with the node
// passed by reference (see the .cpp of each operation). No member throws.

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include <QHash>

#include "platform/forms/ImageList.h"
#include "platform/forms/UserControl.h"
#include "vellumark/controls/form/IThemedControl.h"
#include "vellumark/controls/treeview/Nodes.h"

namespace plat {
struct PaintTarget;
struct ScrollBarLook;
} // namespace plat

namespace vellumark {

class IAPP_BitMapTiler;
class IAPP_ScrollBars;
class cScrollbarDraw;

class USTreeView : public plat::forms::UserControl, public IThemedControl {
public:
    using OleColor = plat::forms::OleColor;
    using NodeRef = std::shared_ptr<TreeNode>;
    // What ImageList takes: nothing, an image-list handle, or the common
    // controls' ImageList object.
    using ImageListValue = std::variant<std::monostate, plat::HIMAGELIST, std::shared_ptr<plat::forms::ImageList>>;

    static constexpr const char* ClassName = "Vellumark2013.USTreeView";

    USTreeView();
    ~USTreeView() override;

    // ---- Properties ----
    int32_t Theme() const override { return m_eTheme; }
    void setTheme(int32_t theme) override;
    int16_t IncrementalScrollBarHeight() const { return m_iIncrementalScrollBarHeight; }
    void setIncrementalScrollBarHeight(int16_t value);
    OleColor FocusRectColor() const { return m_lFocusRectColor; }
    void setFocusRectColor(OleColor value);
    OleColor BackColorSelected1() const { return m_lBackColorSelected1; }
    void setBackColorSelected1(OleColor value);
    OleColor BackColorSelected2() const { return m_lBackColorSelected2; }
    void setBackColorSelected2(OleColor value);
    OleColor BorderColor() const { return m_lBorderColor; }
    void setBorderColor(OleColor value);
    OleColor BorderColorDisabled() const { return m_lBorderColorDisabled; }
    void setBorderColorDisabled(OleColor value);
    const plat::forms::PictureRef& BackGroundPicture() const { return m_picBackGround; }
    void setBackGroundPicture(const plat::forms::PictureRef& picture);
    bool EnabledProperty() const { return Enabled(); }
    void setEnabledProperty(bool value);
    void setFont(const plat::forms::FontRef& font);
    void setForeColor(OleColor value);
    OleColor ForeColorSelected() const { return m_lForeColorSelected; }
    void setForeColorSelected(OleColor value);
    bool ShowHorizontalScrollbar() const { return m_bShowHorizontalScrollbar; }
    void setShowHorizontalScrollbar(bool value);
    void setImageList(const ImageListValue& value);

    // ---- Nodes and operations ----
    const std::shared_ptr<vellumark::Nodes>& Nodes();
    NodeRef SelectedNode() const { return m_cSelectedNode; }
    void Clear();
    void DeleteNode(NodeRef& Node);
    void EnsureVisible(NodeRef& Node);
    void ExpandAllNodes(const bool& bValue);
    NodeRef GetNode(const QString& strKey);
    NodeRef GetNodebyCaption(const QString& Caption);
    void MoveFirst();
    void MoveLast();
    void Redraw();
    void RefreshData();

    // ---- Events ----
    plat::forms::Event<NodeRef&, bool&> BeforeExpand;
    plat::forms::Event<NodeRef&> NodeChange; // never raised
    plat::forms::Event<> Cleared;
    plat::forms::Event<NodeRef&> NodeSelected;
    plat::forms::Event<NodeRef&> BeforeNodeChange;

    // ---- For tests and the library ----
    const std::shared_ptr<IAPP_ScrollBars>& scrollBars() const { return m_cScrollBar; }
    int32_t rowCount() const { return static_cast<int32_t>(m_aRows.size()) - 1; }
    NodeRef rowNode(int32_t row) const;
    int32_t firstRow() const { return m_lFirstRow; }
    int32_t lastRow() const { return m_lLastRow; }
    int32_t selectedRow() const { return m_lSelectedRow; }
    int32_t maxRowRight() const { return m_lMaxRowRight; }
    int32_t iconWidth() const { return m_lIconWidth; }
    int32_t iconHeight() const { return m_lIconHeight; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_EnterFocus() override { Redraw(); }
    void UserControl_LostFocus() override { Redraw(); }
    void UserControl_Terminate() override;
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_DblClick() override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;

private:
    struct RowFonts;

    void ApplyTheme();
    void changed(const char* name);
    // Painting (USTreeViewPaint.cpp).
    void BuildRowList();
    void AddChildRows(const NodeRef& node);
    void PaintRow(int32_t row, const NodeRef& node, int32_t y, int32_t h, RowFonts& fonts, plat::RECT& measure, int32_t& rowHeight);
    void UpdateScrollBars();
    void DrawBorder();
    NodeRef NodeFromPtr(const std::weak_ptr<TreeNode>& ptr) const { return ptr.lock(); }
    void SetExpandedAll(bool bValue);
    void SetExpandedChildren(const NodeRef& node, bool bValue);
    // The key search covers the root nodes' children whatever their
    // expansion and deeper levels only below expanded nodes; the caption
    // search covers every level.
    void FindNodeByKey(const QString& key);
    void FindNodeByCaption(const QString& caption);
    void FindNode(const QString& value, const QString& (*field)(const TreeNode&), bool intoCollapsed);
    void DrawNodeIcon(plat::HDC hDC, int32_t index, int32_t x, int32_t y);
    void DrawNodeIconDisabled(plat::HDC hDC, int32_t index, int32_t x, int32_t y, int32_t size);
    void paintScrollBar(const plat::PaintTarget& target, const plat::ScrollBarLook& look);
    // Navigation (USTreeViewInput.cpp).
    NodeRef HitTest(int32_t x, int32_t y);
    void ExpandParents(const NodeRef& node);
    void toggle(NodeRef node);
    int32_t scrollValue(int32_t bar) const;
    void setScrollValue(int32_t bar, int32_t value);
    int32_t scrollMax(int32_t bar) const;
    void selectRow(int32_t row);

    std::shared_ptr<vellumark::Nodes> m_cNodes;
    NodeRef m_cSelectedNode;
    QString m_sSelectedKey;
    std::vector<std::weak_ptr<TreeNode>> m_aRows{1};
    int32_t m_lFirstRow = 0;
    int32_t m_lLastRow = 0;
    int32_t m_lSelectedRow = 0;
    int32_t m_lMaxRowRight = 0;
    plat::HIMAGELIST m_hImageList = 0;
    int32_t m_lIconWidth = 0;
    int32_t m_lIconHeight = 0;
    std::unique_ptr<IAPP_BitMapTiler> m_cTiler;
    std::shared_ptr<IAPP_ScrollBars> m_cScrollBar;
    std::unique_ptr<cScrollbarDraw> m_barPainter;
    int32_t m_eTheme = 2;
    int16_t m_iIncrementalScrollBarHeight = 8;
    OleColor m_lFocusRectColor = 0x00EAB47E;
    OleColor m_lBackColorSelected1 = 0x00FFFFFF;
    OleColor m_lBackColorSelected2 = 0x00E5E5E5;
    OleColor m_lBorderColor = 0x00DBC9BA;
    OleColor m_lBorderColorDisabled = 0x00C0C0C0;
    OleColor m_lForeColorSelected = 0x80000008;
    bool m_bShowHorizontalScrollbar = false;
    plat::forms::PictureRef m_picBackGround;
    bool m_bDisplayHorizontalScrollbar = false;
    // The bound image list: the object when it passed the checks, and the value given.
    std::shared_ptr<plat::forms::ImageList> m_lImageListPtr;
    ImageListValue m_vImageList;
    bool m_bFound = false;
    NodeRef m_cFoundNode;
    // Every node by its key, for the key search: made on the first search
    // after the trees' shape or a key changed. A key two nodes share is
    // marked -1 (the walk decides between them); otherwise a node's record,
    // which leads to its parent's.
    struct KeyRecord {
        std::weak_ptr<TreeNode> node;
        const TreeNode* at;
        int32_t parent; // record of the parent, -1 on the first level
    };
    std::vector<KeyRecord> m_keyRecords;
    QHash<QString, int32_t> m_keyIndex;
    uint64_t m_keyIndexEpoch = 0;
    const NodeCollection* m_keyIndexRoot = nullptr;
    bool m_bGlyphHit = false;
    int32_t m_lMouseButton = 0;
    float m_sngMouseX = 0, m_sngMouseY = 0;
    bool m_bMouseFlag = false;
    // A resize from inside RefreshData (a bar shown or hidden) refreshes once more afterwards.
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};

} // namespace vellumark
