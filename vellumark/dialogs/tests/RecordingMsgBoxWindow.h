/*
 * Stands in for a message box's window, so code that lays out and shows a box can run with no real
 * window behind it. Calls that move, resize, caption, hide or reorder things change plain public
 * fields, and the getters hand those back, so the caller sees the effect of its own earlier calls.
 * Calls about looks, timers and showing are written to one shared text log instead. Label heights
 * are worked out from caption, width and wrapping when the label setters run; writing a Label
 * field directly leaves its height as it was.
 */
#pragma once
// A message-box window that only records what is done to it: the design's
// places and sizes, a prompt measured at a fixed width per character and a
// line height, and the calls in order.

#include <QStringList>

#include "vellumark/dialogs/IMsgBoxWindow.h"

namespace vellumark::dialogs::standin {

class RecordingMsgBoxWindow : public IMsgBoxWindow {
public:
    // Places and sizes are in twips. Moves and caption changes land here without an entry in
    // calls, so a test checks them by reading the fields.
    struct Button {
        QString caption; // the design's default caption
        float left = 0, top = 2100, width = 1260;
        bool visible = true;
        int tabIndex = 0;
    };
    // The height is derived: relayout() overwrites it from the caption, the width and wraps.
    struct Label {
        QString caption;
        float width = 7100, height = 195;
        bool wraps = true;
    };

    // The interface methods index this with at() after a cast to size_t, so an index of 3, or a
    // negative one turned huge by the cast, throws std::out_of_range instead of touching other
    // memory.
    std::array<Button, 3> buttons;
    Label plain, markup;
    float W = 8580, H = 2565;
    // 768 * 15 gives 11520 twips. It can be lowered in a test to make a prompt too tall for the
    // screen.
    float screen = 768 * 15; // the work area's height
    float charWidth = 90;   // twips per character
    float lineHeight = 195; // twips per line
    // Entries are compared as text, so changing the wording or number format of one breaks the
    // tests that expect it.
    QStringList calls;
    int icon = 0;
    int sound = 0;
    plat::HWND owner = 0;

    RecordingMsgBoxWindow()
    {
        // Gives lefts of 2340, 3630 and 4920. With a width of 1260 and a step of 1290, neighbours
        // stand 30 twips apart.
        for (int i = 0; i < 3; ++i) {
            buttons[i].caption = QStringLiteral("OButton(%1)").arg(i);
            buttons[i].left = 2340.0f + 1290.0f * static_cast<float>(i);
            buttons[i].tabIndex = i;
        }
    }
    // Returns a reference, so setters change the stored label itself. A value other than Markup
    // selects the plain label.
    Label& label(PromptLabel l) { return l == PromptLabel::Markup ? markup : plain; }
    const Label& label(PromptLabel l) const { return l == PromptLabel::Markup ? markup : plain; }
    // Lines of the text as the stand-in lays it out: tags not counted.
    static QStringList lines(QString text)
    {
        // Line breaks are turned into newlines before the split, so both forms count alike:
        // "<b>Oi</b><br>x" becomes "Oi" and "x". The match is exact, so "<BR>" stays as text.
        text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
        static const QStringList tags{"<b>", "</b>", "<i>", "</i>"};
        for (const QString& t : tags)
            text.remove(t);
        // Empty parts are kept, so an empty text still gives one line and a blank line still takes
        // up height.
        return text.split(QLatin1Char('\n'));
    }
    // Sets the height from the number of lines the caption needs at the present width. An empty
    // caption comes out one line high.
    void relayout(Label& l)
    {
        int count = 0;
        for (const QString& line : lines(l.caption)) {
            const float w = static_cast<float>(line.size()) * charWidth;
            // Adding the width less one before dividing rounds up: 100 characters are 9000 twips,
            // and (9000 + 7099) / 7100 cuts down to 2 lines, so 390 twips high. A line of exactly
            // the label's width stays one line. Breaks are by length alone, not at words.
            count += l.wraps && w > l.width ? static_cast<int>((w + l.width - 1) / l.width) : 1;
        }
        l.height = static_cast<float>(count) * lineHeight;
    }

