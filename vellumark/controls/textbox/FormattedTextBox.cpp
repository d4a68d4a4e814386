// The box's parts, its properties and their setters' effects.

#include "vellumark/controls/textbox/FormattedTextBox.h"

#include "platform/forms/Label.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/TextBox.h"
#include "platform/runtime/Conversions.h"
#include "vellumark/controls/textbox/TextInputEnums.h"
#include "vellumark/dialogs/CTooltip.h"
#include "vellumark/foundation/cTextEvents.h"
#include "vellumark/foundation/modMain.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Builds the definition of one inner text box from which ControlsAdd creates the control. Both
// boxes are borderless and start with empty text. The multi-line one also gets a vertical scroll
// bar (2) and starts hidden, because the single-line box is the one shown first.
ControlDefinition innerBox(const char* name, bool multiLine)
{
    ControlDefinition c;
    c.className = QStringLiteral("VB.TextBox");
    c.name = QString::fromLatin1(name);
    c.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    c.properties.WriteProperty(QStringLiteral("Text"), QString());
    if (multiLine) {
        c.properties.WriteProperty(QStringLiteral("MultiLine"), true);
        c.properties.WriteProperty(QStringLiteral("ScrollBars"), int16_t(2));
        // Visible is written to the extender's bag and not to the box's own properties, since in
        // this forms model the container supplies that property.
        c.extender.WriteProperty(QStringLiteral("Visible"), false);
    }
    return c;
}

} // namespace

// Stores first and notifies second, so a listener that reads the property back gets the new value.
// There is no test for an unchanged value: assigning the same value again still sends the
// notification. The name must be Latin-1 text.
template <typename T>
void FormattedTextBox::setAndNotify(T& field, const T& value, const char* name)
{
    field = value;
    PropertyChanged(QString::fromLatin1(name));
}

// Does the work of setAndNotify and then lays the control out again. Relayout comes last so that
// it runs with the new value already in the field.
template <typename T>
void FormattedTextBox::setAndRelayout(T& field, const T& value, const char* name)
{
    setAndNotify(field, value, name);
    Relayout();
}

// The engine receives a reference to a control that is still being built, and the inner boxes are
// created only later, in UserControl_Initialize. The starting number of button gradient colours
// comes from the traits; setButtonGradientColors can replace it afterwards.
FormattedTextBox::FormattedTextBox(const Traits& traits) : m_traits(traits), m_engine(*this)
{
    m_ButtonGradientColors = traits.buttonGradientColors;
    setScaleMode(ScaleMode::Pixels);
    setAutoRedraw(true);
    m_input.MaskType = static_cast<int32_t>(ENUM_MASK_TYPE::Text_And_Number);
}

FormattedTextBox::~FormattedTextBox()
{
    // The inner boxes go with the control; nothing may format any more.
    m_engine.EngineBusy = -1;
}

// Creates the two text boxes and the hidden measuring-style label, then wires the boxes. If a
// created control is not of the expected type, dynamic_cast yields null, which is why the code
// below tests m_TextN and m_TextM before using them.
void FormattedTextBox::UserControl_Initialize()
{
    m_tip = std::make_unique<CTooltip>();
    m_TextN = dynamic_cast<TextBox*>(ControlsAdd(innerBox("TextN", false)));
    m_TextM = dynamic_cast<TextBox*>(ControlsAdd(innerBox("TextM", true)));
    ControlDefinition label;
    label.className = QStringLiteral("VB.Label");
    label.name = QStringLiteral("lblT");
    label.properties.WriteProperty(QStringLiteral("AutoSize"), true);
    label.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Label1"));
    label.extender.WriteProperty(QStringLiteral("Visible"), false);
    m_lblT = dynamic_cast<Label*>(ControlsAdd(label));
    connectBox(m_TextN);
    connectBox(m_TextM);
}

