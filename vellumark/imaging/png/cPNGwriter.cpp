// cPNGwriter: the property store and the steps of a save.

#include "vellumark/imaging/png/cPNGwriter.h"

#include <QLocale>

#include "platform/runtime/DateSerial.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Windows1252.h"

namespace vellumark {

namespace {

// Counted in QString's 16-bit units; CleanPropertyText cuts longer texts instead of refusing them.
constexpr int kMaxTextLength = 32700;
// The longest keyword the PNG format allows.
constexpr int kMaxKeywordLength = 79;

// Turns a one-bit property id into its index in m_PropertyTexts: 1 gives 0, 8 gives 3, 512 gives
// 9.
int log2Of(int32_t id)
{
    int n = 0;
    while (id > 1) {
        id >>= 1;
        ++n;
    }
    return n;
}

// Judges the type, not the content. An empty QVariant is neither object nor null here and passes
// on to the converters.
bool isObjectOrNull(const QVariant& v)
{
    const QMetaType type = v.metaType();
    return type.id() == QMetaType::Nullptr || type.id() == QMetaType::QObjectStar
        || (type.flags() & (QMetaType::PointerToQObject | QMetaType::IsPointer | QMetaType::PointerToGadget));
}

// The value as a 32-bit integer (an empty value is 0); nothing when it does not convert.
std::optional<int32_t> toLong(const QVariant& v)
{
    if (!v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Bool:
        // True is -1, all bits set, so as a background colour it becomes 0xFFFFFF after masking.
        return v.toBool() ? -1 : 0;
    case QMetaType::QDateTime:
        return plat::roundToInt32(plat::toDateSerial(v.toDateTime()));
    case QMetaType::QDate:
        return plat::roundToInt32(plat::toDateSerial(v.toDate()));
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        bool ok = false;
        // The text is read with a decimal point first and by the user's locale only if that fails.
        // So "1.5" means the same everywhere, and "1,5" is still understood where the comma is the
        // decimal sign.
        double d = text.toDouble(&ok);
        if (!ok)
            d = QLocale().toDouble(text, &ok);
        return ok ? plat::roundToInt32(d) : std::nullopt;
    }
    default:
        break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? plat::roundToInt32(d) : std::nullopt;
}

// The value's text (an empty value is ""); nothing when it has none.
std::optional<QString> toText(const QVariant& v)
{
    if (!v.isValid())
        return QString();
    switch (v.typeId()) {
    // The words are fixed and do not follow the locale, unlike the dates below.
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        return QLocale().toString(v.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QDate:
        return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    default:
        break;
    }
    if (!v.canConvert<QString>())
        return std::nullopt;
    return v.toString();
}

// A date value, or a text that reads as one; to the second.
std::optional<QDateTime> toDate(const QVariant& v)
{
    QDateTime date;
    if (v.typeId() == QMetaType::QDateTime) {
        date = v.toDateTime();
    } else if (v.typeId() == QMetaType::QDate) {
        date = v.toDate().startOfDay();
    } else if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        const QLocale locale;
        // The first format that fits wins, as each attempt runs only while no valid date has been
        // found. Short forms go before long ones, date with time before date alone, and ISO comes
        // last. A date alone becomes the start of that day.
        for (QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
            if (!date.isValid())
                date = locale.toDateTime(text, format);
            if (!date.isValid())
                date = locale.toDate(text, format).startOfDay();
        }
        if (!date.isValid())
            date = QDateTime::fromString(text, Qt::ISODate);
        if (!date.isValid())
            date = QDate::fromString(text, Qt::ISODate).startOfDay();
    }
    if (!date.isValid())
        return std::nullopt;
    // Drops the milliseconds: 12:30:45.678 is kept as 12:30:45.
    date.setTime(QTime(date.time().hour(), date.time().minute(), date.time().second()));
    return date;
}

// Day zero of OLE Automation dates, which GetPngProperty returns while no modification time is
// set.
QDateTime dateZero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

} // namespace

// The position is the meaning: entry i belongs to id 1 << i and to text slot i, so "Title" is 1,
// "Creation Time" 16 and "Comment" 512. Reordering the list would attach texts to the wrong ids.
const char* const cPNGwriter::kStandardKeywords[10] = {"Title",    "Author",     "Description", "Copyright", "Creation Time",
                                                       "Software", "Disclaimer", "Warning",     "Source",    "Comment"};

// ---- text and keyword rules ----

bool cPNGwriter::IsValidPropertyId(int32_t id)
{
    // id & (id - 1) clears the lowest set bit, so it is 0 just for single-bit ids: 8 & 7 is 0, but
    // 6 & 5 is 4 and is refused.
    return id >= 1 && id <= kFilterMethod && (id & (id - 1)) == 0;
}

std::optional<QString> cPNGwriter::CleanPropertyText(const QString& text)
{
    QString cleaned = text.left(kMaxTextLength);
    // The pairs must go first; replacing single carriage returns before them would make two line
    // feeds out of each pair.
    cleaned.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cleaned.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One forbidden control character refuses the whole text. That also keeps out the null
    // character, which separates keyword and text in an own entry.
    for (QChar c : cleaned)
        if (c.unicode() < 32 && c != u'\t' && c != u'\n')
            return std::nullopt;
    return cleaned;
}

int32_t cPNGwriter::StandardKeywordId(const QString& keyword)
{
    for (int i = 0; i < 10; ++i)
        if (keyword.compare(QLatin1String(kStandardKeywords[i]), Qt::CaseInsensitive) == 0)
            return int32_t(1) << i;
    return -1;
}

// Tidies the keyword in place and tells its kind: 0 when unusable, a standard property's id when
// it is one of the list, -1 for an own keyword. Callers go on with the changed keyword, so they
// must call this before searching or storing.
int32_t cPNGwriter::ValidateKeyword(QString& keyword)
{
    if (keyword.isEmpty())
        return 0;
    // The cut comes before the trimming, so leading spaces count towards the 79 characters.
    keyword = keyword.left(kMaxKeywordLength);
    qsizetype start = 0;
    qsizetype end = keyword.size();
    while (start < end && keyword[start] == u' ')
        ++start;
    while (end > start && keyword[end - 1] == u' ')
        --end;
    keyword = keyword.mid(start, end - start);
    // One replacement can leave pairs behind, hence the loop: four spaces become two, then one.
    while (keyword.contains(QStringLiteral("  ")))
        keyword.replace(QStringLiteral("  "), QStringLiteral(" "));
    // No-break spaces become spaces only now, so they may leave a leading,
    // trailing or double space.
    for (qsizetype i = 0; i < keyword.size(); ++i) {
        const int code = plat::windows1252Byte(keyword[i].unicode());
        if (code == 160) {
            keyword[i] = u' ';
        } else if (!((code >= 32 && code <= 126) || (code >= 161 && code <= 255))) {
            // A single character outside the permitted ranges empties the keyword, which the test
            // below reports as 0.
            keyword.clear();
            break;
        }
    }
    if (keyword.isEmpty())
        return 0;
    return StandardKeywordId(keyword);
}

// ---- the store ----

void cPNGwriter::ensureTexts()
{
    // The first kFirstOwnEntry slots are reserved for the fixed properties and own keywords follow
    // them. The slots must exist before SetPngProperty writes to one by index.
    while (m_PropertyTexts.size() < kFirstOwnEntry)
        m_PropertyTexts.append(QString());
}

int cPNGwriter::FindPropertySlot(int32_t id, const QString& keyword) const
{
    // Fixed properties need no search. The result is then a slot number even if its text is empty;
    // -1 can only come from the search for an own keyword.
    if (id != kMiscellaneous)
        return log2Of(id);
    for (int i = kFirstOwnEntry; i < m_PropertyTexts.size(); ++i)
        if (m_PropertyTexts[i].section(QChar(0), 0, 0) == keyword)
            return i;
    return -1;
}

// Each case converts and checks the value before storing it and returns false otherwise, so a
// refused value changes neither the old one nor the flags. The flag set at the end is what tells
// RemovePngProperty, and GetPngProperty for most ids, that a property is present.
bool cPNGwriter::SetPngProperty(int32_t id, const QVariant& value, QString keyword)
{
    return plat::guard(false, [&] {
        if (isObjectOrNull(value) || !IsValidPropertyId(id))
            return false;
        ensureTexts();
        switch (id) {
        case kBkgColor: {
            const auto color = toLong(value);
            if (!color)
                return false;
            // Keeps the low 24 bits, so a stored colour is never negative and cannot be mistaken
            // for the -1 that GetPngProperty returns when none is set.
            m_BkgColor = *color & 0xFFFFFF;
            break;
        }
        case kFilterMethod: {
            const auto method = toLong(value);
            if (!method)
                return false;
            m_FilterMethod = *method;
            break;
        }
        case kDateTimeModified: {
            const auto date = toDate(value);
            if (!date)
                return false;
            // The time is kept twice, as a date for GetPngProperty and as ISO text in its slot;
            // RemovePngProperty has to clear both.
            m_modified = *date;
            m_PropertyTexts[kTimeEntry] = date->toString(Qt::ISODate);
            break;
        }
        case kMiscellaneous: {
            const int32_t standard = ValidateKeyword(keyword);
            if (standard == 0)
                return false;
            // A standard keyword is stored under its own id. The inner call sets that id's flag,
            // and returning here keeps the flag for own keywords untouched.
            if (standard > 0)
                return SetPngProperty(standard, value, QString());
            const auto text = toText(value);
            const auto cleaned = text ? CleanPropertyText(*text) : std::nullopt;
            if (!cleaned)
                return false;
            // An own entry is keyword, null character and text in one string; section 0 is the
            // keyword and the rest is the text.
            const QString entry = keyword + QChar(0) + *cleaned;
            int slot = -1;
            // A keyword already present, in whatever case, has its entry replaced along with its
            // spelling: "gamma" set after "Gamma" leaves one entry, "gamma".
            for (int i = kFirstOwnEntry; i < m_PropertyTexts.size() && slot < 0; ++i)
                if (m_PropertyTexts[i].section(QChar(0), 0, 0).compare(keyword, Qt::CaseInsensitive) == 0)
                    slot = i;
            if (slot >= 0)
                m_PropertyTexts[slot] = entry;
            else
                m_PropertyTexts.append(entry);
            break;
        }
        default: {
            const auto text = toText(value);
            const auto cleaned = text ? CleanPropertyText(*text) : std::nullopt;
            if (!cleaned)
                return false;
            m_PropertyTexts[log2Of(id)] = *cleaned;
            break;
        }
        }
        m_PropertyFlags |= id;
        return true;
    });
}

bool cPNGwriter::RemovePngProperty(int32_t id, QString keyword)
{
    return plat::guard(false, [&] {
        if (!IsValidPropertyId(id) || !(m_PropertyFlags & id))
            return false;
        switch (id) {
        case kMiscellaneous: {
            const int32_t standard = ValidateKeyword(keyword);
            if (standard == 0)
                return false;
            if (standard > 0)
                return RemovePngProperty(standard, QString());
            const int slot = FindPropertySlot(id, keyword);
            if (slot < 0)
                return false;
            // The last own entry fills the gap.
            m_PropertyTexts[slot] = m_PropertyTexts.last();
            // Removing A from A, B, C leaves C, B, so the order of own entries is not kept. If the
            // slot is the last one, the copy above changes nothing and just this removal counts.
            m_PropertyTexts.removeLast();
            // The flag covers all own keywords together, so it goes only with the last of them.
            if (m_PropertyTexts.size() <= kFirstOwnEntry)
                m_PropertyFlags &= ~kMiscellaneous;
            return true;
        }
        // The old colour may stay in its member, since GetPngProperty answers -1 once the flag is
        // gone.
        case kBkgColor:
            break;
        case kFilterMethod:
            // This reset is needed because GetPngProperty and EncodePNG read the method without
            // asking for its flag.
            m_FilterMethod = 0;
            break;
        case kDateTimeModified:
            m_PropertyTexts[kTimeEntry].clear();
            m_modified = QDateTime();
            break;
        default:
            m_PropertyTexts[log2Of(id)].clear();
            break;
        }
        m_PropertyFlags &= ~id;
        return true;
    });
}

// What is not set has an answer of its own kind: -1 for the colour, day zero for the time, an
// empty string for texts. An invalid id gives an empty QVariant.
QVariant cPNGwriter::GetPngProperty(int32_t id, QString keyword) const
{
    return plat::guard(QVariant(), [&]() -> QVariant {
        if (!IsValidPropertyId(id))
            return QVariant();
        const bool set = (m_PropertyFlags & id) != 0;
        switch (id) {
        case kBkgColor:
            return set ? m_BkgColor : -1;
        case kFilterMethod:
            return m_FilterMethod;
        case kDateTimeModified:
            return set ? m_modified : dateZero();
        case kMiscellaneous: {
            // A standard keyword reads its property, own keywords set or not.
            const int32_t standard = ValidateKeyword(keyword);
            if (standard > 0)
                return GetPngProperty(standard, QString());
            if (standard == 0 || !set)
                return QString();
            for (int i = kFirstOwnEntry; i < m_PropertyTexts.size(); ++i)
                if (m_PropertyTexts[i].section(QChar(0), 0, 0).compare(keyword, Qt::CaseInsensitive) == 0)
                    return m_PropertyTexts[i].section(QChar(0), 1);
            return QString();
        }
        default:
            // value() returns an empty string for an index outside the list instead of failing.
            return set ? m_PropertyTexts.value(log2Of(id)) : QString();
        }
    });
}

// ---- a save ----

bool cPNGwriter::EncodePNG(const PngSourceImage& image, QByteArray& out)
{
    // Emptied first and filled only after complete success, so a failed save never leaves part of
    // a PNG in it.
    out.clear();
    if (!image.bits || image.width <= 0 || image.height <= 0)
        return false;
    // No compressor of our own: without zlib nothing is written.
    if (!ZlibCaller.IsZlibAvailable("compress2"))
        return false;
    const bool ok = plat::guard(false, [&] {
        m_source = image;
        m_TransColor = -1;
        m_out.clear();
        // The palette form is tried first; true colour is analysed only when that is declined.
        if (!AnalyzePalette(image.alphaKind))
            AnalyzeTrueColor(image.alphaKind);
        bool paletteFull = false;
        // The chain stops at the first step that fails. Its order follows PNG's rules: IHDR first,
        // the palette before background and transparency, those before the image data, IEND last.
        // The background step is left out when paletteFull is true, so WritePLTE must run before
        // it.
        return WriteIHDR() && WriteTextChunks(true) && WritePLTE(paletteFull) && (paletteFull || WriteBKGD()) && WriteTRNS()
            && BuildIDATData(m_FilterMethod) && WriteTIME() && WriteTextChunks(false) && WriteMiscTextChunks() && WriteIEND();
    });
    if (ok)
        out = m_out;
    // Reached after success and failure alike: the working data of this save is dropped, while the
    // properties stay for the next one. Releasing the zlib caller is no loss, as each save probes
    // anew.
    m_out = QByteArray();
    m_source = {};
    m_PaletteBytes = {};
    m_TransBytes = {};
    m_PixelBytes = {};
    ZlibCaller.release();
    return ok;
}

} // namespace vellumark
