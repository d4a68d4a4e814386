// How the grid reads cell texts: as numbers (totals, typed values, Boolean
// cells, sorting), as upper-cased keys and as dates.

#include <QDateTime>
#include <QLocale>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/DateSerial.h"
#include "platform/runtime/Windows1252.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/foundation/modMain.h"

namespace vellumark {

namespace {

// Strips only the space character at both ends; tabs and line breaks stay, unlike with
// QString::trimmed.
QString trimSpaces(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

} // namespace

// Maps each UTF-16 unit on its own, so the result has the same length as the input. Surrogate
// halves are copied unchanged, because half a pair has no upper case of its own.
QString USFlexGrid::UpperCodeUnits(const QString& text)
{
    QString out(text.size(), Qt::Uninitialized);
    const QChar* in = text.constData();
    QChar* o = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i].unicode();
        if (c < 0x80)
            o[i] = QChar(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
        else
            o[i] = QChar::isSurrogate(c) ? QChar(c) : QChar(static_cast<char16_t>(QChar::toUpper(c)));
    }
    return out;
}

double USFlexGrid::TextToNumber(const QString& text)
{
    const QString s = UpperCodeUnits(trimSpaces(text));
    if (s.isEmpty() || s == QLatin1String("FALSE"))
        return 0;
    // True counts as -1, not 1, here and in the CBool fallback below.
    if (s == QLatin1String("TRUE"))
        return -1;
    qsizetype start = 0;
    QString k;
    // The prefix is kept in k so that the final conversion still sees it, while start makes the
    // scan begin behind it.
    if (s.startsWith(QLatin1String("&H")) || s.startsWith(QLatin1String("&O"))) {
        start = 2;
        k = s.left(2);
    }
    // The text behind the prefix must convert as a whole before its characters are picked out;
    // otherwise the result is 0.
    if (!plat::CDbl(s.mid(start)))
        return 0;
    const bool hex = k == QLatin1String("&H");
    for (qsizetype i = start; i < s.size(); ++i) {
        // A character without a Windows-1252 byte makes the whole text 0, whereas an unexpected
        // character that has one merely ends the scan and keeps what was collected. "$1,250"
        // leaves "1,250" in k.
        const int c = plat::windows1252Byte(s[i].unicode());
        if (c < 0)
            return 0;
        if ((c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.')
            k += QChar(static_cast<char16_t>(c));
        else if (c == '$' || c == 163 || c == ' ' || c == '/')
            continue;
        else if (hex && c >= 'A' && c <= 'F')
            k += QChar(static_cast<char16_t>(c));
        else
            break;
    }
    // Reached only without a prefix and when the scan kept nothing, so the text gets a last
    // reading as a Boolean.
    if (k.isEmpty()) {
        const auto b = plat::CBool(s);
        return b && *b ? -1 : 0;
    }
    const auto v = plat::CDbl(k);
    if (!v)
        return 0;
    if (*v != 0)
        return *v;
    // A zero gets a second reading with points turned into commas: if "0.5" came out as 0, "0,5"
    // is tried. A failed second reading gives 0.
    QString again = k;
    again.replace(QLatin1Char('.'), QLatin1Char(','));
    const auto w = plat::CDbl(again);
    return w ? *w : 0;
}

QString USFlexGrid::ValueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plat::CStr(value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return plat::CStr(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    // Dates use the default locale's short format, so the same value gives another text under
    // another locale.
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// Texts that can't be read as dates share one late key, so they compare equal to each other and
// greater than any date before it. The key is computed once, on first need.
double USFlexGrid::DateSortKey(const QString& text)
{
    if (const auto date = modMain::ReadDateText(text))
        return plat::toDateSerial(*date);
    static const double notADate = plat::toDateSerial(QDateTime(QDate(9999, 1, 31), QTime(23, 59, 59)));
    return notADate;
}

} // namespace vellumark
