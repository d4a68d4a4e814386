/*
 * Turns a prompt and its options into a fully dressed window that is not yet shown, and later
 * reads that window back to answer keys and presses. Sizing runs as a chain: the font settles the
 * measured width, the width settles the label's height, and the label settles the box. The buttons
 * are placed last because their places come from the box's size. No separate record of the buttons
 * is kept, so their captions and visibility decide which key and which result code belong to each.
 */
#include "vellumark/dialogs/MsgBoxSteps.h"

#include <algorithm>

#include <QRegularExpression>

#include "platform/runtime/Numbers.h"
#include "vellumark/Version.h"

namespace vellumark::dialogs {

namespace {

constexpr float LabelDesignWidth = 7100;
constexpr float RightMargin = 240;
constexpr float BottomMargin = 720;
constexpr float ScrollBarWidth = 17 * 15;
// This floor wins over the screen's height. With a label top of 200 and a screen of 1400, 1400 -
// 200 - 720 leaves 480, so the prompt gets 600 and the box is 1520 high.
constexpr float MinimumScrollingHeight = 600;

} // namespace

void ArrangeButtons(IMsgBoxWindow& window, int32_t Buttons)
{
    const ButtonArrangement a = arrangeButtonsFor(Buttons);
    window.showMessageIcon(a.icon);
    const std::array<float, 3> widths{window.buttonWidth(0), window.buttonWidth(1), window.buttonWidth(2)};
    const ButtonPlaces places = placeButtons(a, window.width(), window.height(), widths);
    for (int i = 0; i < a.count; ++i) {
        window.setButtonCaption(i, a.captions[static_cast<size_t>(i)]);
        window.moveButton(i, places.left[static_cast<size_t>(i)], places.top);
        window.setButtonVisible(i, true);
        if (a.leftToRightTabs)
            window.setButtonTabIndex(i, i);
        // Runs in the last pass, after the loop's own tab indexes are set, so none of them
        // overrides the move of button 1 to the front.
        if (i == a.count - 1 && a.focus == 1)
            window.setButtonTabIndex(1, 0);
    }
    // Unused buttons must be hidden, not just left alone: the key search and the one-button test
    // both go by visibility.
    for (int i = a.count; i < 3; ++i)
        window.setButtonVisible(i, false);
    window.playMessageSound(a.sound);
}

PromptLabel DressMessageBox(IMsgBoxWindow& window, bool markupWindow, const QString& Prompt, const USMsgBoxOptions& o)
{
    // One "<" is enough, so in the markup window even "a < b" goes to the markup label.
    const PromptLabel label = markupWindow && Prompt.contains(QLatin1Char('<')) ? PromptLabel::Markup : PromptLabel::Plain;
    if (o.Theme >= 0)
        window.setFrameTheme(o.Theme);
    const QString title = o.Title.isEmpty() ? QString::fromLatin1(libraryName()) : o.Title;
    for (int i = 0; i < 3; ++i) {
        // A negative theme means the caller's own colours; from 0 up the theme rules and the
        // colour options are not read.
        if (o.Theme < 0) {
            ButtonColours c;
            c.ForeColor = o.BtnForeColor;
            c.BorderColor = o.BtnBorderColor;
            c.BorderColorDown = o.BtnBorderColorDown;
            c.BorderColorOver = o.BtnBorderColorOver;
            c.GradientColors = o.BtnGradientColors;
            c.GradientColor = {o.BtnGradientColor1, o.BtnGradientColor2, o.BtnGradientColor3, o.BtnGradientColor4};
            window.setButtonColours(i, c);
        } else {
            window.setButtonTheme(i, o.Theme);
        }
        if (o.FontStyle)
            window.setButtonFont(i, o.FontStyle);
    }
    if (o.FontStyle)
        window.setLabelFont(label, o.FontStyle);
    // Measured in the font the label really draws with, so nothing of the
    // message runs past the label's edge.
    const float measured = static_cast<float>(plat::roundHalfEven(window.measurePrompt(label, Prompt)));
    window.setLabelCaption(label, Prompt);
    // A prompt measuring 7100 or more keeps the label's present width. A shorter one pulls the
    // label in, and a markup label must stop wrapping first.
    if (measured < LabelDesignWidth) {
        if (label == PromptLabel::Markup)
            window.stopMarkupLabelWrapping();
        window.setLabelWidth(label, measured);
    }
    // Comes after the narrowing, so that a very short prompt cannot leave the box too narrow for
    // its buttons.
    const int minimum = minimumPromptWidth(o.Buttons);
    if (minimum > 0 && window.labelWidth(label) < static_cast<float>(minimum))
        window.setLabelWidth(label, static_cast<float>(minimum));
    float boxWidth = window.labelLeft(label) + window.labelWidth(label) + RightMargin;
    // The height is read only after the last change of width, since a wrapping label grows taller
    // as it gets narrower.
    float boxHeight = window.labelTop(label) + window.labelHeight(label) + BottomMargin;
    // Never taller than the screen: the buttons stay on it and the prompt
    // scrolls, in a box as wide as the label and its scroll bar.
    if (const float screen = window.screenHeight(); screen > 0 && boxHeight > screen) {
        const float shown = std::max(screen - window.labelTop(label) - BottomMargin, MinimumScrollingHeight);
        window.showScrollingPrompt(label, label == PromptLabel::Markup ? PromptAsText(Prompt) : Prompt, window.labelLeft(label),
                                   window.labelTop(label), window.labelWidth(label) + ScrollBarWidth, shown);
        boxWidth += ScrollBarWidth;
        boxHeight = window.labelTop(label) + shown + BottomMargin;
    }
    window.setSize(boxWidth, boxHeight);
    window.setBackColor(o.BackColor);
    window.setFrameCaption(title);
    if (o.Icon) {
        window.setWindowIcon(o.Icon);
        window.setFrameIcon(o.Icon);
    }
    if (o.TranslucentLevel != 0)
        window.setTranslucency(static_cast<uint8_t>(o.TranslucentLevel));
    window.setFrameGradientColours(o.MsgGradientColor1, o.MsgGradientColor2);
    if (o.FontStyle)
        window.setFrameFont(o.FontStyle);
    window.setFrameFade(o.FadeIn, o.FadeOut);
    if (o.UseGradient)
        window.drawFrameGradient();
    // Needs the size set above, because the places are worked out from the window's width and
    // height.
    ArrangeButtons(window, o.Buttons);
    window.setUnloadInterval(o.WaitTimes);
    return label;
}

int PressButtonByKey(const IMsgBoxWindow& window, int KeyCode)
{
    // Hidden buttons keep their design captions and take no keys.
    for (int i = 0; i < 3; ++i) {
        if (!window.buttonVisible(i))
            continue;
        const QString caption = window.buttonCaption(i);
        // The caption "&Yes" has "Y" at index 1, whose code 89 is also the key code of Y. The
        // match is exact, so the letter behind "&" must be a capital. If two visible buttons share
        // a letter, the lower index wins.
        if (caption.size() >= 2 && caption.at(1).unicode() == KeyCode)
            return i;
    }
    return -1;
}

int32_t ResultOfPress(const IMsgBoxWindow& window, int index, int32_t current)
{
    const int32_t code = resultCodeForCaption(window.buttonCaption(index));
    return code != 0 ? code : current;
}

bool IsOneButtonBox(const IMsgBoxWindow& window)
{
    return !window.buttonVisible(1) && !window.buttonVisible(2);
}

QString PromptAsText(const QString& prompt)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    // The ">" must follow the tag name directly, so "<b>" matches but "<br>" does not.
    // "<b>Save</b><br/>now" becomes "Save", a line break and "now"; tags outside the list stay as
    // text.
    static const QRegularExpression tags(QStringLiteral("</?(b|strong|i|u|s)>|<c=[^>]*>|</c>"), QRegularExpression::CaseInsensitiveOption);
    QString text = prompt;
    text.replace(lineBreak, QStringLiteral("\n"));
    text.remove(tags);
    return text;
}

} // namespace vellumark::dialogs
