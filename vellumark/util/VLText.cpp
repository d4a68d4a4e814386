// VL members of the text, validation and number family.
#include "vellumark/util/VL.h"

#include "vellumark/foundation/modMain.h"

#include "platform/runtime/Errors.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Windows1252.h"

#include <cmath>
#include <cstring>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace vellumark {

namespace {

// The two tables pair up by position: VL_RemoverAcentos finds a letter here and takes the one at
// the same index in kPlain, so Ç at index 6 gives C. A letter added to one table needs its partner
// at the same place in the other, or the replacements shift.
const QString kAccented = QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜàáâãäåçèéêëìíîïòóôõöùúûü");
const QString kPlain = QStringLiteral("AAAAAACEEEEIIIIOOOOOUUUUaaaaaaceeeeiiiiooooouuuu");

// A random fraction in [0, 1) of single precision. The generator is the
// process-wide one, seeded once from the system's entropy: reseeding from
// the clock on every call would give equal values to calls made within one
// clock tick.
float randomFraction()
{
    // Narrowing to float can round a double just below 1, such as 0.99999999, up to 1.0f. The step
    // down to the next lower float keeps the upper bound exclusive.
    float r = float(QRandomGenerator::global()->generateDouble());
    if (r >= 1.0f)
        r = std::nextafter(1.0f, 0.0f);
    return r;
}

} // namespace

bool VL::VL_ValidarURL(const QString& Url)
{
    return plat::guard(false, [&] {
        // A scheme (a letter, then letters, digits, "+", "-" or "."), ":", and
        // something after it; no blanks or control characters anywhere.
        static const QRegularExpression shape(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.\-]*:[^\s\x00-\x1f\x7f]+$)"));
        if (!shape.match(Url).hasMatch())
            return false;
        // The pattern checks only the outline; strict parsing also refuses text that QUrl would
        // otherwise repair. For http, https and ftp a host is required as well, so "http:page"
        // fails, while "mailto:name" passes without one.
        const QUrl url(Url, QUrl::StrictMode);
        if (!url.isValid())
            return false;
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
            return !url.host().isEmpty();
        return true;
    });
}

bool VL::VL_ValidarCPFCNPJ(const QString& Texto)
{
    // Once dots, hyphens and slashes are removed, the length tells a CPF (11 digits) from a CNPJ
    // (14). The test for digits has to come before the sums, because digit() merely subtracts the
    // code of "0".
    return plat::guard(false, [&] {
        QString s = Texto;
        s.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        const qsizetype n = s.size();
        if (n != 11 && n != 14)
            return false;
        auto digit = [&](qsizetype i) { return s[i - 1].unicode() - u'0'; }; // 1-based
        int sums[2] = {0, 0};
        // The CPF weights fall from 10 to 2 for the first check digit and from 11 to 2 for the
        // second, whose sum takes in the first check digit as typed.
        if (n == 11) {
            for (int i = 1; i <= 9; ++i)
                sums[0] += digit(i) * (11 - i);
            for (int i = 1; i <= 10; ++i)
                sums[1] += digit(i) * (12 - i);
        } else {
            // One table serves both CNPJ sums: the second starts at the leading 6, the first skips
            // it and starts at 5, hence w(i + 1).
            static const char weights[] = "6543298765432";
            auto w = [&](int j) { return weights[j - 1] - '0'; };
            for (int i = 1; i <= 12; ++i)
                sums[0] += digit(i) * w(i + 1);
            for (int i = 1; i <= 13; ++i)
                sums[1] += digit(i) * w(i);
        }
        // For 111444777 the first sum is 162, the remainder 8 and the digit 3; the second sum is
        // then 204, the remainder 6 and the digit 5, so 11144477735 passes. Remainders 0 and 1
        // give 0, since 11 - r would be 11 or 10 and not a single digit.
        for (int k = 1; k <= 2; ++k) {
            const int r = sums[k - 1] % 11;
            const int expected = r < 2 ? 0 : 11 - r;
            if (digit(n - 2 + k) != expected)
                return false;
        }
        return true;
    });
}

QString VL::VL_RetornarNumeros(const QString& Texto)
{
    return plat::guard(QString(), [&] {
        QString out;
        // Only ASCII digits are kept, so "A1-23" gives "123"; QChar::isDigit would also let in
        // digits of other scripts.
        for (QChar c : Texto)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                out += c;
        return out;
    });
}

bool VL::VL_ValidarNomeArquivo(const QString& Texto)
{
    // Taken in the ANSI code page, a character the page lacks reads as "?",
    // which no name may hold.
    return plat::fitsWindows1252(Texto) && NomeArquivoPermitido(Texto);
}

bool VL::NomeArquivoPermitido(const QString& Texto)
{
    // The codes are line feed, carriage return, double quote, asterisk, slash, colon, the angle
    // brackets, question mark, backslash and vertical bar. Empty text passes, and the length limit
    // counts UTF-16 units.
    for (QChar c : Texto) {
        switch (c.unicode()) {
        case 10: case 13: case 34: case 42: case 47: case 58: case 60: case 62: case 63: case 92: case 124:
            return false;
        default:
            break;
        }
    }
    return Texto.size() <= 250;
}