// Both boxes are wired in the same way, so the host receives one set of events whichever box is in
// use. The engine is attached first, then the control's own forwarding handlers.
void FormattedTextBox::connectBox(TextBox* box)
{
    // The box is null when the cast in UserControl_Initialize failed; there is then nothing to
    // wire.
    if (!box)
        return;
    m_engine.ConnectInnerBox(*box);
    box->Click.connect([this] {
        if (m_input.AutoSelect && SelStart() == 0 && Text().size() == 1) {
            setSelStart(0);
            setSelLength(static_cast<int32_t>(Text().size()));
        }
        Click.raise();
    });
    box->DblClick.connect([this] { DblClick.raise(); });
    box->KeyUp.connect([this](int16_t& keyCode, int16_t shift) { KeyUp.raise(keyCode, shift); });
    // The inner box speaks twips; the control's events give its pixels.
    const auto pixelsX = [this](float x) { return ScaleX(x, ScaleMode::Twips, ScaleMode::Pixels); };
    const auto pixelsY = [this](float y) { return ScaleY(y, ScaleMode::Twips, ScaleMode::Pixels); };
    // Makes a handler that passes a mouse event on to the given event of this control. The two
    // converters are captured by value because they are locals of connectBox and the handler
    // outlives that call. The event is captured by reference, which works because it is a member
    // of the control. Button, shift and the point are copies, so changes made by the host do not
    // travel back to the inner box.
    const auto forward = [pixelsX, pixelsY](plat::forms::Event<int16_t&, int16_t&, float&, float&>& event) {
        return [pixelsX, pixelsY, &event](int16_t button, int16_t shift, float x, float y) {
            float px = pixelsX(x), py = pixelsY(y);
            event.raise(button, shift, px, py);
        };
    };
    box->MouseMove.connect(forward(MouseMove));
    box->MouseDown.connect(forward(MouseDown));
    box->MouseUp.connect(forward(MouseUp));
    // Drag and drop: the box's own arguments, by reference, the point in pixels.
    box->OLECompleteDrag.connect([this](int32_t& effect) { OLECompleteDrag.raise(effect); });
    // The converted point lives in local copies, so a handler that changes x or y has no effect on
    // the box's own arguments.
    box->OLEDragDrop.connect([this, pixelsX, pixelsY](DataObject& data, int32_t& effect, int16_t& button, int16_t& shift, float& x, float& y) {
        float px = pixelsX(x), py = pixelsY(y);
        OLEDragDrop.raise(data, effect, button, shift, px, py);
    });
    box->OLEDragOver.connect([this, pixelsX, pixelsY](DataObject& data, int32_t& effect, int16_t& button, int16_t& shift, float& x, float& y, int16_t& state) {
        float px = pixelsX(x), py = pixelsY(y);
        OLEDragOver.raise(data, effect, button, shift, px, py, state);
    });
    box->OLEGiveFeedback.connect([this](int32_t& effect, bool& defaultCursors) { OLEGiveFeedback.raise(effect, defaultCursors); });
    box->OLESetData.connect([this](DataObject& data, int16_t& format) { OLESetData.raise(data, format); });
    box->OLEStartDrag.connect([this](DataObject& data, int32_t& allowed) { OLEStartDrag.raise(data, allowed); });
}

// Multiline alone decides which box counts. The result can be null, so callers test it before use.
// The getters below read from this box, so flipping Multiline also changes which box they report
// on.
TextBox* FormattedTextBox::active() const
{
    return m_input.Multiline ? m_TextM : m_TextN;
}

void FormattedTextBox::UserControl_GotFocus()
{
    // A hidden box cannot take the focus, so in that case the focus stays with the control itself.
    if (TextBox* box = active(); box && box->Visible())
        box->SetFocus();
}

// Lists the boxes that a selection change must reach. Without selectionInBothBoxes the single
// entry is active() as it stands, which may be null, so the selection setters test active() before
// they loop. With the trait set, null boxes are left out.
std::vector<TextBox*> FormattedTextBox::selectionBoxes() const
{
    if (!m_traits.selectionInBothBoxes)
        return {active()};
    std::vector<TextBox*> boxes;
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            boxes.push_back(box);
    return boxes;
}

// Precondition: the active box exists. It is dereferenced without a test, unlike in the getters.
TextBox& FormattedTextBox::activeBox()
{
    return *active();
}

// ---- Text and selection ----

QString FormattedTextBox::Text() const
{
    return active() ? active()->Text() : QString();
}

void FormattedTextBox::setText(const QString& value)
{
    // The text goes through the engine and not straight to the box, in contrast to setMask, which
    // writes its blank text directly.
    if (active())
        m_engine.AssignText(value);
}

int32_t FormattedTextBox::SelStart() const
{
    return active() ? active()->SelStart() : 0;
}

