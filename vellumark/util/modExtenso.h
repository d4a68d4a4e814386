#pragma once
// Amounts in Brazilian Portuguese words, as written on a cheque: the caller
// gives the currency words ("real", "reais", "centavo", "centavos").
//
// Grammar: "e" joins the words inside a group ("cento e dez", "vinte e
// um") and joins a group to a following group below one hundred or a round
// hundred ("um mil e um", "um bilhão e dois milhões"); "milhão"/"bilhão"
// only for a count of one; "de" before the currency after a round million
// or billion ("um milhão de reais").

#include <QString>

namespace vellumark::modExtenso {

// Magnitudes up to 9 999 999 999.99; above that "Valor não suportado.".
// Cents are the amount rounded to two places (halves to even); negative
// amounts end in " negativo" (one unit or less) or " negativos".
QString ValorPorExtenso(double Valor, const QString& MoedaSingular, const QString& MoedaPlural,
                        const QString& DecimalSingular, const QString& DecimalPlural);

} // namespace vellumark::modExtenso
