// The box's new-control defaults, its saved keys and its end.

#include "platform/forms/StdFont.h"
#include "platform/forms/TextBox.h"
#include "vellumark/controls/textbox/FormattedTextBox.h"
#include "vellumark/dialogs/CTooltip.h"
#include "vellumark/foundation/cTextEvents.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Gives the container's font, or a newly created one when the container offers none, so callers
// need no null check. Reading and writing both use it as the default of the font keys.
FontRef ambientFontOf(const UserControl& control)
{
    const FontRef font = control.Ambient().Font;
    return font ? font : StdFont::create();
}

} // namespace

// Gives a new control its starting values, where UserControl_ReadProperties restores a saved one.
// Fields are assigned directly, not through their setters, so nothing here notifies or lays out;
// the inner boxes receive only the font.
void FormattedTextBox::UserControl_InitProperties()
{
    m_input = TextInputSettings();
    // Must follow the reset above, which would overwrite it. The value matches the default used
    // for the MaskType key.
    m_input.MaskType = 2;
    resetToolTipMembers();
    // These colours equal row 2 of the theme table, the preset m_Theme is set to at the end, so
    // ApplyTheme is not needed. Change the row and these lines together, along with the defaults
    // of the saved keys.
    m_BackColor = 0xFFFFFF;
    m_BackColorDisabled = 0xFFFFFF;
    m_BackColorOver = 0xFCFCFC;
    m_BorderColor = 0xDBC9BA;
    m_BorderColorDisabled = 0xD9D9D9;
    m_BorderColorOver = 0xEAB47E;
    m_ForeColor = 0;
    m_ForeColorDisabled = 0x80000011u;
    m_ForeColorOver = 0;
    m_Required = false;
    m_RequiredColor = 0x0061FF;
    m_StoredText.clear();
    m_StoredValue = 0;
    for (QString& tag : m_AditionalTag)
        tag.clear();
    // The order is fixed by the index each property uses: whole part singular, whole part plural,
    // decimal part singular, decimal part plural.
    m_Coin[0] = QStringLiteral("real");
    m_Coin[1] = QStringLiteral("reais");
    m_Coin[2] = QStringLiteral("centavo");
    m_Coin[3] = QStringLiteral("centavos");
    m_ButtonEnabled = true;
    m_ButtonCaption = QStringLiteral("...");
    m_ButtonForeColor = 0xB75F31;
    m_ButtonPictureAlignment = 0;
    m_ButtonPicture = m_ButtonPictureOver = nullptr;
    // A new control starts at 1, while the saved key defaults to 0 in both reading and writing. A
    // missing key therefore means 0, not this value.
    m_ButtonPictureSize = 1;
    m_ButtonPictureSizeX = m_ButtonPictureSizeY = 16;
    // This default differs by box class, so it comes from the traits; the saved key uses the same
    // source.
    m_ButtonGradientColors = m_traits.buttonGradientColors;
    m_ButtonVisible = false;
    m_ButtonHandPointer = true;
    const FontRef ambient = ambientFontOf(*this);
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            box->setFont(ambient);
    UserControl::setFont(ambient);
    m_FontDisabled = m_FontOver = m_ButtonFont = ambient;
    m_Theme = 2;
}