void FormattedTextBox::setSelStart(int32_t value)
{
    // A negative position is ignored without a notification; 0 is valid and means before the first
    // character.
    if (value < 0 || !active())
        return;
    for (TextBox* box : selectionBoxes())
        box->setSelStart(value);
    PropertyChanged(QStringLiteral("SelStart"));
}

int32_t FormattedTextBox::SelLength() const
{
    return active() ? active()->SelLength() : 0;
}

void FormattedTextBox::setSelLength(int32_t value)
{
    // Follows the same rule as setSelStart: negative values change nothing and notify nobody,
    // while 0 clears the selection.
    if (value < 0 || !active())
        return;
    for (TextBox* box : selectionBoxes())
        box->setSelLength(value);
    PropertyChanged(QStringLiteral("SelLength"));
}

QString FormattedTextBox::SelText() const
{
    return active() ? active()->SelText() : QString();
}

void FormattedTextBox::setSelText(const QString& value)
{
    if (!active())
        return;
    // When both boxes are addressed, each one replaces its own current selection with the same
    // text.
    for (TextBox* box : selectionBoxes())
        box->setSelText(value);
    PropertyChanged(QStringLiteral("SelText"));
}

// ---- Format settings ----

QString FormattedTextBox::zeroAmount(bool withSymbol) const
{
    // Builds zero with the current separator and number of places: a comma and Decimals 2 give
    // 0,00. Any separator other than a point counts as a comma, and a negative Decimals counts as
    // 0.
    const QString zero = QStringLiteral("0") + (m_input.DecimalSimbol == QLatin1String(".") ? QLatin1Char('.') : QLatin1Char(','))
        + QString(std::max<int>(0, m_input.Decimals), QLatin1Char('0'));
    // The symbol is followed by one space, so $ gives "$ 0,00". With no symbol the space is
    // dropped as well.
    return withSymbol && !m_input.CurrencyChar.isEmpty() ? m_input.CurrencyChar + QLatin1Char(' ') + zero : zero;
}

void FormattedTextBox::setFormatType(int32_t value)
{
    // A multi-line box stays at format 0, which setMultiline sets, so any request is ignored until
    // Multiline is off.
    if (m_input.Multiline)
        return;
    m_input.FormatType = value;
    switch (value) {
    case 0:
        setAlignment(0);
        m_input.NumberOnly = false;
        m_StoredText.clear();
        setSelStart(0);
        setMaxLength(255);
        break;
    case 1:
        setAlignment(0);
        // Mask and FormatDate are cleared in the fields themselves. FormatType is already 1 or 2
        // at this point, and setMask and setFormatDate return without effect unless it is 0.
        m_input.Mask.clear();
        m_input.FormatDate.clear();
        m_input.NumberOnly = true;
        m_StoredText = QStringLiteral("0");
        setSelStart(1);
        setMaxLength(9);
        break;
    case 2:
        setAlignment(1);
        m_input.Mask.clear();
        m_input.FormatDate.clear();
        m_input.NumberOnly = true;
        // The zero amount is built from the separator, places and symbol in force now. Later
        // changes to those settings update the stored text in their own setters.
        m_StoredText = zeroAmount(true);
        // The caret goes behind the whole amount: for "$ 0,00" that is position 6.
        setSelStart(static_cast<int32_t>(m_StoredText.size()));
        setMaxLength(29);
        break;
    // Other values are stored and announced, but alignment, length limit and stored text stay as
    // they were.
    default:
        break;
    }
    PropertyChanged(QStringLiteral("FormatType"));
    Relayout();
}

void FormattedTextBox::setMask(const QString& value)
{
    // A mask applies only to a single-line box of format 0; otherwise the call does nothing.
    if (m_input.Multiline || m_input.FormatType != 0)
        return;
    m_input.Mask = value;
    if (!value.isEmpty()) {
        // The length limit follows the mask, one character per position, so a mask of five
        // characters allows five. The cap at 32767 keeps a very long mask from wrapping in the
        // 16-bit value.
        setMaxLength(static_cast<int16_t>(std::min<qsizetype>(value.size(), 32767)));
        if (m_TextN)
            m_TextN->setText(TextInputEngine::BlankMask(value));
    } else {
        // Without a mask the limit returns to 255, the same value that format 0 sets.
        setMaxLength(255);
        if (m_TextN)
            m_TextN->setText(QString());
    }
    PropertyChanged(QStringLiteral("Mask"));
    Relayout();
}

