/*
 * Converts grid column definitions to and from their saved text. Reading splits the text into
 * columns and fields, converts each field and adds a column only when all its fields are good;
 * writing joins one column's fields in the same order. The two functions share no state, but their
 * field order must stay in step.
 */
#include "vellumark/controls/flexgrid/GridColumnText.h"

#include <cfloat>
#include <cmath>
#include <optional>

#include <QStringList>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"

namespace vellumark {

namespace {

// Empty when the field is not a number or its rounded value does not fit 32 bits.
std::optional<int32_t> wholeField(const QString& field)
{
    const auto v = plat::CDbl(field);
    return v ? plat::roundToInt32(*v) : std::nullopt;
}

} // namespace

std::vector<GridColumnDefinition> parseGridColumnText(const QString& text, bool* complete)
{
    std::vector<GridColumnDefinition> columns;
    // Set to false first, so that each early return below reports an incomplete read while still
    // handing back the columns before the bad one.
    if (complete)
        *complete = false;
    if (text.isEmpty()) {
        if (complete)
            *complete = true;
        return columns;
    }
    for (const QString& part : text.split(QLatin1Char('|'))) {
        const QStringList f = part.split(QLatin1Char(';'));
        if (f.size() < 11)
            return columns;
        const auto width = plat::CDbl(f[1]);
        const auto alignment = wholeField(f[2]);
        const auto dataType = wholeField(f[3]);
        const auto imageAlignment = wholeField(f[6]);
        const auto wordWrap = plat::CBool(f[7]);
        const auto index = wholeField(f[8]);
        const auto visible = plat::CBool(f[9]);
        const auto locked = plat::CBool(f[10]);
        // The negated comparison also refuses NaN and infinity, and keeps the cast to float in
        // range. A data type such as 40000 is refused rather than wrapped.
        if (!width || !(std::fabs(*width) <= FLT_MAX) || !alignment || !dataType || *dataType < INT16_MIN ||
            *dataType > INT16_MAX || !imageAlignment || !wordWrap || !index || !visible || !locked)
            return columns;
        GridColumnDefinition c;
        c.caption = f[0];
        c.width = static_cast<float>(*width);
        c.alignment = *alignment;
        c.dataType = static_cast<int16_t>(*dataType);
        c.format = f[4];
        c.inputFilter = f[5];
        c.imageAlignment = *imageAlignment;
        c.wordWrap = *wordWrap;
        c.index = *index;
        c.visible = *visible;
        c.locked = *locked;
        columns.push_back(c);
    }
    if (complete)
        *complete = true;
    return columns;
}

QString gridColumnText(const GridColumnDefinition& c)
{
    // The order here is the parser's f[0] to f[10].
    const QStringList fields{c.caption,
                             plat::CStr(static_cast<double>(c.width)),
                             QString::number(c.alignment),
                             QString::number(c.dataType),
                             c.format,
                             c.inputFilter,
                             QString::number(c.imageAlignment),
                             QString::number(c.wordWrap ? 256 : 0),
                             QString::number(c.index),
                             QString::number(c.visible ? -1 : 0),
                             QString::number(c.locked ? -1 : 0)};
    return fields.join(QLatin1Char(';'));
}

} // namespace vellumark
