#pragma once
// Scripted input for the grid: a table of scripts, each a grid set up, a
// list of presses, moves, releases, keys, characters, waits on the layer's
// clock and window messages, the events the grid raises in order, and a
// check of the state afterwards. Add a row to cover a further gesture.
//
// Points are given by what they hit (a cell, a header, a column or row
// edge) and resolved against the grid as it is laid out when the step runs.

#include <functional>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/DataObject.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {

struct GridInputAccess {
    static void mouseDown(USFlexGrid& g, int16_t b, int16_t s, float x, float y) { g.UserControl_MouseDown(b, s, x, y); }
    static void mouseMove(USFlexGrid& g, int16_t b, int16_t s, float x, float y) { g.UserControl_MouseMove(b, s, x, y); }
    static void mouseUp(USFlexGrid& g, int16_t b, int16_t s, float x, float y) { g.UserControl_MouseUp(b, s, x, y); }
    static void click(USFlexGrid& g) { g.UserControl_Click(); }
    static void dblClick(USFlexGrid& g) { g.UserControl_DblClick(); }
    static void keyDown(USFlexGrid& g, int16_t& code, int16_t s) { g.UserControl_KeyDown(code, s); }
    static void keyPress(USFlexGrid& g, int16_t& ascii) { g.UserControl_KeyPress(ascii); }
    static void keyUp(USFlexGrid& g, int16_t code, int16_t s) { g.UserControl_KeyUp(code, s); }
    static void drop(USFlexGrid& g, plat::forms::DataObject& d, float x, float y)
    {
        int32_t effect = 1;
        int16_t b = 1, s = 0;
        g.UserControl_OLEDragDrop(d, effect, b, s, x, y);
    }
    static int32_t scrollValue(const USFlexGrid& g, int32_t bar) { return g.GetScrollValue(bar); }
    static int32_t columnFromX(const USFlexGrid& g, float x) { return g.ColumnFromX(x); }
    static int32_t rowFromY(const USFlexGrid& g, float y) { return g.RowFromY(y); }
    static int32_t pageStartRow(const USFlexGrid& g, int32_t row) { return g.PageStartRow(row); }
    static int32_t rowTop(const USFlexGrid& g, int32_t row) { return g.GetRowTop(row, -1); }
    static int32_t headerBottom(const USFlexGrid& g) { return g.m_metrics.HeaderBottom; }
    static float rowNumberWidth(const USFlexGrid& g) { return g.m_rowNumberWidth; }
    static int32_t columnLeft(const USFlexGrid& g, int32_t position)
    {
        plat::RECT r{};
        g.GetColumnExtent(position, r);
        return r.left;
    }
    static int32_t columnRight(const USFlexGrid& g, int32_t position)
    {
        plat::RECT r{};
        g.GetColumnExtent(position, r);
        return r.right;
    }
    static plat::RECT checkBox(const USFlexGrid& g, int32_t row, int32_t position)
    {
        plat::RECT r{};
        g.GetCellContentRect(row, position, g.GetRowTop(row, -1), r, 1);
        return r;
    }
};