void FormattedTextBox::setMaskType(int32_t value)
{
    setAndRelayout(m_input.MaskType, value, "MaskType");
}

void FormattedTextBox::setDecimals(const QString& value)
{
    const auto asBool = plat::CBool(value);
    const auto asNumber = plat::CDbl(value);
    if (asBool && !*asBool)
        return;
    // The bounds match the rounding. nearbyint takes halves to the even neighbour in the default
    // mode, so -32768.5 becomes -32768 and still fits, while 32767.5 would become 32768 and
    // overflow int16_t. By the same rule 2.5 gives 2 places.
    if (asNumber && *asNumber >= -32768.5 && *asNumber < 32767.5) {
        m_input.Decimals = static_cast<int16_t>(std::nearbyint(*asNumber));
        // In currency format the stored text starts again as zero with the new number of places,
        // without the symbol: a comma and 3 places give 0,000.
        if (m_input.FormatType == 2)
            m_StoredText = zeroAmount(false);
    }
    PropertyChanged(QStringLiteral("Decimals"));
    Relayout();
}

void FormattedTextBox::setDecimalSimbol(const QString& value)
{
    const QString v = value.trimmed();
    // Only a comma or a point is accepted, after trimming; anything else leaves the setting
    // untouched and sends no notification.
    if (v != QLatin1String(",") && v != QLatin1String("."))
        return;
    m_input.DecimalSimbol = v;
    PropertyChanged(QStringLiteral("DecimalSimbol"));
    if (m_input.FormatType == 2)
        m_StoredText = v == QLatin1String(".") ? QStringLiteral("0.00") : QStringLiteral("0,00");
    Relayout();
}

void FormattedTextBox::setCurrencyChar(const QString& value)
{
    const QString c = value.trimmed();
    m_input.CurrencyChar = c;
    // Unlike setDecimals, this keeps the amount: the number is taken from TextCdbl, formatted
    // again and given the new symbol.
    if (m_input.FormatType == 2) {
        QString number = plat::CStr(TextCdbl());
        // With a point as separator, a comma in the number's text is turned into a point before
        // FormatValue receives it.
        if (m_input.DecimalSimbol == QLatin1String("."))
            number.replace(QLatin1Char(','), QLatin1Char('.'));
        m_StoredText = modMain::FormatValue(QVariant(number), m_engine.CurrencyFormatString(), 1, 1);
        // The symbol is put in front after formatting, so FormatValue sees the bare number. An
        // empty symbol adds no leading space.
        if (!c.isEmpty())
            m_StoredText = c + QLatin1Char(' ') + m_StoredText;
    }
    PropertyChanged(QStringLiteral("CurrencyChar"));
    // The stored text may have been rebuilt above, so listeners to Text are told as well.
    PropertyChanged(QStringLiteral("Text"));
    Relayout();
}

void FormattedTextBox::setAllowNegativeNumber(bool value)
{
    setAndNotify(m_input.AllowNegativeNumber, value, "AllowNegativeNumber");
}

void FormattedTextBox::setNumberOnly(bool value)
{
    // Number and currency boxes take digits only.
    m_input.NumberOnly = m_input.FormatType == 1 || m_input.FormatType == 2 ? true : value;
    PropertyChanged(QStringLiteral("NumberOnly"));
}

void FormattedTextBox::setTextCase(int32_t value)
{
    setAndRelayout(m_input.TextCase, value, "TextCase");
}

void FormattedTextBox::setAutoFormatCurrency(bool value)
{
    setAndRelayout(m_input.AutoFormatCurrency, value, "AutoFormatCurrency");
}

void FormattedTextBox::setAutoFormatDate(bool value)
{
    setAndRelayout(m_input.AutoFormatDate, value, "AutoFormatDate");
}

void FormattedTextBox::setAutoSelect(bool value)
{
    setAndRelayout(m_input.AutoSelect, value, "AutoSelect");
}

void FormattedTextBox::setFormatDate(const QString& value)
{
    // A date format belongs to format 0 only; setFormatType clears it when switching to 1 or 2.
    if (m_input.FormatType != 0)
        return;
    m_input.FormatDate = value;
    PropertyChanged(QStringLiteral("FormatDate"));
}

