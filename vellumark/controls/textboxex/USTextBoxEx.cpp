// The box's parts, its properties and their setters' effects.

#include "vellumark/controls/textboxex/USTextBoxEx.h"

#include "platform/forms/ControlRegistry.h"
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

const bool registered = ControlRegistry::global().add(QString::fromLatin1(USTextBoxEx::ClassName), [] { return std::make_unique<USTextBoxEx>(); });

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
        c.extender.WriteProperty(QStringLiteral("Visible"), false);
    }
    return c;
}

} // namespace

template <typename T>
void USTextBoxEx::setAndNotify(T& field, const T& value, const char* name)
{
    field = value;
    PropertyChanged(QString::fromLatin1(name));
}

template <typename T>
void USTextBoxEx::setAndRelayout(T& field, const T& value, const char* name)
{
    setAndNotify(field, value, name);
    Relayout();
}

USTextBoxEx::USTextBoxEx() : m_engine(*this)
{
    setScaleMode(ScaleMode::Pixels);
    setAutoRedraw(true);
    m_input.MaskType = static_cast<int32_t>(ENUM_MASK_TYPE::Text_And_Number);
}

USTextBoxEx::~USTextBoxEx()
{
    // The inner boxes go with the control; nothing may format any more.
    m_engine.EngineBusy = -1;
}

void USTextBoxEx::UserControl_Initialize()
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

void USTextBoxEx::connectBox(TextBox* box)
{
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
    const auto forward = [this](plat::forms::Event<int16_t&, int16_t&, float&, float&>& event) {
        return [this, &event](int16_t button, int16_t shift, float x, float y) {
            float px = ScaleX(x, ScaleMode::Twips, ScaleMode::Pixels), py = ScaleY(y, ScaleMode::Twips, ScaleMode::Pixels);
            event.raise(button, shift, px, py);
        };
    };
    box->MouseMove.connect(forward(MouseMove));
    box->MouseDown.connect(forward(MouseDown));
    box->MouseUp.connect(forward(MouseUp));
}

TextBox* USTextBoxEx::active() const
{
    return m_input.Multiline ? m_TextM : m_TextN;
}

TextBox& USTextBoxEx::activeBox()
{
    return *active();
}

// ---- Text and selection ----

QString USTextBoxEx::Text() const
{
    return active() ? active()->Text() : QString();
}

void USTextBoxEx::setText(const QString& value)
{
    if (active())
        m_engine.AssignText(value);
}

int32_t USTextBoxEx::SelStart() const
{
    return active() ? active()->SelStart() : 0;
}

void USTextBoxEx::setSelStart(int32_t value)
{
    if (value < 0 || !active())
        return;
    active()->setSelStart(value);
    PropertyChanged(QStringLiteral("SelStart"));
}

int32_t USTextBoxEx::SelLength() const
{
    return active() ? active()->SelLength() : 0;
}

void USTextBoxEx::setSelLength(int32_t value)
{
    if (value < 0 || !active())
        return;
    active()->setSelLength(value);
    PropertyChanged(QStringLiteral("SelLength"));
}

QString USTextBoxEx::SelText() const
{
    return active() ? active()->SelText() : QString();
}

void USTextBoxEx::setSelText(const QString& value)
{
    if (!active())
        return;
    active()->setSelText(value);
    PropertyChanged(QStringLiteral("SelText"));
}

// ---- Format settings ----

QString USTextBoxEx::zeroAmount(bool withSymbol) const
{
    const QString zero = QStringLiteral("0") + (m_input.DecimalSimbol == QLatin1String(".") ? QLatin1Char('.') : QLatin1Char(','))
        + QString(std::max<int>(0, m_input.Decimals), QLatin1Char('0'));
    return withSymbol && !m_input.CurrencyChar.isEmpty() ? m_input.CurrencyChar + QLatin1Char(' ') + zero : zero;
}

void USTextBoxEx::setFormatType(int32_t value)
{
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
        m_StoredText = zeroAmount(true);
        setSelStart(static_cast<int32_t>(m_StoredText.size()));
        setMaxLength(29);
        break;
    default:
        break;
    }
    PropertyChanged(QStringLiteral("FormatType"));
    Relayout();
}

