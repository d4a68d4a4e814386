// VL member of the amounts-in-words family.
#include "vellumark/util/VL.h"

#include "vellumark/util/modExtenso.h"

#include "platform/runtime/Errors.h"

namespace vellumark {

QString VL::VL_ValorExtenso(double Valor, const QString& MoedaSingular, const QString& MoedaPlural,
                            const QString& DecimalSingular, const QString& DecimalPlural)
{
    return plat::guard(QString(), [&] {
        // Both forms of the currency and decimal names are passed on, as the choice between
        // singular and plural depends on the amount; the wording is built in modExtenso.
        return modExtenso::ValorPorExtenso(Valor, MoedaSingular, MoedaPlural, DecimalSingular, DecimalPlural);
    });
}

} // namespace vellumark
