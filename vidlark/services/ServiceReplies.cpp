/*
 * Cuts the web service's plain-text replies into fields and checks the values taken from them. The
 * reply readers share one lazy field cutter that works on views, and copy out just the pieces they
 * keep. They report no errors: a missing piece comes back as none or as an empty text, and the two
 * shape checks run the matching reader and judge its result.
 */
#include "vidlark/services/ServiceReplies.h"

#include <cmath>

#include <QRegularExpression>
#include <QStringView>

namespace vidlark {

namespace {

constexpr QChar kPartSeparator = QChar(0x00B7); // "·"
// A double holds whole numbers of this size exactly, so comparing against the limit loses nothing.
constexpr double kLargestId = 999'999'999;

// Field `index` of a text cut at `separator`; none when the text has fewer
// fields. Reads no further than that field.
std::optional<QStringView> field(QStringView text, QChar separator, int index)
{
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype next = text.indexOf(separator, start);
        if (next < 0)
            return std::nullopt;
        start = next + 1;
    }
    // A field can be there and empty: in "a|" field 1 is an empty view, while field 2 is none. An
    // empty text still has field 0.
    const qsizetype end = text.indexOf(separator, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

// Copies the characters out, because a view is valid only as long as the reply it points into.
std::optional<QString> text(std::optional<QStringView> view)
{
    return view ? std::optional<QString>(view->toString()) : std::nullopt;
}

} // namespace

QString TextoVersao(const Versao& versao)
{
    return QStringLiteral("%1.%2.%3").arg(versao.major).arg(versao.minor).arg(versao.revision, 2, 10, QLatin1Char('0'));
}

std::optional<Versao> LerVersao(const QString& texto)
{
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,4})\\.(\\d{1,4})\\.(\\d{1,4})$"));
    static const QRegularExpression runTogether(QStringLiteral("^(\\d{1,4})(\\d)(\\d\\d)$"));
    const QString t = texto.trimmed();
    // Longer than any version: not one, and not worth matching.
    if (t.size() > 14)
        return std::nullopt;
    // The patterns cannot both match, as only one allows dots. Run together, the last three digits
    // are fixed and the rest is the major version: "5105" gives 5, 1, 5 and "12304" gives 12, 3,
    // 4. Groups of at most four digits keep toInt within range.
    for (const QRegularExpression* pattern : {&dotted, &runTogether}) {
        const auto match = pattern->match(t);
        if (match.hasMatch())
            return Versao{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    }
    return std::nullopt;
}

RespostaInicio LerRespostaInicio(const QString& resposta)
{
    RespostaInicio lida;
    lida.atualizacao = resposta.startsWith(QLatin1Char('S'));
    // Part 1 is cut a second time at "|", and is read whether or not the reply starts with "S".
    // Field 2 is passed over.
    if (const std::optional<QStringView> part = field(resposta, kPartSeparator, 1)) {
        lida.dataAtualizacao = text(field(*part, u'|', 0));
        lida.versaoWeb = text(field(*part, u'|', 1));
        lida.urlInstalador = text(field(*part, u'|', 3));
    }
    // A banner the reply lacks becomes an empty text, so callers cannot tell it from one sent
    // empty.
    for (int i = 0; i < 3; ++i)
        lida.banners[size_t(i)] = text(field(resposta, kPartSeparator, 3 + i)).value_or(QString());
    return lida;
}

RespostaVersao LerRespostaVersao(const QString& resposta)
{
    RespostaVersao lida;
    const QStringView versao = field(resposta, u'|', 0).value_or(QStringView());
    if (versao.size() <= 64) // no version is longer, blanks around included
        lida.versao = LerVersao(versao.toString());
    lida.data = text(field(resposta, u'|', 1));
    lida.url = text(field(resposta, u'|', 2));
    return lida;
}

bool FormaRespostaVersao(const QString& resposta)
{
    return LerRespostaVersao(resposta).versao.has_value();
}

RespostaUrlCompactada LerRespostaUrlCompactada(const QString& resposta)
{
    return {field(resposta, u'|', 0).value_or(QStringView()).toString(), text(field(resposta, u'|', 1))};
}

bool FormaRespostaUrlCompactada(const QString& resposta)
{
    const RespostaUrlCompactada lida = LerRespostaUrlCompactada(resposta);
    // The match is exact, case and blanks included. "S|" passes, since its field 1 is there though
    // empty; "S" alone does not.
    return (lida.situacao == u"S" && lida.valor) || lida.situacao == u"N";
}

std::optional<qint64> IdUrlCompactada(double numero)
{
    // Checked before any conversion: out of range it would be undefined.
    if (!std::isfinite(numero) || numero < 1 || numero > kLargestId || std::trunc(numero) != numero)
        return std::nullopt;
    return static_cast<qint64>(numero);
}

} // namespace vidlark