// Settings that live in the inner boxes go to both of them, because either may turn out to be the
// active one: Multiline is read only later. The others go straight into fields, past the setters,
// and a single Relayout at the end applies them all.
void FormattedTextBox::UserControl_ReadProperties(const PropertyBag& bag)
{
    m_UserMode = Ambient().UserMode;
    const auto toBoxes = [this](auto&& apply) {
        for (TextBox* box : {m_TextN, m_TextM})
            if (box)
                apply(*box);
    };
    // Scratch values shared by the reads below; each is used only when its ReadProperty call
    // returns true.
    bool flag = false;
    int16_t small = 0;
    int32_t number = 0;
    QString text;
    OleColor colour = 0;

    if (bag.ReadProperty(QStringLiteral("Locked"), flag, false))
        toBoxes([&](TextBox& b) { b.setLocked(flag); });
    if (bag.ReadProperty(QStringLiteral("OLEDragMode"), small, int16_t(0)))
        toBoxes([&](TextBox& b) { b.setOLEDragMode(small); });
    if (bag.ReadProperty(QStringLiteral("OLEDropMode"), small, int16_t(0)))
        toBoxes([&](TextBox& b) { b.setOLEDropMode(small); });
    bag.ReadProperty(QStringLiteral("AllowNegativeNumber"), m_input.AllowNegativeNumber, true);
    // Only the index is restored. Calling ApplyTheme here would replace colours the user had
    // changed after choosing the preset.
    bag.ReadProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    readToolTipMembers(bag);
    if (bag.ReadProperty(QStringLiteral("Alignment"), small, int16_t(0)))
        toBoxes([&](TextBox& b) { b.setAlignment(small); });
    bag.ReadProperty(QStringLiteral("AutoFormatCurrency"), m_input.AutoFormatCurrency, false);
    bag.ReadProperty(QStringLiteral("AutoFormatDate"), m_input.AutoFormatDate, true);
    bag.ReadProperty(QStringLiteral("AutoSelect"), m_input.AutoSelect, true);
    // The field is needed besides the boxes: PaintState colours the active box from m_BackColor at
    // the closing Relayout. ForeColor below works the same way.
    if (bag.ReadProperty(QStringLiteral("BackColor"), colour, OleColor(0xFFFFFF))) {
        toBoxes([&](TextBox& b) { b.setBackColor(colour); });
        m_BackColor = colour;
    }
    bag.ReadProperty(QStringLiteral("BackColorDisabled"), m_BackColorDisabled, OleColor(0xFFFFFF));
    bag.ReadProperty(QStringLiteral("BackColorOver"), m_BackColorOver, OleColor(0xFCFCFC));
    bag.ReadProperty(QStringLiteral("BorderColor"), m_BorderColor, OleColor(0xDBC9BA));
    bag.ReadProperty(QStringLiteral("BorderColorDisabled"), m_BorderColorDisabled, OleColor(0xD9D9D9));
    bag.ReadProperty(QStringLiteral("BorderColorOver"), m_BorderColorOver, OleColor(0xEAB47E));
    if (bag.ReadProperty(QStringLiteral("DataField"), text, QString()))
        toBoxes([&](TextBox& b) { b.setDataField(text); });
    bag.ReadProperty(QStringLiteral("Decimals"), m_input.Decimals, int16_t(2));
    bag.ReadProperty(QStringLiteral("DecimalSimbol"), m_input.DecimalSimbol, QStringLiteral(","));
    // The base class holds this flag, and PaintState asks it there to choose the disabled look.
    if (bag.ReadProperty(QStringLiteral("Enabled"), flag, true))
        UserControl::setEnabled(flag);
    const FontRef ambient = ambientFontOf(*this);
    // A null font leaves the present one in place. The two look fonts below may end up null;
    // PaintState then skips setting the font.
    if (FontRef font = bag.readFont(QStringLiteral("Font"), ambient)) {
        toBoxes([&](TextBox& b) { b.setFont(font); });
        UserControl::setFont(font);
    }
    m_FontDisabled = bag.readFont(QStringLiteral("FontDisabled"), ambient);
    m_FontOver = bag.readFont(QStringLiteral("FontOver"), ambient);
    if (bag.ReadProperty(QStringLiteral("ForeColor"), colour, OleColor(0))) {
        toBoxes([&](TextBox& b) { b.setForeColor(colour); });
        m_ForeColor = colour;
    }
    bag.ReadProperty(QStringLiteral("ForeColorDisabled"), m_ForeColorDisabled, OleColor(0x80000011u));
    bag.ReadProperty(QStringLiteral("ForeColorOver"), m_ForeColorOver, OleColor(0));
    bag.ReadProperty(QStringLiteral("FormatType"), m_input.FormatType, int32_t(0));
    bag.ReadProperty(QStringLiteral("FormatDate"), m_input.FormatDate, QString());
    bag.ReadProperty(QStringLiteral("Mask"), m_input.Mask, QString());
    bag.ReadProperty(QStringLiteral("MaskType"), m_input.MaskType, int32_t(2));
    if (bag.ReadProperty(QStringLiteral("MaxLength"), number, int32_t(255)))
        toBoxes([&](TextBox& b) { b.setMaxLength(number); });
    bag.ReadProperty(QStringLiteral("Multiline"), m_input.Multiline, false);
    // Only the first character counts, so "*#" gives '*'. Empty text gives a null QChar, which
    // UserControl_WriteProperties takes to mean that the box is no password box.
    if (bag.ReadProperty(QStringLiteral("PasswordChar"), text, QString()))
        toBoxes([&](TextBox& b) { b.setPasswordChar(text.isEmpty() ? QChar() : text[0]); });
    bag.ReadProperty(QStringLiteral("Required"), m_Required, false);
    bag.ReadProperty(QStringLiteral("RequiredColor"), m_RequiredColor, OleColor(0x0061FF));
    if (bag.ReadProperty(QStringLiteral("SelLength"), number, int32_t(0)))
        toBoxes([&](TextBox& b) { b.setSelLength(number); });
    if (bag.ReadProperty(QStringLiteral("SelStart"), number, int32_t(0)))
        toBoxes([&](TextBox& b) { b.setSelStart(number); });
    if (bag.ReadProperty(QStringLiteral("SelText"), text, QString()))
        toBoxes([&](TextBox& b) { b.setSelText(text); });
    // Has to come after SelText, since setText replaces the whole content, including anything the
    // selection put in.
    if (bag.ReadProperty(QStringLiteral("Text"), text, QString())) {
        toBoxes([&](TextBox& b) { b.setText(text); });
        // Relayout writes m_StoredText back into the active box, so without this line the text
        // just loaded would be replaced by the earlier stored one.
        m_StoredText = text;
    }
    bag.ReadProperty(QStringLiteral("TextCase"), m_input.TextCase, int32_t(0));
    // This is the stored integer behind StoredValue(), not the number the engine works out for
    // Value().
    bag.ReadProperty(QStringLiteral("Value"), m_StoredValue, int32_t(0));
    // Index 0 is saved as AditionalTag1 and index 3 as AditionalTag4; the writing loop builds the
    // same keys.
    for (int i = 0; i < 4; ++i)
        bag.ReadProperty(QStringLiteral("AditionalTag%1").arg(i + 1), m_AditionalTag[i], QString());
    bag.ReadProperty(QStringLiteral("CoinIntSingularText"), m_Coin[0], QStringLiteral("real"));
    bag.ReadProperty(QStringLiteral("CoinIntPluralText"), m_Coin[1], QStringLiteral("reais"));
    bag.ReadProperty(QStringLiteral("CoinDecSingularText"), m_Coin[2], QStringLiteral("centavo"));
    bag.ReadProperty(QStringLiteral("CoinDecPluralText"), m_Coin[3], QStringLiteral("centavos"));
    bag.ReadProperty(QStringLiteral("NumberOnly"), m_input.NumberOnly, false);
    bag.ReadProperty(QStringLiteral("CurrencyChar"), m_input.CurrencyChar, QStringLiteral("R$"));
    // Only the box with an inner button has this key, and the writing side tests the same trait.
    // The remaining button keys are read for both box classes.
    if (m_traits.innerButton)
        bag.ReadProperty(QStringLiteral("ButtonVisible"), m_ButtonVisible, false);
    bag.ReadProperty(QStringLiteral("ButtonEnabled"), m_ButtonEnabled, true);
    bag.ReadProperty(QStringLiteral("ButtonCaption"), m_ButtonCaption, QStringLiteral("..."));
    bag.ReadProperty(QStringLiteral("ButtonForeColor"), m_ButtonForeColor, OleColor(0xB75F31));
    bag.ReadProperty(QStringLiteral("ButtonPictureAlignment"), m_ButtonPictureAlignment, int32_t(0));
    m_ButtonFont = bag.readFont(QStringLiteral("ButtonFont"), ambient);
    m_ButtonPicture = bag.readPicture(QStringLiteral("ButtonPicture"));
    m_ButtonPictureOver = bag.readPicture(QStringLiteral("ButtonPictureOver"));
    bag.ReadProperty(QStringLiteral("ButtonPictureSize"), m_ButtonPictureSize, int32_t(0));
    bag.ReadProperty(QStringLiteral("ButtonPictureSizeX"), m_ButtonPictureSizeX, int32_t(16));
    bag.ReadProperty(QStringLiteral("ButtonPictureSizeY"), m_ButtonPictureSizeY, int32_t(16));
    bag.ReadProperty(QStringLiteral("ButtonGradientColors"), m_ButtonGradientColors, m_traits.buttonGradientColors);
    bag.ReadProperty(QStringLiteral("ButtonHandPointer"), m_ButtonHandPointer, true);
    // Comes last because it depends on much of what was read: Multiline picks the box, Required
    // sets the left margin, and the fonts, stored text and button visibility shape the rest.
    Relayout();
}

