// VL members of the date and time family.
#include "vellumark/util/VL.h"

#include "vellumark/foundation/Now.h"
#include "vellumark/foundation/modMain.h"

#include "platform/runtime/Errors.h"
#include "platform/runtime/Numbers.h"

#include <QLocale>
#include <QStringList>

namespace vellumark {

namespace {

// A time piece as a whole number, rounded; nothing when it is not a number.
std::optional<int64_t> timePiece(const QString& piece)
{
    const QString t = piece.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The default locale is tried before the C locale, so a piece written with either decimal sign
    // can be read; text neither accepts gives nothing.
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return plat::roundToInt64(v);
}

// Sunday comes first because dayOfWeek() % 7 is the index: Qt counts Monday as 1 to Sunday as 7,
// and 7 % 7 is 0.
const char16_t* const kWeekdays[7] = {u"Domingo", u"Segunda-feira", u"Terça-feira", u"Quarta-feira",
                                      u"Quinta-feira", u"Sexta-feira", u"Sábado"};

} // namespace

int16_t VL::VL_CalcularIdade(const QDate& Nascimento)
{
    return plat::guard(int16_t(0), [&]() -> int16_t {
        if (!Nascimento.isValid())
            return 0;
        const QDate today = Now().date();
        int age = today.year() - Nascimento.year();
        // The year difference counts one too many until the birthday is reached: born 15 August
        // 2000, on 14 August 2024 the result is 24 - 1 = 23. A birth date in a later year gives a
        // negative age.
        if (today.month() < Nascimento.month()
            || (today.month() == Nascimento.month() && today.day() < Nascimento.day()))
            --age;
        return int16_t(age);
    });
}

bool VL::VL_ValidarData(const QString& Texto, ENUM_DATE_FORMAT Formato)
{
    return modMain::IsValidDateText(Texto, Formato);
}

bool VL::VL_ValidarHora(const QString& Texto, const QString& Delimitador)
{
    return plat::guard(false, [&] {
        QStringList pieces;
        if (!Delimitador.isEmpty()) {
            // Splitting empty text would give one empty piece, which timePiece() refuses; skipping
            // it leaves no pieces, so empty text passes as 0:0:0.
            if (!Texto.isEmpty())
                pieces = Texto.split(Delimitador);
            // More than three pieces would also run past the end of values below.
            if (pieces.size() > 3)
                return false;
        } else {
            // Without a delimiter each part takes exactly two characters: "0930" gives 09 and 30,
            // "093015" adds the seconds 15.
            if (Texto.size() != 4 && Texto.size() != 6)
                return false;
            for (qsizetype i = 0; i < Texto.size(); i += 2)
                pieces << Texto.mid(i, 2);
        }
        // Parts that are not given stay 0, so "14" alone passes as 14:0:0.
        int64_t values[3] = {0, 0, 0};
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const auto v = timePiece(pieces[i]);
            if (!v)
                return false;
            values[i] = *v;
        }
        // The ranges apply to the rounded values: a minute piece of "59.6" becomes 60 and is
        // refused.
        return values[0] >= 0 && values[0] <= 23 && values[1] >= 0 && values[1] <= 59 && values[2] >= 0
            && values[2] <= 59;
    });
}

QString VL::VL_FormatarData(const QString& Texto, const QString& Formato)
{
    return modMain::FormatDateText(Texto, Formato);
}

QString VL::VL_FormatarDataEx(const QString& Texto, const QString& Formato)
{
    return modMain::FormatDateText(Texto, Formato);
}

QString VL::VL_HoraAtual()
{
    return modMain::FormatValue(Now(), QStringLiteral("HH:MM:SS"), 1, 1);
}

QString VL::VL_DataAtual()
{
    // The current date and time as their plain text, rewritten in the pattern.
    return plat::guard(QString(), [&] {
        return VL_FormatarData(modMain::FormatValue(Now(), QString(), 1, 1), QStringLiteral("DD/MM/YYYY"));
    });
}

QString VL::VL_DataHoraAtual()
{
    return plat::guard(QString(), [&] { return VL_DataAtual() + QLatin1Char(' ') + VL_HoraAtual(); });
}

QString VL::VL_NomeDia(const QDate& DataInformada, bool Abreviado)
{
    return plat::guard(QString(), [&]() -> QString {
        // dayOfWeek() is 0 for an invalid date, which would otherwise come out as Sunday.
        if (!DataInformada.isValid())
            return QString();
        const QString name = QString::fromUtf16(kWeekdays[DataInformada.dayOfWeek() % 7]);
        return Abreviado ? name.left(3) : name;
    });
}

bool VL::VL_AnoBissexto(int16_t Ano)
{
    // Century years need the 400 rule: 1900 is no leap year, 2000 is one.
    return Ano % 4 == 0 && (Ano % 100 != 0 || Ano % 400 == 0);
}

int32_t VL::VL_QuantidadeDiasNoMes(int16_t Mes, int16_t Ano)
{
    return plat::guard(int32_t(0), [&]() -> int32_t {
        // A month outside 1..12 cannot be read as day/month/year: no date, 0.
        const int year = Ano == 0 ? Now().date().year() : Ano;
        const QDate first(year, Mes, 1);
        if (!first.isValid())
            return 0;
        // Counting to the first of the next month covers leap years and the turn of the year: 1
        // February to 1 March 2024 is 29 days.
        return int32_t(first.daysTo(first.addMonths(1)));
    });
}

} // namespace vellumark