void USTextBoxEx::setMask(const QString& value)
{
    if (m_input.Multiline || m_input.FormatType != 0)
        return;
    m_input.Mask = value;
    if (!value.isEmpty()) {
        setMaxLength(static_cast<int16_t>(std::min<qsizetype>(value.size(), 32767)));
        if (m_TextN)
            m_TextN->setText(TextInputEngine::BlankMask(value));
    } else {
        setMaxLength(255);
        if (m_TextN)
            m_TextN->setText(QString());
    }
    PropertyChanged(QStringLiteral("Mask"));
    Relayout();
}

void USTextBoxEx::setMaskType(int32_t value)
{
    setAndRelayout(m_input.MaskType, value, "MaskType");
}

void USTextBoxEx::setDecimals(const QString& value)
{
    const auto asBool = plat::CBool(value);
    const auto asNumber = plat::CDbl(value);
    if (asBool && !*asBool)
        return;
    if (asNumber && *asNumber >= -32768.5 && *asNumber < 32767.5) {
        m_input.Decimals = static_cast<int16_t>(std::nearbyint(*asNumber));
        if (m_input.FormatType == 2)
            m_StoredText = zeroAmount(false);
    }
    PropertyChanged(QStringLiteral("Decimals"));
    Relayout();
}

void USTextBoxEx::setDecimalSimbol(const QString& value)
{
    const QString v = value.trimmed();
    if (v != QLatin1String(",") && v != QLatin1String("."))
        return;
    m_input.DecimalSimbol = v;
    PropertyChanged(QStringLiteral("DecimalSimbol"));
    if (m_input.FormatType == 2)
        m_StoredText = v == QLatin1String(".") ? QStringLiteral("0.00") : QStringLiteral("0,00");
    Relayout();
}

void USTextBoxEx::setCurrencyChar(const QString& value)
{
    const QString c = value.trimmed();
    m_input.CurrencyChar = c;
    if (m_input.FormatType == 2) {
        QString number = plat::CStr(TextCdbl());
        if (m_input.DecimalSimbol == QLatin1String("."))
            number.replace(QLatin1Char(','), QLatin1Char('.'));
        m_StoredText = modMain::FormatValue(QVariant(number), m_engine.CurrencyFormatString(), 1, 1);
        if (!c.isEmpty())
            m_StoredText = c + QLatin1Char(' ') + m_StoredText;
    }
    PropertyChanged(QStringLiteral("CurrencyChar"));
    PropertyChanged(QStringLiteral("Text"));
    Relayout();
}

void USTextBoxEx::setAllowNegativeNumber(bool value)
{
    setAndNotify(m_input.AllowNegativeNumber, value, "AllowNegativeNumber");
}

void USTextBoxEx::setNumberOnly(bool value)
{
    // Number and currency boxes take digits only.
    m_input.NumberOnly = m_input.FormatType == 1 || m_input.FormatType == 2 ? true : value;
    PropertyChanged(QStringLiteral("NumberOnly"));
}

void USTextBoxEx::setTextCase(int32_t value)
{
    setAndRelayout(m_input.TextCase, value, "TextCase");
}

void USTextBoxEx::setAutoFormatCurrency(bool value)
{
    setAndRelayout(m_input.AutoFormatCurrency, value, "AutoFormatCurrency");
}

void USTextBoxEx::setAutoFormatDate(bool value)
{
    setAndRelayout(m_input.AutoFormatDate, value, "AutoFormatDate");
}

void USTextBoxEx::setAutoSelect(bool value)
{
    setAndRelayout(m_input.AutoSelect, value, "AutoSelect");
}

void USTextBoxEx::setFormatDate(const QString& value)
{
    if (m_input.FormatType != 0)
        return;
    m_input.FormatDate = value;
    PropertyChanged(QStringLiteral("FormatDate"));
}

void USTextBoxEx::setMultiline(bool value)
{
    m_input.Multiline = value;
    if (value) {
        m_input.Mask.clear();
        m_input.FormatType = 0;
    }
    PropertyChanged(QStringLiteral("Multiline"));
    Relayout();
}

// ---- Settings of the inner boxes ----