void FormattedTextBox::setMultiline(bool value)
{
    m_input.Multiline = value;
    // Mask and format must be reset here, in the fields, because setMask and setFormatType refuse
    // to act once Multiline is true. Switching Multiline off again does not bring the old mask or
    // format back.
    if (value) {
        m_input.Mask.clear();
        m_input.FormatType = 0;
    }
    PropertyChanged(QStringLiteral("Multiline"));
    Relayout();
}

// ---- Settings of the inner boxes ----

int16_t FormattedTextBox::Alignment() const
{
    return active() ? active()->Alignment() : 0;
}

void FormattedTextBox::setAlignment(int16_t value)
{
    // Written to both boxes, so the setting stays the same when Multiline switches to the other
    // one. Locked, MaxLength, PasswordChar and DataField are handled alike.
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            box->setAlignment(value);
    PropertyChanged(QStringLiteral("Alignment"));
}

int16_t FormattedTextBox::OLEDragMode() const
{
    return active() ? active()->OLEDragMode() : int16_t(0);
}

void FormattedTextBox::setOLEDragMode(int16_t value)
{
    if (active())
        active()->setOLEDragMode(value);
    PropertyChanged(QStringLiteral("OLEDragMode"));
}

int16_t FormattedTextBox::OLEDropMode() const
{
    return active() ? active()->OLEDropMode() : int16_t(0);
}

void FormattedTextBox::setOLEDropMode(int16_t value)
{
    if (active())
        active()->setOLEDropMode(value);
    PropertyChanged(QStringLiteral("OLEDropMode"));
}

bool FormattedTextBox::Locked() const
{
    return active() && active()->Locked();
}

void FormattedTextBox::setLocked(bool value)
{
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            box->setLocked(value);
    PropertyChanged(QStringLiteral("Locked"));
}

int16_t FormattedTextBox::MaxLength() const
{
    // The inner box reports a 32-bit limit; it is capped at 32767 before narrowing so that the
    // result cannot wrap.
    return active() ? static_cast<int16_t>(std::min<int32_t>(active()->MaxLength(), 32767)) : 0;
}

void FormattedTextBox::setMaxLength(int16_t value)
{
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            box->setMaxLength(value);
    PropertyChanged(QStringLiteral("MaxLength"));
}

QString FormattedTextBox::PasswordChar() const
{
    // A null character means no masking and is reported as an empty string.
    return active() && !active()->PasswordChar().isNull() ? QString(active()->PasswordChar()) : QString();
}

void FormattedTextBox::setPasswordChar(const QString& value)
{
    // Only the first character counts, so "*#" masks with *. An empty string passes a null
    // character, which PasswordChar reports back as empty.
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            box->setPasswordChar(value.isEmpty() ? QChar() : value[0]);
    PropertyChanged(QStringLiteral("PasswordChar"));
}

QString FormattedTextBox::DataField() const
{
    return active() ? active()->DataField() : QString();
}

void FormattedTextBox::setDataField(const QString& value)
{
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            box->setDataField(value);
    PropertyChanged(QStringLiteral("Datafield"));
}

// ---- Look ----

void FormattedTextBox::setTheme(int32_t theme)
{
    m_Theme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    ApplyTheme();
}

bool FormattedTextBox::Enabled() const
{
    return UserControl::Enabled();
}

void FormattedTextBox::setEnabled(bool value)
{
    // The base class holds this state, so there is no field here and setAndRelayout cannot be
    // used.
    UserControl::setEnabled(value);
    PropertyChanged(QStringLiteral("Enabled"));
    Relayout();
}

void FormattedTextBox::setFont(const FontRef& font)
{
    // A null font is ignored, so the control keeps the one it has.
    if (!font)
        return;
    UserControl::setFont(font);
    PropertyChanged(QStringLiteral("Font"));
    Relayout();
}

