#pragma once
// What the two formatted text boxes (USTextBox with its inner button,
// USTextBoxEx without) share: a single-line box (TextN) or a multi-line one
// with a vertical bar (TextM), a hidden label (lblT) that measures one line,
// a one-pixel border in the colour of its look, the mark of a required
// field, seven theme presets, a rich tool tip, the readings of the text, its
// files and completion. Typing, changes and focus changes pass through the
// shared input engine (TextInputEngine), which formats masks, numbers,
// currency amounts and dates. Each box adds its class name, its event ids
// and, for USTextBox, the inner button.

#include <memory>
#include <vector>

#include <QStringList>

#include "platform/forms/UserControl.h"
#include "platform/win/Types.h"
#include "vellumark/controls/form/IThemedControl.h"
#include "vellumark/controls/flexgrid/IGridEditor.h"
#include "vellumark/controls/textbox/ITextBox.h"
#include "vellumark/controls/textbox/ITextInputHost.h"
#include "vellumark/controls/textbox/TextInputEngine.h"
#include "vellumark/foundation/ToolTipMembers.h"

namespace plat::forms {
class Label;
class TextBox;
} // namespace plat::forms

namespace plat::data {
class Connection;
}

namespace plat::forms {
class DataObject;
}

namespace vellumark {

class CTooltip;
class cTextEvents;

// The look of a paint: -1 disabled, 1 normal, 2 over (focused).
enum LookState : int16_t { LookDisabled = -1, LookNormal = 1, LookOver = 2 };

class FormattedTextBox : public plat::forms::UserControl,
                         public IThemedControl,
                         public IGridEditor,
                         public ITextBox,
                         public ToolTipMembers<FormattedTextBox>,
                         private ITextInputHost {
public:
    using OleColor = plat::forms::OleColor;
    using FontRef = plat::forms::FontRef;
    using PictureRef = plat::forms::PictureRef;

    ~FormattedTextBox() override;

    // What tells the two boxes apart besides their events.
    struct Traits {
        // USTextBox: the inner button Botao and its ButtonVisible key.
        bool innerButton = false;
        // The selection setters reach both inner boxes, not only the active one.
        bool selectionInBothBoxes = false;
        // New-instance value and saved default of ButtonGradientColors.
        int32_t buttonGradientColors = 1;
    };

    // ---- Text ----
    QString Text() const override;
    void setText(const QString& value) override;
    double Value() const { return m_engine.Value(); }
    int32_t SelStart() const override;
    void setSelStart(int32_t value) override;
    int32_t SelLength() const override;
    void setSelLength(int32_t value) override;
    QString SelText() const override;
    void setSelText(const QString& value);
    void ClearControl() { m_engine.ClearControl(); }

    // ---- Format ----
    int32_t FormatType() const { return m_input.FormatType; }
    void setFormatType(int32_t value);
    QString Mask() const { return m_input.Mask; }
    void setMask(const QString& value);
    int32_t MaskType() const { return m_input.MaskType; }
    void setMaskType(int32_t value);
    QString Decimals() const { return QString::number(m_input.Decimals); }
    void setDecimals(const QString& value);
    QString DecimalSimbol() const { return m_input.DecimalSimbol; }
    void setDecimalSimbol(const QString& value);
    QString CurrencyChar() const { return m_input.CurrencyChar; }
    void setCurrencyChar(const QString& value);
    bool AllowNegativeNumber() const { return m_input.AllowNegativeNumber; }
    void setAllowNegativeNumber(bool value);
    bool NumberOnly() const { return m_input.NumberOnly; }
    void setNumberOnly(bool value);
    int32_t TextCase() const { return m_input.TextCase; }
    void setTextCase(int32_t value);
    bool AutoFormatCurrency() const { return m_input.AutoFormatCurrency; }
    void setAutoFormatCurrency(bool value);
    bool AutoFormatDate() const { return m_input.AutoFormatDate; }
    void setAutoFormatDate(bool value);
    bool AutoSelect() const { return m_input.AutoSelect; }
    void setAutoSelect(bool value);
    QString FormatDate() const { return m_input.FormatDate; }
    void setFormatDate(const QString& value);
    bool Multiline() const override { return m_input.Multiline; }
    void setMultiline(bool value) override;

    // ---- Inner boxes ----
    int16_t Alignment() const;
    void setAlignment(int16_t value);
    int16_t OLEDragMode() const;
    void setOLEDragMode(int16_t value);
    int16_t OLEDropMode() const;
    void setOLEDropMode(int16_t value);
    bool Locked() const override;
    void setLocked(bool value);
    int16_t MaxLength() const override;
    void setMaxLength(int16_t value) override;
    QString PasswordChar() const;
    void setPasswordChar(const QString& value);
    QString DataField() const;
    void setDataField(const QString& value);

    // ---- Look ----
    int32_t Theme() const override { return m_Theme; }
    void setTheme(int32_t theme) override;
    bool Enabled() const;
    void setEnabled(bool value) override;
    const FontRef& Font() const { return UserControl::Font(); }
    void setFont(const FontRef& font);
    const FontRef& FontDisabled() const { return m_FontDisabled; }
    void setFontDisabled(const FontRef& font);
    const FontRef& FontOver() const { return m_FontOver; }
    void setFontOver(const FontRef& font);
    OleColor BackColor() const { return m_BackColor; }
    void setBackColor(OleColor c) override;
    OleColor BackColorDisabled() const { return m_BackColorDisabled; }
    void setBackColorDisabled(OleColor c);
    OleColor BackColorOver() const { return m_BackColorOver; }
    void setBackColorOver(OleColor c);
    OleColor ForeColor() const { return m_ForeColor; }
    void setForeColor(OleColor c) override;
    OleColor ForeColorDisabled() const { return m_ForeColorDisabled; }
    void setForeColorDisabled(OleColor c);
    OleColor ForeColorOver() const { return m_ForeColorOver; }
    void setForeColorOver(OleColor c);
    OleColor BorderColor() const { return m_BorderColor; }
    void setBorderColor(OleColor c);
    OleColor BorderColorDisabled() const { return m_BorderColorDisabled; }
    void setBorderColorDisabled(OleColor c);
    OleColor BorderColorOver() const { return m_BorderColorOver; }
    void setBorderColorOver(OleColor c);
    bool Required() const { return m_Required; }
    void setRequired(bool value);
    OleColor RequiredColor() const { return m_RequiredColor; }
    void setRequiredColor(OleColor c);

    // ---- Tool tip (its settings: ToolTipMembers) ----
    void CreateToolTip();
    void DestroyToolTip();
    CTooltip* tooltip() const { return m_tip.get(); }
    // The box's hWnd: the active inner box's window (the control's own
    // window stays hWnd(), as for every control).
    plat::HWND hWndTextBox() const;

    // ---- Host's own values ----
    QString AditionalTag1() const { return m_AditionalTag[0]; }
    void setAditionalTag1(const QString& v) { setTag(0, v); }
    QString AditionalTag2() const { return m_AditionalTag[1]; }
    void setAditionalTag2(const QString& v) { setTag(1, v); }
    QString AditionalTag3() const { return m_AditionalTag[2]; }
    void setAditionalTag3(const QString& v) { setTag(2, v); }
    QString AditionalTag4() const { return m_AditionalTag[3]; }
    void setAditionalTag4(const QString& v) { setTag(3, v); }
    QString CoinIntSingularText() const { return m_Coin[0]; }
    void setCoinIntSingularText(const QString& v) { setCoin(0, v, "CoinIntSingularText"); }
    QString CoinIntPluralText() const { return m_Coin[1]; }
    void setCoinIntPluralText(const QString& v) { setCoin(1, v, "CoinIntPluralText"); }
    QString CoinDecSingularText() const { return m_Coin[2]; }
    void setCoinDecSingularText(const QString& v) { setCoin(2, v, "CoinDecSingularText"); }
    QString CoinDecPluralText() const { return m_Coin[3]; }
    void setCoinDecPluralText(const QString& v) { setCoin(3, v, "CoinDecPluralText"); }

    // ---- Button settings: kept and saved, never drawn (the box has no button) ----
    bool ButtonEnabled() const { return m_ButtonEnabled; }
    void setButtonEnabled(bool v);
    QString ButtonCaption() const { return m_ButtonCaption; }
    void setButtonCaption(const QString& v);
    OleColor ButtonForeColor() const { return m_ButtonForeColor; }
    void setButtonForeColor(OleColor v);
    int32_t ButtonPictureAlignment() const { return m_ButtonPictureAlignment; }
    void setButtonPictureAlignment(int32_t v);
    const FontRef& ButtonFont() const { return m_ButtonFont; }
    void setButtonFont(const FontRef& v);
    const PictureRef& ButtonPicture() const { return m_ButtonPicture; }
    void setButtonPicture(const PictureRef& v);
    const PictureRef& ButtonPictureOver() const { return m_ButtonPictureOver; }
    void setButtonPictureOver(const PictureRef& v);
    int32_t ButtonPictureSize() const { return m_ButtonPictureSize; }
    void setButtonPictureSize(int32_t v);
    int32_t ButtonPictureSizeX() const { return m_ButtonPictureSizeX; }
    void setButtonPictureSizeX(int32_t v);
    int32_t ButtonPictureSizeY() const { return m_ButtonPictureSizeY; }
    void setButtonPictureSizeY(int32_t v);
    int32_t ButtonGradientColors() const { return m_ButtonGradientColors; }
    void setButtonGradientColors(int32_t v);
    bool ButtonHandPointer() const { return m_ButtonHandPointer; }
    void setButtonHandPointer(bool v);

    // ---- Readings of the active box's text ----
    double TextCdbl() const;
    QString TextTrim() const;
    int32_t TextLen() const;
    int32_t TextLenEx() const;
    QString TextUCase() const;
    QString TextLCase() const;
    QStringList TextSplit(const QString& Delimiter) const;
    QString TextField(int16_t Column, const QString& Delimiter) const;
    QString TextNoMask(bool ShowNullMask = false) const override;
    QString TextDate(const QString& Formater = QStringLiteral("yyyy-mm-dd")) const;
    bool IsValidEmail() const;
    bool IsValidDate(int32_t Formater = 1) const;
    QString NumberUncoded() const;
    int32_t NumbersOf() const;
    QString ReturnNumbersOnly() const;
    int32_t LinesOf() const;

    // ---- Files and completion ----
    bool AppendTextFile(const QString& FileName);
    bool SaveTextFile(const QString& FileName);
    bool LoadTextFile(const QString& FileName);
    void InitializeAutoComplete(plat::data::Connection* CurrentDb, const QString& TableName, const QString& FieldName);
    void FinalizeAutoComplete();
    // The shell's completion on the active box (ENUM_AUTOCOMPLETEFLAGS);
    // the other box does not get it.
    void AutoCompleteEx(uint32_t Flags);

    // ---- Events (each box numbers them its own way) ----
    plat::forms::Event<> Change;
    plat::forms::Event<> Click;
    plat::forms::Event<> DblClick;
    plat::forms::Event<int16_t&, int16_t&> KeyUp;
    plat::forms::Event<int16_t&, int16_t&> KeyDown;
    plat::forms::Event<int16_t&> KeyPress;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    // The focus came into the box from outside, or left it and its inner
    // parts (a move between those is neither).
    plat::forms::Event<> GotFocus;
    plat::forms::Event<> LostFocus;
    // Drag and drop of text through the inner boxes.
    plat::forms::Event<int32_t&> OLECompleteDrag;
    plat::forms::Event<plat::forms::DataObject&, int32_t&, int16_t&, int16_t&, float&, float&> OLEDragDrop;
    plat::forms::Event<plat::forms::DataObject&, int32_t&, int16_t&, int16_t&, float&, float&, int16_t&> OLEDragOver;
    plat::forms::Event<int32_t&, bool&> OLEGiveFeedback;
    plat::forms::Event<plat::forms::DataObject&, int16_t&> OLESetData;
    plat::forms::Event<plat::forms::DataObject&, int32_t&> OLEStartDrag;

    // For tests and the layout: the inner parts and the text last accepted.
    plat::forms::TextBox* TextN() const { return m_TextN; }
    plat::forms::TextBox* TextM() const { return m_TextM; }
    QString StoredText() const override { return m_StoredText; }
    int32_t StoredValue() const { return m_StoredValue; }
    const TextInputEngine& engine() const { return m_engine; }

protected:
    explicit FormattedTextBox(const Traits& traits);

    // The inner button's part of the layout (USTextBox): hands it its
    // settings and places it; returns the width it takes with its gap at
    // the right, 0 when there is none.
    virtual int ConfigureButton() { return 0; }
    bool ButtonShown() const { return m_traits.innerButton && m_ButtonVisible; }
    bool ButtonVisibleSetting() const { return m_ButtonVisible; }
    void storeButtonVisible(bool value) { m_ButtonVisible = value; }
    void relayout() { Relayout(); }
    const TextInputSettings& settings() const { return m_input; }

    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Terminate() override;
    // The focus given to the box itself (a form's first control, a grid that
    // edits with it) goes on to its text box, where the keys are typed.
    void UserControl_GotFocus() override;
    void UserControl_EnterFocus() override { GotFocus.raise(); }
    void UserControl_ExitFocus() override { LostFocus.raise(); }

private:
    // The engine's view of the box.
    const TextInputSettings& inputSettings() const override { return m_input; }
    plat::forms::TextBox& activeBox() override;
    void setStoredText(const QString& text) override { m_StoredText = text; }
    void PaintState(int16_t state) override;
    void Relayout() override;
    cTextEvents* autoComplete() override { return m_completion.get(); }
    void raiseKeyDown(int16_t& keyCode, int16_t& shift) override { KeyDown.raise(keyCode, shift); }
    void raiseKeyPress(int16_t& keyAscii) override { KeyPress.raise(keyAscii); }
    void raiseChange() override { Change.raise(); }
    void propertyChanged(const QString& name) override { PropertyChanged(name); }
    // The tip is built at the next CreateToolTip; the description is also
    // the inner boxes' standard tip, set by the layout.
    friend class ToolTipMembers<FormattedTextBox>;
    void toolTipChanged(const char* key);

    plat::forms::TextBox* active() const;
    // The boxes the selection setters reach.
    std::vector<plat::forms::TextBox*> selectionBoxes() const;
    void connectBox(plat::forms::TextBox* box);
    void ApplyTheme();
    void PaintState(LookState& state);
    // Stores a value and notifies; the second also relays out.
    template <typename T>
    void setAndNotify(T& field, const T& value, const char* name);
    template <typename T>
    void setAndRelayout(T& field, const T& value, const char* name);
    void setTag(int index, const QString& value);
    void setCoin(int index, const QString& value, const char* name);
    QString zeroAmount(bool withSymbol) const;
    // The window's own text (the active box's) as the engine reads it.
    QString boxText() const;

    const Traits m_traits;
    bool m_ButtonVisible = false;
    TextInputSettings m_input;
    TextInputEngine m_engine;
    std::unique_ptr<CTooltip> m_tip;
    std::unique_ptr<cTextEvents> m_completion;
    plat::forms::TextBox* m_TextN = nullptr;
    plat::forms::TextBox* m_TextM = nullptr;
    plat::forms::Label* m_lblT = nullptr;

    int32_t m_Theme = 2;
    OleColor m_BackColor = 0xFFFFFF;
    OleColor m_BackColorDisabled = 0xFFFFFF;
    OleColor m_BackColorOver = 0xFCFCFC;
    OleColor m_BorderColor = 0xDBC9BA;
    OleColor m_BorderColorDisabled = 0xD9D9D9;
    OleColor m_BorderColorOver = 0xEAB47E;
    OleColor m_ForeColor = 0;
    OleColor m_ForeColorDisabled = 0x80000011u;
    OleColor m_ForeColorOver = 0;
    FontRef m_FontDisabled;
    FontRef m_FontOver;
    bool m_Required = false;
    OleColor m_RequiredColor = 0x0061FF;
    QString m_StoredText;
    int32_t m_StoredValue = 0;
    QString m_AditionalTag[4];
    QString m_Coin[4] = {QStringLiteral("real"), QStringLiteral("reais"), QStringLiteral("centavo"), QStringLiteral("centavos")};
    bool m_ButtonEnabled = true;
    QString m_ButtonCaption = QStringLiteral("...");
    OleColor m_ButtonForeColor = 0xB75F31;
    int32_t m_ButtonPictureAlignment = 0;
    FontRef m_ButtonFont;
    PictureRef m_ButtonPicture;
    PictureRef m_ButtonPictureOver;
    int32_t m_ButtonPictureSize = 1;
    int32_t m_ButtonPictureSizeX = 16;
    int32_t m_ButtonPictureSizeY = 16;
    int32_t m_ButtonGradientColors = 1;
    bool m_ButtonHandPointer = true;
    bool m_UserMode = false;
};

} // namespace vellumark