int16_t USTextBoxEx::Alignment() const
{
    return active() ? active()->Alignment() : 0;
}

void USTextBoxEx::setAlignment(int16_t value)
{
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            box->setAlignment(value);
    PropertyChanged(QStringLiteral("Alignment"));
}

int16_t USTextBoxEx::OLEDragMode() const
{
    return m_OLEDragMode[m_input.Multiline ? 1 : 0];
}

void USTextBoxEx::setOLEDragMode(int16_t value)
{
    m_OLEDragMode[m_input.Multiline ? 1 : 0] = value;
    PropertyChanged(QStringLiteral("OLEDragMode"));
}

int16_t USTextBoxEx::OLEDropMode() const
{
    return m_OLEDropMode[m_input.Multiline ? 1 : 0];
}

void USTextBoxEx::setOLEDropMode(int16_t value)
{
    m_OLEDropMode[m_input.Multiline ? 1 : 0] = value;
    PropertyChanged(QStringLiteral("OLEDropMode"));
}

bool USTextBoxEx::Locked() const
{
    return active() && active()->Locked();
}

void USTextBoxEx::setLocked(bool value)
{
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            box->setLocked(value);
    PropertyChanged(QStringLiteral("Locked"));
}

int16_t USTextBoxEx::MaxLength() const
{
    return active() ? static_cast<int16_t>(std::min<int32_t>(active()->MaxLength(), 32767)) : 0;
}

void USTextBoxEx::setMaxLength(int16_t value)
{
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            box->setMaxLength(value);
    PropertyChanged(QStringLiteral("MaxLength"));
}

QString USTextBoxEx::PasswordChar() const
{
    return active() && !active()->PasswordChar().isNull() ? QString(active()->PasswordChar()) : QString();
}

void USTextBoxEx::setPasswordChar(const QString& value)
{
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            box->setPasswordChar(value.isEmpty() ? QChar() : value[0]);
    PropertyChanged(QStringLiteral("PasswordChar"));
}

QString USTextBoxEx::DataField() const
{
    return m_DataField;
}

void USTextBoxEx::setDataField(const QString& value)
{
    m_DataField = value;
    PropertyChanged(QStringLiteral("Datafield"));
}

// ---- Look ----

void USTextBoxEx::setTheme(int32_t theme)
{
    m_Theme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    ApplyTheme();
}

bool USTextBoxEx::Enabled() const
{
    return UserControl::Enabled();
}

void USTextBoxEx::setEnabled(bool value)
{
    UserControl::setEnabled(value);
    PropertyChanged(QStringLiteral("Enabled"));
    Relayout();
}

void USTextBoxEx::setFont(const FontRef& font)
{
    if (!font)
        return;
    UserControl::setFont(font);
    PropertyChanged(QStringLiteral("Font"));
    Relayout();
}

void USTextBoxEx::setFontDisabled(const FontRef& font) { setAndRelayout(m_FontDisabled, font, "FontDisabled"); }
void USTextBoxEx::setFontOver(const FontRef& font) { setAndRelayout(m_FontOver, font, "FontOver"); }
void USTextBoxEx::setBackColor(OleColor c) { setAndRelayout(m_BackColor, c, "BackColor"); }
void USTextBoxEx::setBackColorDisabled(OleColor c) { setAndRelayout(m_BackColorDisabled, c, "BackColorDisabled"); }
void USTextBoxEx::setBackColorOver(OleColor c) { setAndRelayout(m_BackColorOver, c, "BackColorOver"); }
void USTextBoxEx::setForeColor(OleColor c) { setAndRelayout(m_ForeColor, c, "ForeColor"); }
void USTextBoxEx::setForeColorDisabled(OleColor c) { setAndRelayout(m_ForeColorDisabled, c, "ForeColorDisabled"); }
void USTextBoxEx::setForeColorOver(OleColor c) { setAndRelayout(m_ForeColorOver, c, "ForeColorOver"); }
void USTextBoxEx::setBorderColor(OleColor c) { setAndRelayout(m_BorderColor, c, "BorderColor"); }
void USTextBoxEx::setBorderColorDisabled(OleColor c) { setAndRelayout(m_BorderColorDisabled, c, "BorderColorDisabled"); }
void USTextBoxEx::setBorderColorOver(OleColor c) { setAndRelayout(m_BorderColorOver, c, "BorderColorOver"); }
void USTextBoxEx::setRequired(bool value) { setAndRelayout(m_Required, value, "Required"); }
void USTextBoxEx::setRequiredColor(OleColor c) { setAndRelayout(m_RequiredColor, c, "RequiredColor"); }