    void setFrameTheme(int32_t t) override { calls << QStringLiteral("frame theme %1").arg(t); }
    void setFrameCaption(const QString& c) override { calls << QStringLiteral("frame caption %1").arg(c); }
    // The picture itself is not logged, so a test can see that an icon was set and when, but not
    // which.
    void setFrameIcon(const plat::forms::PictureRef&) override { calls << QStringLiteral("frame icon"); }
    void setFrameGradientColours(int32_t a, int32_t b) override { calls << QStringLiteral("frame gradient colours %1 %2").arg(a).arg(b); }
    void setFrameFont(const plat::forms::FontRef&) override { calls << QStringLiteral("frame font"); }
    // The flags are logged as 1 or 0, as in "frame fade 1 0".
    void setFrameFade(bool in, bool out) override { calls << QStringLiteral("frame fade %1 %2").arg(in).arg(out); }
    void drawFrameGradient() override { calls << QStringLiteral("draw gradient"); }
    void setButtonTheme(int i, int32_t t) override { calls << QStringLiteral("button %1 theme %2").arg(i).arg(t); }
    // Three of the colours go into the log: fore, border and the gradient's entry 3. A change in
    // another member of the set does not show there.
    void setButtonColours(int i, const ButtonColours& c) override
    {
        calls << QStringLiteral("button %1 colours %2 %3 %4").arg(i).arg(c.ForeColor).arg(c.BorderColor).arg(c.GradientColor[3]);
    }
    void setButtonFont(int i, const plat::forms::FontRef&) override { calls << QStringLiteral("button %1 font").arg(i); }
    QString buttonCaption(int i) const override { return buttons.at(static_cast<size_t>(i)).caption; }
    void setButtonCaption(int i, const QString& c) override { buttons.at(static_cast<size_t>(i)).caption = c; }
    float buttonWidth(int i) const override { return buttons.at(static_cast<size_t>(i)).width; }
    void moveButton(int i, float l, float t) override
    {
        buttons.at(static_cast<size_t>(i)).left = l;
        buttons.at(static_cast<size_t>(i)).top = t;
    }
    bool buttonVisible(int i) const override { return buttons.at(static_cast<size_t>(i)).visible; }
    void setButtonVisible(int i, bool v) override { buttons.at(static_cast<size_t>(i)).visible = v; }
    void setButtonTabIndex(int i, int t) override
    {
        // Setting a tab position moves the ones between along, as the runtime does.
        const int old = buttons.at(static_cast<size_t>(i)).tabIndex;
        // Buttons between the old and new place shift by one to fill the gap, which keeps the
        // positions distinct for t from 0 to 2. Moving button 2 to 0 turns 0, 1, 2 into 1, 2, 0.
        // The moved button still holds its old position during the loop, matches neither test, and
        // gets t afterwards.
        for (Button& b : buttons) {
            if (t < old && b.tabIndex >= t && b.tabIndex < old)
                ++b.tabIndex;
            else if (t > old && b.tabIndex <= t && b.tabIndex > old)
                --b.tabIndex;
        }
        buttons.at(static_cast<size_t>(i)).tabIndex = t;
    }
    // The button that would have the focus when the box opens: the visible one at tab position 0.
    // If that one is hidden the result is -1; the search does not go on to the next position.
    int focused() const
    {
        for (int i = 0; i < 3; ++i)
            if (buttons[static_cast<size_t>(i)].visible && buttons[static_cast<size_t>(i)].tabIndex == 0)
                return i;
        return -1;
    }
    void setLabelFont(PromptLabel l, const plat::forms::FontRef&) override { calls << QStringLiteral("label %1 font").arg(int(l)); }
    // Takes the widest line as if nothing wrapped, whichever label is asked for, and leaves the
    // labels alone. "abc<br>de" measures 3 * 90 = 270; an empty prompt measures 0.
    float measurePrompt(PromptLabel, const QString& prompt) override
    {
        float widest = 0;
        for (const QString& line : lines(prompt))
            widest = std::max(widest, static_cast<float>(line.size()) * charWidth);
        return widest;
    }
    void setLabelCaption(PromptLabel l, const QString& c) override
    {
        label(l).caption = c;
        relayout(label(l));
    }
    void stopMarkupLabelWrapping() override
    {
        // The height is not worked out again here; it keeps its value until the next caption is
        // set.
        markup.wraps = false;
        calls << QStringLiteral("markup label stops wrapping");
    }
    void setLabelWidth(PromptLabel l, float w) override
    {
        label(l).width = w;
        // Without wrapping the height depends on the line breaks alone, so a new width cannot
        // change it.
        if (label(l).wraps)
            relayout(label(l));
    }
    // Both labels share this fixed corner, so layout results can be worked out from the label's
    // size.
    float labelLeft(PromptLabel) const override { return 1200; }
    float labelTop(PromptLabel) const override { return 600; }
    float labelWidth(PromptLabel l) const override { return label(l).width; }
    float labelHeight(PromptLabel l) const override { return label(l).height; }
    // Counts newline characters only, so unlike lines() it treats a "<br>" as part of a line. The
    // label's own size and caption stay as they were.
    void showScrollingPrompt(PromptLabel l, const QString& text, float left, float top, float width, float height) override
    {
        calls << QStringLiteral("scrolling prompt %1 at %2,%3 %4 x %5: %6 lines")
                     .arg(int(l))
                     .arg(left)
                     .arg(top)
                     .arg(width)
                     .arg(height)
                     .arg(text.count(QLatin1Char('\n')) + 1);
    }
    float screenHeight() const override { return screen; }
    float width() const override { return W; }
    float height() const override { return H; }
    void setSize(float w, float h) override
    {
        W = w;
        H = h;
    }
    void setBackColor(int32_t c) override { calls << QStringLiteral("back colour %1").arg(c); }
    void setWindowIcon(const plat::forms::PictureRef&) override { calls << QStringLiteral("window icon"); }
    void setTranslucency(uint8_t level) override { calls << QStringLiteral("translucency %1").arg(level); }
    // Kept as a number for a direct check and also logged, so its order among the other calls can
    // be checked.
    void showMessageIcon(MsgIcon i) override
    {
        icon = int(i);
        calls << QStringLiteral("icon %1").arg(icon);
    }
    void playMessageSound(MsgSound s) override
    {
        sound = int(s);
        calls << QStringLiteral("sound %1").arg(sound);
    }
    void setUnloadInterval(int32_t ms) override { calls << QStringLiteral("interval %1").arg(ms); }
    // There is no window behind this object, so there is no handle to give.
    plat::HWND hWnd() const override { return 0; }
    void setUnloadTimerEnabled(bool on) override { calls << QStringLiteral("timer %1").arg(on); }
    void setOwner(plat::HWND h) override { owner = h; }
    // Returns at once instead of waiting for an answer, so the caller's code after a modal show
    // runs straight away.
    void showModal() override { calls << QStringLiteral("show modal"); }
    void showModeless() override { calls << QStringLiteral("show modeless"); }
    // Logs the request and leaves every field readable, so a test can still inspect the box
    // afterwards.
    void unload() override { calls << QStringLiteral("unload"); }
};

} // namespace vellumark::dialogs::standin
