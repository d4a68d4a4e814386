/*
 * Spells an amount of money in Portuguese words. The amount is first rounded to whole cents, and
 * all later arithmetic is on integers. The whole part is split into groups of three digits, each
 * spelled by the same helpers and followed by its scale word, then come the currency word and the
 * cents. The pieces are joined with generous blanks, which a last pass trims and folds before it
 * capitalises the text and adds the sign word.
 */
#include "vellumark/util/modExtenso.h"

#include "platform/runtime/Numbers.h"

#include <cmath>
#include <cstdint>

namespace vellumark::modExtenso {

namespace {

const char16_t* const kUnits[10] = {u"", u"um", u"dois", u"três", u"quatro", u"cinco", u"seis", u"sete", u"oito", u"nove"};
const char16_t* const kTeens[10] = {u"", u"onze", u"doze", u"treze", u"quatorze", u"quinze", u"dezesseis", u"dezessete", u"dezoito", u"dezenove"};
const char16_t* const kTens[10] = {u"", u"dez", u"vinte", u"trinta", u"quarenta", u"cinquenta", u"sessenta", u"setenta", u"oitenta", u"noventa"};
const char16_t* const kHundreds[10] = {u"", u"cem", u"duzentos", u"trezentos", u"quatrocentos", u"quinhentos", u"seiscentos", u"setecentos", u"oitocentos", u"novecentos"};

// Digit 0 gives an empty text, as does anything else outside 1 to 9, so the table is not read out
// of bounds.
QString word_ModExtenso(const char16_t* const table[10], int64_t digit)
{
    return digit >= 1 && digit <= 9 ? QString::fromUtf16(table[digit]) : QString();
}

// 1 to 99.
QString belowHundred(int64_t n)
{
    if (n < 10)
        return word_ModExtenso(kUnits, n);
    // 10 is left out because "dez" comes from the tens table; 11 to 19 map to entries 1 to 9.
    if (n > 10 && n < 20)
        return word_ModExtenso(kTeens, n - 10);
    QString w = word_ModExtenso(kTens, n / 10);
    if (n % 10)
        w += QStringLiteral(" e ") + word_ModExtenso(kUnits, n % 10);
    return w;
}

// 1 to 999.
QString groupWords(int64_t n)
{
    const int64_t h = n / 100, rest = n % 100;
    if (h == 0)
        return belowHundred(rest);
    if (rest == 0)
        return word_ModExtenso(kHundreds, h);
    // The table's "cem" is only for exactly 100; 101 to 199 need "cento", as in "cento e um".
    return (h == 1 ? QStringLiteral("cento") : word_ModExtenso(kHundreds, h)) + QStringLiteral(" e ") + belowHundred(rest);
}

} // namespace

QString ValorPorExtenso(double Valor, const QString& MoedaSingular, const QString& MoedaPlural,
                        const QString& DecimalSingular, const QString& DecimalPlural)
{
    const bool negative = Valor < 0;
    const double a = std::fabs(Valor);
    QString w;
    bool zero = false;

    // Must come before the conversion to integers: it turns away NaN and infinities, and the limit
    // keeps the billions group to a single digit.
    if (!std::isfinite(a) || a > 9999999999.99) {
        w = QStringLiteral("Valor não suportado.");
    } else {
        // Whole cents of the amount; a fraction that rounds up to 100 cents
        // carries into the whole part.
        const int64_t total = plat::roundToInt64(a * 100).value_or(0);
        const int64_t whole = total / 100, cents = total % 100;
        // An amount such as -0.001 also ends here, and the flag then keeps the sign word off.
        if (total == 0) {
            w = QStringLiteral("zero ") + DecimalPlural;
            zero = true;
        } else {
            if (whole > 0) {
                // Billions, millions, thousands and the rest: 1234567 gives 0, 1, 234, 567. Groups
                // of 0 are skipped below.
                const int64_t groups[4] = {whole / 1000000000, whole / 1000000 % 1000, whole / 1000 % 1000, whole % 1000};
                QString text;
                auto add = [&](int64_t count, const QString& words) {
                    // The joining word depends on the group being added: 1200 gives "um mil e
                    // duzentos", 1234 "um mil duzentos e trinta e quatro".
                    if (!text.isEmpty())
                        text += (count < 100 || count % 100 == 0) ? QStringLiteral(" e ") : QStringLiteral(" ");
                    text += words;
                };
                if (groups[0])
                    add(groups[0], groupWords(groups[0]) + (groups[0] > 1 ? QStringLiteral(" bilhões") : QStringLiteral(" bilhão")));
                if (groups[1])
                    add(groups[1], groupWords(groups[1]) + (groups[1] > 1 ? QStringLiteral(" milhões") : QStringLiteral(" milhão")));
                if (groups[2])
                    add(groups[2], groupWords(groups[2]) + QStringLiteral(" mil"));
                if (groups[3])
                    add(groups[3], groupWords(groups[3]));
                // 2000000 reads "dois milhões de reais", but 2000001 "dois milhões e um reais".
                if (whole >= 1000000 && groups[2] == 0 && groups[3] == 0)
                    text += QStringLiteral(" de");
                w = text + QLatin1Char(' ') + (whole > 1 ? MoedaPlural : MoedaSingular) + QLatin1Char(' ');
            }
            if (cents > 0) {
                // The blank after the currency word and the one before "e" form a pair, which the
                // folding below reduces to one.
                w += whole > 0 ? QStringLiteral(" e ") : QStringLiteral(" ");
                w += belowHundred(cents) + QLatin1Char(' ') + (cents == 1 ? DecimalSingular : DecimalPlural) + QLatin1Char(' ');
            }
        }
    }

    // Trim, fold pairs of blanks, capitalise the first letter.
    w = w.trimmed();
    QString folded;
    for (qsizetype i = 0; i < w.size(); ++i) {
        folded += w[i];
        if (w[i] == QLatin1Char(' ') && i + 1 < w.size() && w[i + 1] == QLatin1Char(' '))
            ++i;
    }
    if (!folded.isEmpty())
        folded[0] = folded[0].toUpper();
    if (negative && !zero)
        folded += a > 1 ? QStringLiteral(" negativos") : QStringLiteral(" negativo");
    return folded;
}

} // namespace vellumark::modExtenso