// Each key and default here pairs with one in UserControl_ReadProperties. A default changed on one
// side only gives a missing key another meaning, so saved forms would load differently.
void FormattedTextBox::UserControl_WriteProperties(PropertyBag& bag) const
{
    const TextBox* box = active();
    // These settings are kept in the inner boxes, so the active one speaks for both. With no
    // active box their keys are not written at all.
    if (box) {
        bag.WriteProperty(QStringLiteral("Locked"), box->Locked(), false);
        bag.WriteProperty(QStringLiteral("OLEDragMode"), OLEDragMode(), int16_t(0));
        bag.WriteProperty(QStringLiteral("OLEDropMode"), OLEDropMode(), int16_t(0));
        bag.WriteProperty(QStringLiteral("MaxLength"), box->MaxLength(), int32_t(255));
        // A password box keeps its text to itself.
        const bool secret = !box->PasswordChar().isNull();
        bag.WriteProperty(QStringLiteral("SelLength"), box->SelLength(), int32_t(0));
        bag.WriteProperty(QStringLiteral("SelStart"), box->SelStart(), int32_t(0));
        bag.WriteProperty(QStringLiteral("SelText"), secret ? QString() : box->SelText(), QString());
        // With '*' as the password character, a box holding "abc" is saved as an empty string and
        // comes back empty on loading.
        bag.WriteProperty(QStringLiteral("Text"), secret ? QString() : box->Text(), QString());
        bag.WriteProperty(QStringLiteral("Alignment"), box->Alignment(), int16_t(0));
        bag.WriteProperty(QStringLiteral("DataField"), box->DataField(), QString());
        bag.WriteProperty(QStringLiteral("PasswordChar"), PasswordChar(), QString());
    }
    const FontRef ambient = ambientFontOf(*this);
    bag.WriteProperty(QStringLiteral("AllowNegativeNumber"), m_input.AllowNegativeNumber, true);
    bag.WriteProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    writeToolTipMembers(bag, true);
    bag.WriteProperty(QStringLiteral("AutoFormatCurrency"), m_input.AutoFormatCurrency, false);
    bag.WriteProperty(QStringLiteral("AutoFormatDate"), m_input.AutoFormatDate, true);
    bag.WriteProperty(QStringLiteral("AutoSelect"), m_input.AutoSelect, true);
    // Taken from the field, not from the inner box, whose colour follows the look being painted.
    // With the default colours a focused box shows 0xFCFCFC while 0xFFFFFF is what must be saved.
    bag.WriteProperty(QStringLiteral("BackColor"), m_BackColor, OleColor(0xFFFFFF));
    bag.WriteProperty(QStringLiteral("BackColorDisabled"), m_BackColorDisabled, OleColor(0xFFFFFF));
    bag.WriteProperty(QStringLiteral("BackColorOver"), m_BackColorOver, OleColor(0xFCFCFC));
    bag.WriteProperty(QStringLiteral("BorderColor"), m_BorderColor, OleColor(0xDBC9BA));
    bag.WriteProperty(QStringLiteral("BorderColorDisabled"), m_BorderColorDisabled, OleColor(0xD9D9D9));
    bag.WriteProperty(QStringLiteral("BorderColorOver"), m_BorderColorOver, OleColor(0xEAB47E));
    bag.WriteProperty(QStringLiteral("Decimals"), m_input.Decimals, int16_t(2));
    bag.WriteProperty(QStringLiteral("DecimalSimbol"), m_input.DecimalSimbol, QStringLiteral(","));
    bag.WriteProperty(QStringLiteral("Enabled"), UserControl::Enabled(), true);
    // Read from the control for the same reason: PaintState may have given the inner box the
    // disabled or focused font.
    bag.WriteProperty(QStringLiteral("Font"), UserControl::Font(), ambient);
    bag.WriteProperty(QStringLiteral("FontDisabled"), m_FontDisabled, ambient);
    bag.WriteProperty(QStringLiteral("FontOver"), m_FontOver, ambient);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_ForeColor, OleColor(0));
    bag.WriteProperty(QStringLiteral("ForeColorDisabled"), m_ForeColorDisabled, OleColor(0x80000011u));
    bag.WriteProperty(QStringLiteral("ForeColorOver"), m_ForeColorOver, OleColor(0));
    bag.WriteProperty(QStringLiteral("FormatType"), m_input.FormatType, int32_t(0));
    bag.WriteProperty(QStringLiteral("FormatDate"), m_input.FormatDate, QString());
    bag.WriteProperty(QStringLiteral("Mask"), m_input.Mask, QString());
    bag.WriteProperty(QStringLiteral("MaskType"), m_input.MaskType, int32_t(2));
    // Decides on loading which inner box Relayout shows and fills.
    bag.WriteProperty(QStringLiteral("Multiline"), m_input.Multiline, false);
    bag.WriteProperty(QStringLiteral("Required"), m_Required, false);
    bag.WriteProperty(QStringLiteral("RequiredColor"), m_RequiredColor, OleColor(0x0061FF));
    bag.WriteProperty(QStringLiteral("TextCase"), m_input.TextCase, int32_t(0));
    bag.WriteProperty(QStringLiteral("Value"), m_StoredValue, int32_t(0));
    for (int i = 0; i < 4; ++i)
        bag.WriteProperty(QStringLiteral("AditionalTag%1").arg(i + 1), m_AditionalTag[i], QString());
    bag.WriteProperty(QStringLiteral("CoinIntSingularText"), m_Coin[0], QStringLiteral("real"));
    bag.WriteProperty(QStringLiteral("CoinIntPluralText"), m_Coin[1], QStringLiteral("reais"));
    bag.WriteProperty(QStringLiteral("CoinDecSingularText"), m_Coin[2], QStringLiteral("centavo"));
    bag.WriteProperty(QStringLiteral("CoinDecPluralText"), m_Coin[3], QStringLiteral("centavos"));
    bag.WriteProperty(QStringLiteral("NumberOnly"), m_input.NumberOnly, false);
    bag.WriteProperty(QStringLiteral("CurrencyChar"), m_input.CurrencyChar, QStringLiteral("R$"));
    // Same condition as on reading, so a box without an inner button leaves no such key behind.
    if (m_traits.innerButton)
        bag.WriteProperty(QStringLiteral("ButtonVisible"), m_ButtonVisible, false);
    bag.WriteProperty(QStringLiteral("ButtonEnabled"), m_ButtonEnabled, true);
    bag.WriteProperty(QStringLiteral("ButtonCaption"), m_ButtonCaption, QStringLiteral("..."));
    bag.WriteProperty(QStringLiteral("ButtonForeColor"), m_ButtonForeColor, OleColor(0xB75F31));
    bag.WriteProperty(QStringLiteral("ButtonPictureAlignment"), m_ButtonPictureAlignment, int32_t(0));
    bag.WriteProperty(QStringLiteral("ButtonFont"), m_ButtonFont, ambient);
    // An empty reference is the default, so having no picture counts as the unchanged state.
    bag.WriteProperty(QStringLiteral("ButtonPicture"), m_ButtonPicture, PictureRef());
    bag.WriteProperty(QStringLiteral("ButtonPictureOver"), m_ButtonPictureOver, PictureRef());
    // The default is 0 although a new control holds 1, so an untouched control differs from the
    // default here. Keep it equal to the one used on reading.
    bag.WriteProperty(QStringLiteral("ButtonPictureSize"), m_ButtonPictureSize, int32_t(0));
    bag.WriteProperty(QStringLiteral("ButtonPictureSizeX"), m_ButtonPictureSizeX, int32_t(16));
    bag.WriteProperty(QStringLiteral("ButtonPictureSizeY"), m_ButtonPictureSizeY, int32_t(16));
    // The default depends on the box class, so the two classes can treat the same number
    // differently: it may be the default for one and a changed value for the other.
    bag.WriteProperty(QStringLiteral("ButtonGradientColors"), m_ButtonGradientColors, m_traits.buttonGradientColors);
    bag.WriteProperty(QStringLiteral("ButtonHandPointer"), m_ButtonHandPointer, true);
}

void FormattedTextBox::UserControl_Terminate()
{
    // Raised for good: unlike Relayout, nothing here sets it back to 0, so the engine stays marked
    // busy through the teardown.
    m_engine.EngineBusy = -1;
    // The tip is destroyed explicitly before its object is released. The check covers a control
    // that has no tip object.
    if (m_tip)
        m_tip->Destroy();
    m_tip.reset();
    // From here on autoComplete() hands the engine a null pointer.
    m_completion.reset();
}

} // namespace vellumark