// Unlike setFont, this setter and setFontOver store an empty reference as given.
void FormattedTextBox::setFontDisabled(const FontRef& font) { setAndRelayout(m_FontDisabled, font, "FontDisabled"); }
void FormattedTextBox::setFontOver(const FontRef& font) { setAndRelayout(m_FontOver, font, "FontOver"); }
// The colour setters store the value unchanged, with no check or conversion.
void FormattedTextBox::setBackColor(OleColor c) { setAndRelayout(m_BackColor, c, "BackColor"); }
void FormattedTextBox::setBackColorDisabled(OleColor c) { setAndRelayout(m_BackColorDisabled, c, "BackColorDisabled"); }
void FormattedTextBox::setBackColorOver(OleColor c) { setAndRelayout(m_BackColorOver, c, "BackColorOver"); }
void FormattedTextBox::setForeColor(OleColor c) { setAndRelayout(m_ForeColor, c, "ForeColor"); }
void FormattedTextBox::setForeColorDisabled(OleColor c) { setAndRelayout(m_ForeColorDisabled, c, "ForeColorDisabled"); }
void FormattedTextBox::setForeColorOver(OleColor c) { setAndRelayout(m_ForeColorOver, c, "ForeColorOver"); }
void FormattedTextBox::setBorderColor(OleColor c) { setAndRelayout(m_BorderColor, c, "BorderColor"); }
void FormattedTextBox::setBorderColorDisabled(OleColor c) { setAndRelayout(m_BorderColorDisabled, c, "BorderColorDisabled"); }
void FormattedTextBox::setBorderColorOver(OleColor c) { setAndRelayout(m_BorderColorOver, c, "BorderColorOver"); }
void FormattedTextBox::setRequired(bool value) { setAndRelayout(m_Required, value, "Required"); }
void FormattedTextBox::setRequiredColor(OleColor c) { setAndRelayout(m_RequiredColor, c, "RequiredColor"); }

// ---- Tool tip settings (used at the next CreateToolTip) ----

void FormattedTextBox::toolTipChanged(const char* key)
{
    PropertyChanged(QString::fromLatin1(key));
    // qstrcmp compares the characters, not the pointers. Only the description affects the layout;
    // other keys just notify.
    if (qstrcmp(key, "ToolTipDescription") == 0)
        Relayout();
}

// ---- The host's own values ----

void FormattedTextBox::setTag(int index, const QString& value)
{
    // The index counts from 0 but the property names count from 1, so index 0 announces
    // AditionalTag1. The index is not checked, so the caller must keep it within the array.
    m_AditionalTag[index] = value;
    PropertyChanged(QStringLiteral("AditionalTag%1").arg(index + 1));
}

// The caller supplies both index and property name, and they must belong together, since nothing
// here ties one to the other. The value is stored without surrounding spaces.
void FormattedTextBox::setCoin(int index, const QString& value, const char* name)
{
    m_Coin[index] = value.trimmed();
    PropertyChanged(QString::fromLatin1(name));
}

// ---- Button settings ----

void FormattedTextBox::setButtonEnabled(bool v) { setAndRelayout(m_ButtonEnabled, v, "ButtonEnabled"); }
void FormattedTextBox::setButtonCaption(const QString& v) { setAndRelayout(m_ButtonCaption, v, "ButtonCaption"); }
void FormattedTextBox::setButtonForeColor(OleColor v) { setAndRelayout(m_ButtonForeColor, v, "ButtonForeColor"); }
void FormattedTextBox::setButtonPictureAlignment(int32_t v) { setAndRelayout(m_ButtonPictureAlignment, v, "ButtonPictureAlignment"); }
void FormattedTextBox::setButtonFont(const FontRef& v) { setAndRelayout(m_ButtonFont, v, "ButtonFont"); }
void FormattedTextBox::setButtonPicture(const PictureRef& v) { setAndRelayout(m_ButtonPicture, v, "ButtonPicture"); }
void FormattedTextBox::setButtonPictureOver(const PictureRef& v) { setAndRelayout(m_ButtonPictureOver, v, "ButtonPictureOver"); }
void FormattedTextBox::setButtonPictureSize(int32_t v) { setAndRelayout(m_ButtonPictureSize, v, "ButtonPictureSize"); }
void FormattedTextBox::setButtonPictureSizeX(int32_t v) { setAndRelayout(m_ButtonPictureSizeX, v, "ButtonPictureSizeX"); }
void FormattedTextBox::setButtonPictureSizeY(int32_t v) { setAndRelayout(m_ButtonPictureSizeY, v, "ButtonPictureSizeY"); }
void FormattedTextBox::setButtonGradientColors(int32_t v) { setAndRelayout(m_ButtonGradientColors, v, "ButtonGradientColors"); }
void FormattedTextBox::setButtonHandPointer(bool v) { setAndRelayout(m_ButtonHandPointer, v, "ButtonHandPointer"); }

} // namespace vellumark