QString VL::VL_PegaConteudoTexto(const QString& Texto, const QString& TextoIN, const QString& TextoOUT)
{
    return plat::guard(QString(), [&] {
        const qsizetype in = Texto.indexOf(TextoIN, 0, Qt::CaseInsensitive);
        if (in < 0)
            return QString();
        // The end mark is looked for only behind the start mark, so an earlier one is ignored:
        // "]a[b]c" with "[" and "]" gives "b". A missing mark gives empty text, the same as marks
        // with nothing between them.
        const QString rest = Texto.mid(in + TextoIN.size());
        const qsizetype out = rest.indexOf(TextoOUT, 0, Qt::CaseInsensitive);
        if (out < 0)
            return QString();
        return rest.left(out);
    });
}

QString VL::VL_RemoverAcentos(const QString& Texto)
{
    return plat::guard(QString(), [&] {
        QString out = Texto;
        // Each letter is replaced in place, so the length never changes. Letters outside the
        // table, and accents stored as separate combining marks, stay as they are.
        for (qsizetype i = 0; i < out.size(); ++i) {
            const qsizetype k = kAccented.indexOf(out[i]);
            if (k >= 0)
                out[i] = kPlain[k];
        }
        return out;
    });
}

QString VL::VL_ZeroEsquerda(const QString& Texto, int16_t QuantidadeZeros)
{
    return plat::guard(QString(), [&] { return modMain::PadLeftZeros(Texto, QuantidadeZeros); });
}

QString VL::VL_GerarNumeroAleatorio(const QString& Delimitador, int16_t Casas, int16_t FormatoCasas)
{
    return plat::guard(QString(), [&] {
        QStringList groups;
        // The limit's own digit count sets the padding: with 999, a fraction of 0.0123 gives
        // 12.29, then "012". Rounding makes the limit itself a possible value. A Casas of zero or
        // less gives empty text.
        const int width = int(QString::number(FormatoCasas).size());
        for (int i = 0; i < Casas; ++i) {
            const double value = plat::roundHalfEven(double(randomFraction()) * FormatoCasas);
            groups << QString::number(qint64(value)).rightJustified(width, QLatin1Char('0'));
        }
        return groups.join(Delimitador);
    });
}

int32_t VL::VL_NumeroAleatorio()
{
    // The largest fraction is just under 1, so the product stays below 999999999 and fits in 32
    // bits.
    return plat::roundToInt32(double(randomFraction()) * 999999999.0).value_or(0);
}

QString VL::TextUpToNull(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    QString t = nul >= 0 ? text.left(nul) : text;
    while (!t.isEmpty() && t.back() == QLatin1Char(' '))
        t.chop(1);
    return t;
}

QString VL::VL_TraduzirDescricaoErro(int32_t NumeroErro)
{
    return plat::guard(QString(), [&]() -> QString {
        // Numbers the system has no text for give empty text.
        if (strerrordesc_np(NumeroErro) == nullptr)
            return QString();
        // The GNU strerror_r may return a pointer to a fixed text and leave the buffer unused, so
        // the returned pointer is read, not the buffer.
        char buffer[256];
        const char* text = strerror_r(NumeroErro, buffer, sizeof buffer);
        return TextUpToNull(QString::fromLocal8Bit(text ? text : ""));
    });
}

QString VL::FormatUnitValue(double value)
{
    // Written from the double: a count of Yb can exceed every integer type.
    if (value > 99)
        return QString::number(plat::roundHalfEven(value), 'f', 0);
    // Fewer decimals are asked for as the value grows: two up to 9, one up to 99, none above.
    if (value > 9)
        return modMain::FormatValue(value, QStringLiteral("0.0"), 1, 1);
    return modMain::FormatValue(value, QStringLiteral("0.00"), 1, 1);
}

QString VL::VL_FormatarBytes(double Valor)
{
    return plat::guard(QString(), [&]() -> QString {
        static const char* const units[] = {" Bytes", " Kb", " Mb", " Gb", " Tb", " Pb", " Eb", " Zb", " Yb"};
        // NaN and infinities are no count of bytes.
        if (!std::isfinite(Valor))
            return QString();
        if (Valor <= 999)
            return modMain::FormatValue(Valor, QStringLiteral("0"), 1, 1) + QLatin1String(units[0]);
        // Picks the first unit in which the value is at most 999, so 1000 bytes already count as
        // about 0.98 Kb and 2000000 as about 1.91 Mb. The bound of 8 keeps k on the last unit,
        // however large the value.
        int k = 1;
        while (k < 8 && !(Valor <= 999.0 * std::pow(1024.0, k)))
            ++k;
        return FormatUnitValue(Valor / std::pow(1024.0, k)) + QLatin1String(units[k]);
    });
}

QString VL::MarkupLiteral(const QString& Texto)
{
    return plat::guard(QString(), [&] {
        QString out = Texto;
        // A zero-width space after each "<" parts it from the name that would make it a tag, while
        // the text looks the same. The result is one character longer for each "<".
        out.replace(QLatin1Char('<'), QStringLiteral("<\u200B"));
        return out;
    });
}

} // namespace vellumark