namespace gridinput {

// Where a step points.
struct At {
    enum Kind { Raw, Cell, Header, ColumnEdge, RowEdge, CheckBox, RowCheck, Below };
    Kind kind = Raw;
    int32_t row = 0, position = 0;
    float dx = 0, dy = 0;
};
inline At raw(float x, float y) { return {At::Raw, 0, 0, x, y}; }
// Left part of a cell (x 10 px into the column), mid-height.
inline At cell(int32_t row, int32_t position, float dx = 0, float dy = 0) { return {At::Cell, row, position, dx, dy}; }
inline At header(int32_t position, float dx = 0) { return {At::Header, 0, position, dx, 0}; }
// On the right edge of a column in the header band.
inline At columnEdge(int32_t position, float dx = 0) { return {At::ColumnEdge, 0, position, dx, 0}; }
// On the bottom edge of a row, over the first column.
inline At rowEdge(int32_t row, float dy = 0) { return {At::RowEdge, row, 0, 0, dy}; }
inline At checkBox(int32_t row, int32_t position) { return {At::CheckBox, row, position, 0, 0}; }
// 3 px into the row's check-box strip.
inline At rowCheck(int32_t row) { return {At::RowCheck, row, 0, 0, 0}; }
// `dy` pixels below the grid's bottom edge (or above its top, negative from 0).
inline At below(float dy) { return {At::Below, 0, 0, 0, dy}; }

struct Step {
    enum Kind { Down, Move, Up, Click, DblClick, Key, Char, Press, Wait, Drop, Message, Do };
    Kind kind;
    At at{};
    int16_t button = 1, shift = 0;
    int32_t code = 0; // key code, character, milliseconds or message
    std::function<void(USFlexGrid&)> action{};
    char16_t typed = 0; // the character a pressed key types
};
inline Step down(At a, int16_t shift = 0, int16_t button = 1) { return {Step::Down, a, button, shift}; }
inline Step move(At a, int16_t button = 0, int16_t shift = 0) { return {Step::Move, a, button, shift}; }
inline Step up(At a, int16_t shift = 0, int16_t button = 1) { return {Step::Up, a, button, shift}; }
inline Step click() { return {Step::Click}; }
inline Step dblClick() { return {Step::DblClick}; }
// Key down then key up (the character, when the key has one, is a step of its own).
inline Step key(int32_t code, int16_t shift = 0) { return {Step::Key, {}, 0, shift, code}; }
inline Step type(char16_t c) { return {Step::Char, {}, 0, 0, c}; }
// A key typed on the keyboard: through the window layer to the window with
// the focus (the editor during an edit, which the grid previews), with the
// character it types: Enter, Esc and Backspace theirs, typeKeys' letters
// and digits themselves.
inline Step press(int32_t code, int16_t shift = 0)
{
    const bool typing = code == plat::VK_RETURN || code == plat::VK_ESCAPE || code == plat::VK_BACK;
    return {Step::Press, {}, 0, shift, code, {}, typing ? static_cast<char16_t>(code) : u'\0'};
}
inline std::vector<Step> typeKeys(const char* text)
{
    std::vector<Step> out;
    for (const char* c = text; *c; ++c)
        out.push_back({Step::Press, {}, 0, 0, QChar(static_cast<char16_t>(*c)).toUpper().unicode(), {}, static_cast<char16_t>(*c)});
    return out;
}
inline Step wait(int32_t ms) { return {Step::Wait, {}, 0, 0, ms}; }
inline Step drop(At a) { return {Step::Drop, a}; }
inline Step message(int32_t m, At a = {}) { return {Step::Message, a, 0, 0, m}; }
inline Step act(std::function<void(USFlexGrid&)> f) { return {Step::Do, {}, 0, 0, 0, std::move(f)}; }
// A left click on a point: move there, press, release, the runtime's click.
inline std::vector<Step> clickAt(At a, int16_t shift = 0) { return {move(a, 0, shift), down(a, shift), up(a, shift), click()}; }

struct Script {
    std::string name;
    std::function<void(USFlexGrid&)> setup;
    std::vector<Step> steps;
    QStringList events;                             // as recorded, in order
    std::function<void(USFlexGrid&)> check = nullptr; // the state afterwards
    bool withMoves = false;                         // MouseMove recorded too
    // A host's answers: Cancel for BeforeX/AfterEdit by event name, or a new value.
    std::function<void(const QString& event, bool& cancel, QString* value)> host = nullptr;
};

// Every event of the grid, as "Name" or "Name a,b" with its arguments.
class EventLog {
public:
    EventLog(USFlexGrid& g, const Script& s) : m_grid(g), m_script(s) { attach(); }
    ~EventLog() { detach(); }
    QStringList seen;

private:
    void add(const QString& name, const QStringList& args = {})
    {
        seen << (args.isEmpty() ? name : name + QLatin1Char(' ') + args.join(QLatin1Char(',')));
    }
    void answer(const QString& name, bool& cancel, QString* value = nullptr)
    {
        if (m_script.host)
            m_script.host(name, cancel, value);
    }
    static QString n(int64_t v) { return QString::number(v); }
    void attach();
    void detach();
    USFlexGrid& m_grid;
    const Script& m_script;
};

inline void EventLog::attach()
{
    USFlexGrid& g = m_grid;
    g.Click.connect([this] { add(QStringLiteral("Click")); });
    g.DblClick.connect([this] { add(QStringLiteral("DblClick")); });
    g.KeyDown.connect([this](int16_t& c, int16_t&) { add(QStringLiteral("KeyDown"), {n(c)}); });
    g.KeyPress.connect([this](int16_t& c) { add(QStringLiteral("KeyPress"), {n(c)}); });
    g.KeyUp.connect([this](int16_t& c, int16_t&) { add(QStringLiteral("KeyUp"), {n(c)}); });
    g.MouseDown.connect([this](int16_t&, int16_t&, float&, float&) { add(QStringLiteral("MouseDown")); });
    g.MouseMove.connect([this](int16_t&, int16_t&, float&, float&) {
        if (m_script.withMoves)
            add(QStringLiteral("MouseMove"));
    });
    g.MouseUp.connect([this](int16_t&, int16_t&, float&, float&) { add(QStringLiteral("MouseUp")); });
    g.CellButtonClick.connect([this](int32_t r, int32_t c) { add(QStringLiteral("CellButtonClick"), {n(r), n(c)}); });
    g.CellImageClick.connect([this](int32_t r, int32_t c) { add(QStringLiteral("CellImageClick"), {n(r), n(c)}); });
    g.CellHandClick.connect([this](int32_t r, int32_t c, int16_t&) { add(QStringLiteral("CellHandClick"), {n(r), n(c)}); });
    g.CellClick.connect([this](int32_t r, int32_t c, int16_t&) { add(QStringLiteral("CellClick"), {n(r), n(c)}); });
    g.ColumnClick.connect([this](int32_t c) { add(QStringLiteral("ColumnClick"), {n(c)}); });
    g.ColumnSizeChanged.connect([this](int32_t c, int32_t) { add(QStringLiteral("ColumnSizeChanged"), {n(c)}); });
    g.ColumnOrderChanged.connect([this](int32_t to, int32_t from) { add(QStringLiteral("ColumnOrderChanged"), {n(to), n(from)}); });
    g.OLEDragDrop.connect([this](plat::forms::DataObject&, int32_t&, int16_t&, int16_t&, float&, float&) { add(QStringLiteral("OLEDragDrop")); });
    g.RowCheckedEvent.connect([this](int32_t r) { add(QStringLiteral("RowChecked"), {n(r)}); });
    g.RowCountChanged.connect([this] { add(QStringLiteral("RowCountChanged")); });
    g.RowColChanged.connect([this] { add(QStringLiteral("RowColChanged")); });
    g.Scroll.connect([this] { add(QStringLiteral("Scroll")); });
    g.SelectionChanged.connect([this] { add(QStringLiteral("SelectionChanged")); });
    g.SortComplete.connect([this] { add(QStringLiteral("SortComplete")); });
    g.MouseEnter.connect([this] { add(QStringLiteral("MouseEnter")); });
    g.MouseExit.connect([this] { add(QStringLiteral("MouseExit")); });
    g.EditKeyPress.connect([this](int32_t c, int16_t& k) { add(QStringLiteral("EditKeyPress"), {n(c), n(k)}); });
    g.BeforeEdit.connect([this](int32_t r, int32_t c, bool& cancel) {
        add(QStringLiteral("BeforeEdit"), {n(r), n(c)});
        answer(QStringLiteral("BeforeEdit"), cancel);
    });
    g.AfterEdit.connect([this](int32_t r, int32_t c, QString& v, bool& cancel) {
        add(QStringLiteral("AfterEdit"), {n(r), n(c), v});
        answer(QStringLiteral("AfterEdit"), cancel, &v);
    });
    g.BeforeDelete.connect([this](int32_t r, bool& cancel) {
        add(QStringLiteral("BeforeDelete"), {n(r)});
        answer(QStringLiteral("BeforeDelete"), cancel);
    });
    g.AfterDelete.connect([this] { add(QStringLiteral("AfterDelete")); });
    g.BeforeInsert.connect([this](int32_t r, bool& cancel) {
        add(QStringLiteral("BeforeInsert"), {n(r)});
        answer(QStringLiteral("BeforeInsert"), cancel);
    });
    g.AfterInsert.connect([this](int32_t r) { add(QStringLiteral("AfterInsert"), {n(r)}); });
}

inline void EventLog::detach()
{
    USFlexGrid& g = m_grid;
    g.Click.disconnectAll();
    g.DblClick.disconnectAll();
    g.KeyDown.disconnectAll();
    g.KeyPress.disconnectAll();
    g.KeyUp.disconnectAll();
    g.MouseDown.disconnectAll();
    g.MouseMove.disconnectAll();
    g.MouseUp.disconnectAll();
    g.CellButtonClick.disconnectAll();
    g.CellImageClick.disconnectAll();
    g.CellHandClick.disconnectAll();
    g.CellClick.disconnectAll();
    g.ColumnClick.disconnectAll();
    g.ColumnSizeChanged.disconnectAll();
    g.ColumnOrderChanged.disconnectAll();
    g.OLEDragDrop.disconnectAll();
    g.RowCheckedEvent.disconnectAll();
    g.RowCountChanged.disconnectAll();
    g.RowColChanged.disconnectAll();
    g.Scroll.disconnectAll();
    g.SelectionChanged.disconnectAll();
    g.SortComplete.disconnectAll();
    g.MouseEnter.disconnectAll();
    g.MouseExit.disconnectAll();
    g.EditKeyPress.disconnectAll();
    g.BeforeEdit.disconnectAll();
    g.AfterEdit.disconnectAll();
    g.BeforeDelete.disconnectAll();
    g.AfterDelete.disconnectAll();
    g.BeforeInsert.disconnectAll();
    g.AfterInsert.disconnectAll();
}

inline QPointF resolve(const USFlexGrid& g, const At& a)
{
    using A = GridInputAccess;
    auto midRow = [&](int32_t r) { return A::rowTop(g, r) + g.RowHeight(r) / 2.0f; };
    switch (a.kind) {
    case At::Cell:
        return {A::columnLeft(g, a.position) + 10 + a.dx, midRow(a.row) + a.dy};
    case At::Header:
        return {A::columnLeft(g, a.position) + 10 + a.dx, A::headerBottom(g) / 2.0f};
    case At::ColumnEdge:
        return {A::columnRight(g, a.position) + a.dx, A::headerBottom(g) / 2.0f};
    case At::RowEdge:
        return {A::columnLeft(g, 0) + 10.0, A::rowTop(g, a.row) + g.RowHeight(a.row) + a.dy};
    case At::CheckBox: {
        const plat::RECT r = A::checkBox(g, a.row, a.position);
        return {(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f};
    }
    case At::RowCheck:
        return {A::rowNumberWidth(g) + 3, midRow(a.row)};
    case At::Below:
        return {A::columnLeft(g, 0) + 10.0, a.dy < 0 ? a.dy : g.ScaleHeight() + a.dy};
    case At::Raw:
        break;
    }
    return {a.dx, a.dy};
}

// Runs the steps against the grid, pumping the loop after each.
inline void play(USFlexGrid& g, plat::ManualClock& clock, const std::vector<Step>& steps)
{
    using A = GridInputAccess;
    for (const Step& s : steps) {
        const QPointF p = resolve(g, s.at);
        const float x = static_cast<float>(p.x()), y = static_cast<float>(p.y());
        switch (s.kind) {
        case Step::Down:
            A::mouseDown(g, s.button, s.shift, x, y);
            break;
        case Step::Move:
            A::mouseMove(g, s.button, s.shift, x, y);
            break;
        case Step::Up:
            A::mouseUp(g, s.button, s.shift, x, y);
            break;
        case Step::Click:
            A::click(g);
            break;
        case Step::DblClick:
            A::dblClick(g);
            break;
        case Step::Key: {
            int16_t code = static_cast<int16_t>(s.code);
            A::keyDown(g, code, s.shift);
            A::keyUp(g, static_cast<int16_t>(s.code), s.shift);
            break;
        }
        case Step::Char: {
            int16_t c = static_cast<int16_t>(s.code);
            A::keyPress(g, c);
            break;
        }
        case Step::Press: {
            const QString typed = s.typed ? QString(QChar(s.typed)) : QString();
            if (s.shift & 1)
                plat::DeliverKey(plat::VK_SHIFT, true);
            plat::DeliverKey(s.code, true, typed);
            plat::DoEvents();
            plat::DeliverKey(s.code, false);
            if (s.shift & 1)
                plat::DeliverKey(plat::VK_SHIFT, false);
            break;
        }
        case Step::Wait:
            // The clock moves in timer-sized steps so that each tick falls due on its own.
            for (int32_t left = s.code; left > 0; left -= 5) {
                clock.advance(std::min<int32_t>(5, left));
                plat::DoEvents();
            }
            break;
        case Step::Drop: {
            plat::forms::DataObject data;
            data.Files().Add(QStringLiteral("/tmp/clip.mp4"));
            A::drop(g, data, x, y);
            break;
        }
        case Step::Message:
            if (s.code == static_cast<int32_t>(plat::WM_MOUSEMOVE)) {
                // The layer's pointer is where the message says, so that it stays inside.
                plat::POINT screen{static_cast<int>(x), static_cast<int>(y)};
                plat::ClientToScreen(static_cast<plat::HWND>(g.hWnd()), &screen);
                plat::SetCursorPos(screen.x, screen.y);
            }
            plat::SendMessage(static_cast<plat::HWND>(g.hWnd()), static_cast<plat::UINT>(s.code), 0,
                              plat::MAKELPARAM(static_cast<int>(x), static_cast<int>(y)));
            break;
        case Step::Do:
            s.action(g);
            break;
        }
        plat::DoEvents();
    }
}

// The fixture of the scripts: a shown run-mode form and the layer on a manual clock.
class GridInput : public gridtest::GridTest {
protected:
    void SetUp() override
    {
        gridtest::GridTest::SetUp();
        useManualClock(100000);
        form->Show();
        plat::DoEvents();
    }
    void run(const Script& s)
    {
        SCOPED_TRACE(s.name);
        grid->ClearAll();
        if (s.setup)
            s.setup(*grid);
        grid->setRedraw(true);
        plat::DoEvents();
        QStringList seen;
        {
            EventLog log(*grid, s);
            play(*grid, *clock, s.steps);
            seen = log.seen;
        }
        EXPECT_EQ(seen, s.events) << s.name;
        if (s.check)
            s.check(*grid);
        // The gesture is over whatever the script left held.
        int16_t b = 0, sh = 0;
        float x = -100, y = -100;
        GridInputAccess::mouseMove(*grid, b, sh, x, y);
    }
};

// Joins step lists.
inline std::vector<Step> steps(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace gridinput
} // namespace vellumark
