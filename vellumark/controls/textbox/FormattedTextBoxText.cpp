// Readings of the box's text, its text files and database completion.

#include "platform/forms/TextBox.h"
#include "platform/runtime/Conversions.h"
#include "platform/shell/AutoComplete.h"
#include "vellumark/controls/textbox/TextFiles.h"
#include "vellumark/controls/textbox/FormattedTextBox.h"
#include "vellumark/foundation/cTextEvents.h"
#include "vellumark/foundation/modMain.h"
#include "vellumark/util/modExtenso.h"

namespace vellumark {

// TextNoMask and NumberUncoded don't use this reading: they take the text of the single-line box
// directly.
QString FormattedTextBox::boxText() const
{
    return Text();
}

double FormattedTextBox::TextCdbl() const
{
    // The currency symbol goes first and the blanks after it, so that "R$ 12" leaves "12" for
    // CDbl. An unreadable text gives 0.0, which a caller cannot tell from a typed zero.
    QString t = boxText();
    if (!m_input.CurrencyChar.isEmpty())
        t.remove(m_input.CurrencyChar);
    return plat::CDbl(TextInputEngine::TrimSpaces(t)).value_or(0.0);
}

QString FormattedTextBox::TextTrim() const
{
    return TextInputEngine::TrimSpaces(boxText());
}

int32_t FormattedTextBox::TextLen() const
{
    return static_cast<int32_t>(boxText().size());
}

int32_t FormattedTextBox::TextLenEx() const
{
    // Blanks at the two ends don't count, but tabs and line breaks do, because TrimSpaces removes
    // nothing but the space character.
    return static_cast<int32_t>(TextTrim().size());
}

QString FormattedTextBox::TextUCase() const
{
    return boxText().toUpper();
}

QString FormattedTextBox::TextLCase() const
{
    return boxText().toLower();
}

QStringList FormattedTextBox::TextSplit(const QString& Delimiter) const
{
    const QString t = boxText();
    // An empty text gives an empty list, where split would give one empty piece. Empty pieces
    // inside a text are kept: "a;;b" has three.
    if (t.isEmpty())
        return {};
    if (Delimiter.isEmpty())
        return {t};
    return t.split(Delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString FormattedTextBox::TextField(int16_t Column, const QString& Delimiter) const
{
    const QStringList pieces = TextSplit(Delimiter);
    // Column counts from 1: for "a;b;c", column 2 is pieces[1], "b". A column outside the list
    // gives a null string.
    return Column >= 1 && Column <= pieces.size() ? pieces[Column - 1] : QString();
}

QString FormattedTextBox::TextNoMask(bool) const
{
    // The flag passed by the caller has no effect. A mask applies to the single-line box, so a
    // multi-line box has no reading here.
    if (m_input.Multiline || !m_TextN)
        return QString();
    return TextInputEngine::StripMask(m_TextN->Text(), m_input.Mask);
}

QString FormattedTextBox::TextDate(const QString& Formater) const
{
    return modMain::FormatDateText(boxText(), Formater);
}

bool FormattedTextBox::IsValidEmail() const
{
    return TextInputEngine::ValidateEmail(boxText());
}

bool FormattedTextBox::IsValidDate(int32_t Formater) const
{
    return modMain::IsValidDateText(boxText(), static_cast<ENUM_DATE_FORMAT>(Formater));
}

QString FormattedTextBox::NumberUncoded() const
{
    if (m_input.FormatType != 2 || !m_TextN)
        return QString();
    const auto number = plat::CDbl(m_TextN->Text());
    if (!number)
        return QString();
    return modExtenso::ValorPorExtenso(*number, m_Coin[0], m_Coin[1], m_Coin[2], m_Coin[3]);
}

QString FormattedTextBox::ReturnNumbersOnly() const
{
    // Separators and signs are dropped as well: "12.345-6" gives "123456".
    return TextInputEngine::KeepDigits(boxText(), false);
}

int32_t FormattedTextBox::NumbersOf() const
{
    return static_cast<int32_t>(ReturnNumbersOnly().size());
}

int32_t FormattedTextBox::LinesOf() const
{
    // Carriage returns are counted, so a CR LF pair is one break and a lone line feed is none. An
    // empty text counts as one line.
    return 1 + static_cast<int32_t>(TextTrim().count(QLatin1Char('\r')));
}

bool FormattedTextBox::AppendTextFile(const QString& FileName)
{
    return TextFiles::AppendTextFile(FileName, boxText());
}

bool FormattedTextBox::SaveTextFile(const QString& FileName)
{
    return TextFiles::SaveTextFile(FileName, boxText());
}

bool FormattedTextBox::LoadTextFile(const QString& FileName)
{
    const auto text = TextFiles::LoadTextFile(FileName);
    // A failed read leaves the box as it was. The text goes straight to the inner box and not
    // through the host's setText.
    if (!text || !active())
        return false;
    active()->setText(*text);
    return true;
}

void FormattedTextBox::InitializeAutoComplete(plat::data::Connection* CurrentDb, const QString& TableName, const QString& FieldName)
{
    m_completion = std::make_unique<cTextEvents>();
    m_completion->Texto_Inicializar(CurrentDb, TableName, FieldName);
}

void FormattedTextBox::AutoCompleteEx(uint32_t Flags)
{
    // A refusal of the shell is ignored.
    (void)plat::SHAutoComplete(hWndTextBox(), Flags);
}

void FormattedTextBox::FinalizeAutoComplete()
{
    // A second call does nothing. The object is told to finish before it is destroyed.
    if (!m_completion)
        return;
    m_completion->Texto_Finalizar();
    m_completion.reset();
}

} // namespace vellumark