// ---- Tool tip settings (used at the next CreateToolTip) ----

void USTextBoxEx::setToolTipBackColor(OleColor c) { setAndNotify(m_ToolTipBackColor, c, "ToolTipBackColor"); }
void USTextBoxEx::setToolTipForeColor(OleColor c) { setAndNotify(m_ToolTipForeColor, c, "ToolTipForeColor"); }
void USTextBoxEx::setToolTipIcon(int32_t icon) { setAndNotify(m_ToolTipIcon, icon, "ToolTipIcon"); }
void USTextBoxEx::setToolTipCentered(bool value) { setAndNotify(m_ToolTipCentered, value, "ToolTipCentered"); }
void USTextBoxEx::setToolTipVisibleTime(int32_t ms) { setAndNotify(m_ToolTipVisibleTime, ms, "ToolTipVisibleTime"); }
void USTextBoxEx::setToolDelayTime(int32_t ms) { setAndNotify(m_ToolDelayTime, ms, "ToolDelayTime"); }
void USTextBoxEx::setToolTipStyle(int32_t style) { setAndNotify(m_ToolTipStyle, style, "ToolTipStyle"); }
void USTextBoxEx::setToolTipTitle(const QString& title) { setAndNotify(m_ToolTipTitle, title, "ToolTipTitle"); }
void USTextBoxEx::setToolTipDescription(const QString& text) { setAndRelayout(m_ToolTipDescription, text, "ToolTipDescription"); }

// ---- The host's own values ----

void USTextBoxEx::setTag(int index, const QString& value)
{
    m_AditionalTag[index] = value;
    PropertyChanged(QStringLiteral("AditionalTag%1").arg(index + 1));
}

void USTextBoxEx::setCoin(int index, const QString& value, const char* name)
{
    m_Coin[index] = value.trimmed();
    PropertyChanged(QString::fromLatin1(name));
}

// ---- Button settings ----

void USTextBoxEx::setButtonEnabled(bool v) { setAndRelayout(m_ButtonEnabled, v, "ButtonEnabled"); }
void USTextBoxEx::setButtonCaption(const QString& v) { setAndRelayout(m_ButtonCaption, v, "ButtonCaption"); }
void USTextBoxEx::setButtonForeColor(OleColor v) { setAndRelayout(m_ButtonForeColor, v, "ButtonForeColor"); }
void USTextBoxEx::setButtonPictureAlignment(int32_t v) { setAndRelayout(m_ButtonPictureAlignment, v, "ButtonPictureAlignment"); }
void USTextBoxEx::setButtonFont(const FontRef& v) { setAndRelayout(m_ButtonFont, v, "ButtonFont"); }
void USTextBoxEx::setButtonPicture(const PictureRef& v) { setAndRelayout(m_ButtonPicture, v, "ButtonPicture"); }
void USTextBoxEx::setButtonPictureOver(const PictureRef& v) { setAndRelayout(m_ButtonPictureOver, v, "ButtonPictureOver"); }
void USTextBoxEx::setButtonPictureSize(int32_t v) { setAndRelayout(m_ButtonPictureSize, v, "ButtonPictureSize"); }
void USTextBoxEx::setButtonPictureSizeX(int32_t v) { setAndRelayout(m_ButtonPictureSizeX, v, "ButtonPictureSizeX"); }
void USTextBoxEx::setButtonPictureSizeY(int32_t v) { setAndRelayout(m_ButtonPictureSizeY, v, "ButtonPictureSizeY"); }
void USTextBoxEx::setButtonGradientColors(int32_t v) { setAndRelayout(m_ButtonGradientColors, v, "ButtonGradientColors"); }
void USTextBoxEx::setButtonHandPointer(bool v) { setAndRelayout(m_ButtonHandPointer, v, "ButtonHandPointer"); }

} // namespace vellumark
