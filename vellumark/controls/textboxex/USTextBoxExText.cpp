// Readings of the box's text, its text files and database completion.

#include "platform/forms/TextBox.h"
#include "platform/runtime/Conversions.h"
#include "vellumark/controls/textbox/TextFiles.h"
#include "vellumark/controls/textboxex/USTextBoxEx.h"
#include "vellumark/foundation/cTextEvents.h"
#include "vellumark/foundation/modMain.h"
#include "vellumark/util/modExtenso.h"

namespace vellumark {

QString USTextBoxEx::boxText() const
{
    return Text();
}

double USTextBoxEx::TextCdbl() const
{
    QString t = boxText();
    if (!m_input.CurrencyChar.isEmpty())
        t.remove(m_input.CurrencyChar);
    // Text that does not convert reads as 0, so a caller cannot tell it from a typed zero.
    return plat::CDbl(TextInputEngine::TrimSpaces(t)).value_or(0.0);
}

QString USTextBoxEx::TextTrim() const
{
    return TextInputEngine::TrimSpaces(boxText());
}

int32_t USTextBoxEx::TextLen() const
{
    // The length is in UTF-16 units: a character outside the basic plane, such as an emoji, counts
    // as two.
    return static_cast<int32_t>(boxText().size());
}

int32_t USTextBoxEx::TextLenEx() const
{
    return static_cast<int32_t>(TextTrim().size());
}

QString USTextBoxEx::TextUCase() const
{
    return boxText().toUpper();
}

QString USTextBoxEx::TextLCase() const
{
    return boxText().toLower();
}

QStringList USTextBoxEx::TextSplit(const QString& Delimiter) const
{
    const QString t = boxText();
    // Splitting an empty string would give one empty piece; returning no pieces lets callers take
    // an empty list as an empty box.
    if (t.isEmpty())
        return {};
    // Qt would cut at every character on an empty separator, so the whole text is returned as one
    // piece instead.
    if (Delimiter.isEmpty())
        return {t};
    return t.split(Delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString USTextBoxEx::TextField(int16_t Column, const QString& Delimiter) const
{
    const QStringList pieces = TextSplit(Delimiter);
    // Columns count from 1: with "a;b" and ";", column 2 reads pieces[1], "b", while 0, a negative
    // or 3 gives a null string. Empty pieces are kept, so in "a;;b" the "b" stays column 3.
    return Column >= 1 && Column <= pieces.size() ? pieces[Column - 1] : QString();
}

QString USTextBoxEx::TextNoMask(bool) const
{
    // The mask is taken off the single-line box only; the bool argument has no effect on the
    // result.
    if (m_input.Multiline || !m_TextN)
        return QString();
    return TextInputEngine::StripMask(m_TextN->Text(), m_input.Mask);
}

QString USTextBoxEx::TextDate(const QString& Formater) const
{
    return modMain::FormatDateText(boxText(), Formater);
}

bool USTextBoxEx::IsValidEmail() const
{
    return TextInputEngine::ValidateEmail(boxText());
}

bool USTextBoxEx::IsValidDate(int32_t Formater) const
{
    return modMain::IsValidDateText(boxText(), static_cast<ENUM_DATE_FORMAT>(Formater));
}

QString USTextBoxEx::NumberUncoded() const
{
    if (m_input.FormatType != 2 || !m_TextN)
        return QString();
    // Text that is not a number gives a null string here, unlike TextCdbl, which falls back to 0.
    const auto number = plat::CDbl(m_TextN->Text());
    if (!number)
        return QString();
    return modExtenso::ValorPorExtenso(*number, m_Coin[0], m_Coin[1], m_Coin[2], m_Coin[3]);
}

QString USTextBoxEx::ReturnNumbersOnly() const
{
    return TextInputEngine::KeepDigits(boxText(), false);
}

int32_t USTextBoxEx::NumbersOf() const
{
    return static_cast<int32_t>(ReturnNumbersOnly().size());
}

int32_t USTextBoxEx::LinesOf() const
{
    // Carriage returns are counted, so "a\r\nb" gives 2, a bare line feed adds nothing and an
    // empty box still gives 1.
    return 1 + static_cast<int32_t>(TextTrim().count(QLatin1Char('\r')));
}

bool USTextBoxEx::AppendTextFile(const QString& FileName)
{
    return TextFiles::AppendTextFile(FileName, boxText());
}

bool USTextBoxEx::SaveTextFile(const QString& FileName)
{
    return TextFiles::SaveTextFile(FileName, boxText());
}

bool USTextBoxEx::LoadTextFile(const QString& FileName)
{
    const auto text = TextFiles::LoadTextFile(FileName);
    // A failed read returns before setText, leaving the current text as it was.
    if (!text || !active())
        return false;
    active()->setText(*text);
    return true;
}

void USTextBoxEx::InitializeAutoComplete(plat::data::Connection* CurrentDb, const QString& TableName, const QString& FieldName)
{
    m_completion = std::make_unique<cTextEvents>();
    m_completion->Texto_Inicializar(CurrentDb, TableName, FieldName);
}

void USTextBoxEx::FinalizeAutoComplete()
{
    // Without a completion object there is nothing to end, so a repeated call is harmless;
    // Texto_Finalizar has to run before reset destroys the object.
    if (!m_completion)
        return;
    m_completion->Texto_Finalizar();
    m_completion.reset();
}

} // namespace vellumark
