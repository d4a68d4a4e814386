// Navigation of the tree view: the node operations, the row hit test, the
// mouse and the keys, and when the events are raised. No event cancels
// anything: the change follows whatever the handler does, but a handler
// may replace the node passed to it (the selection for the keys'
// events, the node to toggle for the mouse's BeforeExpand).
#include <cmath>

#include "platform/runtime/Numbers.h"
#include "platform/win/Messages.h"
#include "vellumark/controls/treeview/IAPP_ScrollBars.h"
#include "vellumark/controls/treeview/USTreeView.h"

namespace vellumark {

namespace {

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t roundHalfEven(double value) { return static_cast<int32_t>(plat::roundHalfEven(value)); }

} // namespace

// Bar 0 is the horizontal one and bar 1 the vertical one. Without a scroll bar object the values
// read as 0, so callers can do their arithmetic without a check.
int32_t USTreeView::scrollValue(int32_t bar) const { return m_cScrollBar ? m_cScrollBar->Value(bar) : 0; }

int32_t USTreeView::scrollMax(int32_t bar) const { return m_cScrollBar ? m_cScrollBar->Max(bar) : 0; }

void USTreeView::setScrollValue(int32_t bar, int32_t value)
{
    if (m_cScrollBar)
        m_cScrollBar->setValue(bar, value);
}

// Row 0 holds no node and selects none; a row beyond the list changes nothing
// but the row index.
void USTreeView::selectRow(int32_t row)
{
    // When the row holds no node, m_sSelectedKey keeps its old text; only the node reference is
    // emptied.
    if (row <= rowCount())
        m_cSelectedNode = rowNode(row);
    if (m_cSelectedNode)
        m_sSelectedKey = m_cSelectedNode->Key;
    m_lSelectedRow = row;
}

// ---- Operations ----

void USTreeView::Clear()
{
    // A new collection replaces the old one instead of being emptied in place, so whoever still
    // shares the old one keeps its nodes.
    m_cNodes = std::make_shared<vellumark::Nodes>();
    m_cSelectedNode = nullptr;
    m_sSelectedKey.clear();
    if (m_cScrollBar) {
        m_cScrollBar->setVisible(0, false);
        m_cScrollBar->setVisible(1, false);
    }
    // Slot 0 stays as an empty placeholder, as in BuildRowList, so that rows count from 1.
    m_aRows.assign(1, {});
    // Raised when nodes, selection and row list are already empty, but before the refresh.
    Cleared.raise();
    RefreshData();
}

// Removes the node from the level that holds it: the root collection, or the children of its
// parent. Deleting a root leaves nothing selected, while deleting a child selects its parent.
void USTreeView::DeleteNode(NodeRef& Node)
{
    if (Node) {
        // By the node's current key, as the level stores it.
        const NodeRef parent = NodeFromPtr(Node->ParentPtr);
        if (!parent) {
            if (m_cNodes && m_cNodes->nodes())
                m_cNodes->nodes()->Remove(Node->Key);
            BuildRowList();
            m_cSelectedNode = nullptr;
            m_sSelectedKey.clear();
            RefreshData();
        } else {
            if (parent->hasChildren() && parent->Children()->nodes())
                parent->Children()->nodes()->Remove(Node->Key);
            m_cSelectedNode = parent;
            // ChildCount is kept apart from the collection itself. The row list, the glyph and the
            // walks test it, so it has to follow each removal; at 0 the parent loses its glyph and
            // is no longer descended into.
            parent->ChildCount -= 1;
            m_sSelectedKey = parent->Key;
        }
    }
    RefreshData();
    Refresh();
    DrawBorder();
}

// Opens the path to the node, selects it and raises NodeSelected. The path is opened only if the
// node's key is found among its parent's children; selection and event follow in either case.
void USTreeView::EnsureVisible(NodeRef& Node)
{
    if (!Node)
        return;
    if (Node->Level != 0) {
        const NodeRef parent = NodeFromPtr(Node->ParentPtr);
        if (parent && parent->hasChildren() && parent->Children()->nodes()) {
            for (const NodeRef& child : *parent->Children()->nodes())
                if (child->Key == Node->Key) {
                    // The node itself is opened too, so its own children appear along with it.
                    Node->Expanded = true;
                    parent->Expanded = true;
                    ExpandParents(Node);
                    break;
                }
        }
    }
    m_cSelectedNode = Node;
    m_sSelectedKey = Node->Key;
    // The rows have to be rebuilt after the flags change, because AddChildRows enters expanded
    // nodes only.
    BuildRowList();
    RefreshData();
    NodeSelected.raise(Node);
}

void USTreeView::ExpandParents(const NodeRef& node)
{
    // Starts with the node itself and climbs until a node of level 0 is done or a parent pointer
    // yields no node.
    for (NodeRef n = node; n;) {
        n->Expanded = true;
        n = n->Level != 0 ? NodeFromPtr(n->ParentPtr) : nullptr;
    }
}

void USTreeView::ExpandAllNodes(const bool& bValue)
{
    SetExpandedAll(bValue);
    RefreshData();
}

USTreeView::NodeRef USTreeView::GetNode(const QString& strKey)
{
    // The searches report through these two fields and write them only on a match, so both are
    // reset first. A stale m_bFound would also make FindNode leave levels early. A miss returns an
    // empty reference.
    m_bFound = false;
    m_cFoundNode = nullptr;
    FindNodeByKey(strKey);
    return m_cFoundNode;
}

USTreeView::NodeRef USTreeView::GetNodebyCaption(const QString& Caption)
{
    m_bFound = false;
    m_cFoundNode = nullptr;
    // Unlike the search by key, this one also looks below collapsed nodes.
    FindNodeByCaption(Caption);
    return m_cFoundNode;
}

void USTreeView::MoveFirst()
{
    selectRow(1);
    setScrollValue(1, 0);
}

void USTreeView::MoveLast()
{
    selectRow(rowCount());
    setScrollValue(1, scrollMax(1));
}

// ---- Hit test and mouse ----

USTreeView::NodeRef USTreeView::HitTest(int32_t x, int32_t y)
{
    // Tells the caller which kind of hit it was. A glyph hit returns the node and leaves the
    // selection alone; a hit elsewhere on the row selects it and raises the events from here.
    m_bGlyphHit = false;
    const int32_t v = scrollValue(1), hv = scrollValue(0);
    const float lineHeight = TextHeight(QStringLiteral("Q"));
    // Limits the search to as many rows as text lines fit the height: 300 over a line of 15 gives
    // 20 rows.
    const int32_t visibleRows = lineHeight > 0 ? roundHalfEven(ScaleHeight() / lineHeight) : 0;
    // The first row on screen is the scroll value plus 1, as in Redraw. The 64-bit counter keeps
    // the sum from overflowing.
    for (int64_t i = int64_t(v) + 1; i <= int64_t(v) + visibleRows; ++i) {
        if (i > rowCount())
            return nullptr;
        const NodeRef node = rowNode(static_cast<int32_t>(i));
        if (!node)
            continue;
        // ItemRect holds x before horizontal scrolling but y as painted in the window, so only
        // left and right are shifted.
        plat::RECT r = node->ItemRect;
        r.left -= hv;
        r.right -= hv;
        if (node->ChildCount > 0)
            r.left -= m_lIconWidth;
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
            continue;
        // With ItemRect.left 40, an icon width of 16 and no scrolling, g is 22. The row test has
        // already asked for x of at least 24, so 24 to 33 count as the glyph.
        const int32_t g = node->ItemRect.left - hv - m_lIconWidth - 2;
        if (node->ChildCount >= 1 && x > g && x < g + 12) {
            m_bGlyphHit = true;
            return node;
        }
        m_sSelectedKey = node->Key;
        // Raised only when the key changes, whereas NodeSelected below is also raised for a click
        // on the node already selected.
        if (!m_cSelectedNode || node->Key != m_cSelectedNode->Key)
            BeforeNodeChange.raise(m_cSelectedNode);
        m_cSelectedNode = node;
        // The handler gets a copy: replacing it changes what the caller receives, not
        // m_cSelectedNode.
        NodeRef handed = node;
        NodeSelected.raise(handed);
        m_lSelectedRow = static_cast<int32_t>(i);
        return handed;
    }
    return nullptr;
}

// The node is taken by value, so a handler's replacement stays local to this call. If the handler
// empties it, nothing is toggled or refreshed.
void USTreeView::toggle(NodeRef node)
{
    bool expanding = !node->Expanded;
    BeforeExpand.raise(node, expanding);
    if (!node)
        return;
    // Flips the flag of whichever node the handler left here; the expanding argument is not read
    // back.
    node->Expanded = !node->Expanded;
    RefreshData();
}

void USTreeView::UserControl_MouseDown(int16_t& Button, int16_t&, float& X, float& Y)
{
    // Kept for UserControl_DblClick, which receives neither position nor button.
    m_sngMouseY = Y;
    m_sngMouseX = X;
    m_lMouseButton = Button;
    if (Button != 1)
        return;
    const NodeRef node = HitTest(roundHalfEven(X), roundHalfEven(Y));
    if (!node)
        return;
    if (m_bGlyphHit)
        toggle(node);
    Redraw();
}

void USTreeView::UserControl_MouseMove(int16_t&, int16_t&, float&, float&) { m_bMouseFlag = false; }

void USTreeView::UserControl_DblClick()
{
    if (m_lMouseButton != 1)
        return;
    // Runs the hit test again, with its selection and events, and toggles for a hit anywhere on
    // the row, not just on the glyph.
    if (const NodeRef node = HitTest(roundHalfEven(m_sngMouseX), roundHalfEven(m_sngMouseY)))
        toggle(node);
}

// ---- Keys ----

void USTreeView::UserControl_KeyDown(int16_t& KeyCode, int16_t&)
{
    const int32_t n = rowCount();
    const int32_t page = m_lLastRow - (m_lFirstRow + 1);
    switch (KeyCode) {
    case plat::VK_UP:
        // The events come in this order at the first row too, where the selection stays on row 1.
        BeforeNodeChange.raise(m_cSelectedNode);
        selectRow(m_lSelectedRow - 1 > 0 ? m_lSelectedRow - 1 : 1);
        NodeSelected.raise(m_cSelectedNode);
        if (m_lSelectedRow < m_lFirstRow)
            setScrollValue(1, scrollValue(1) - 1);
        else
            Redraw();
        break;
    case plat::VK_DOWN:
        BeforeNodeChange.raise(m_cSelectedNode);
        // Stops at the last row: with 10 rows, Down on row 10 selects row 10 again.
        selectRow(m_lSelectedRow + 1 < n ? m_lSelectedRow + 1 : n);
        NodeSelected.raise(m_cSelectedNode);
        if (m_lSelectedRow + 1 > m_lLastRow)
            setScrollValue(1, scrollValue(1) + 1);
        Redraw();
        break;
    case plat::VK_PRIOR:
        BeforeNodeChange.raise(m_cSelectedNode);
        selectRow(m_lSelectedRow - page > 0 ? m_lSelectedRow - page : 1);
        NodeSelected.raise(m_cSelectedNode);
        if (m_lSelectedRow < m_lFirstRow)
            setScrollValue(1, scrollValue(1) - page);
        else
            Redraw();
        break;
    case plat::VK_NEXT:
        BeforeNodeChange.raise(m_cSelectedNode);
        selectRow(m_lSelectedRow + page <= n ? m_lSelectedRow + page : n);
        NodeSelected.raise(m_cSelectedNode);
        if (m_lSelectedRow > m_lLastRow)
            setScrollValue(1, m_lSelectedRow + page <= n ? scrollValue(1) + page : scrollMax(1));
        else
            Redraw();
        break;
    case plat::VK_RIGHT:
    case plat::VK_LEFT: {
        if (m_cSelectedNode) {
            bool expanding = !m_cSelectedNode->Expanded;
            BeforeExpand.raise(m_cSelectedNode, expanding);
            // Right sets the flag and Left clears it, so repeating a key leaves the state as it
            // is, unlike toggle(). The test is repeated because the handler may have emptied the
            // selection.
            if (m_cSelectedNode)
                m_cSelectedNode->Expanded = KeyCode == plat::VK_RIGHT;
        }
        RefreshData();
        break;
    }
    default:
        break;
    }
}

} // namespace vellumark
