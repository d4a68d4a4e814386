/*
 * Routes errors to one replaceable process-wide handler. The exception overloads reduce what they
 * get to a number and a description, then pass it to the five-argument TratarErro, which calls the
 * handler or, with none set, prints to stderr and ends the process. With a handler that returns,
 * control goes back to the caller.
 */
#include "vidlark/core/TratarErro.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace vidlark {

namespace {

ErrorHandler& current()
{
    static ErrorHandler handler;
    return handler;
}

[[noreturn]] void reportAndEnd(const QString& Modulo, const QString& Procedimento, int32_t Numero,
                               const QString& Descricao, int32_t Linha)
{
    // The description goes in last, so a "%1" inside it is printed as it stands.
    const QByteArray text = QStringLiteral("Vidlark: erro %1 em %2.%3, linha %4: %5\n")
                                .arg(Numero)
                                .arg(Modulo, Procedimento)
                                .arg(Linha)
                                .arg(Descricao)
                                .toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
    std::exit(EXIT_FAILURE);
}

} // namespace

void TratarErro(const QString& Modulo, const QString& Procedimento, int32_t Numero, const QString& Descricao,
                int32_t Linha)
{
    // A copy: the handler may replace itself while it runs.
    const ErrorHandler handler = current();
    if (!handler)
        reportAndEnd(Modulo, Procedimento, Numero, Descricao, Linha);
    handler(Modulo, Procedimento, Numero, Descricao, Linha);
}

int32_t NumeroDoErro(const std::exception& Erro)
{
    // The number follows the exception's dynamic type: 7 for std::bad_alloc, its own for
    // ErroPrograma, 5 for others.
    if (dynamic_cast<const std::bad_alloc*>(&Erro))
        return 7;
    if (const auto* own = dynamic_cast<const ErroPrograma*>(&Erro))
        return own->Numero();
    return 5;
}

void TratarErro(const QString& Modulo, const QString& Procedimento, const std::exception& Erro)
{
    TratarErro(Modulo, Procedimento, NumeroDoErro(Erro), QString::fromLocal8Bit(Erro.what()), 0);
}

void TratarErro(const QString& Modulo, const QString& Procedimento, std::exception_ptr Erro)
{
    if (!Erro)
        return;
    try {
        std::rethrow_exception(Erro);
    } catch (const std::exception& e) {
        // Caught by reference, the exception keeps its dynamic type, which NumeroDoErro's casts
        // depend on.
        TratarErro(Modulo, Procedimento, e);
    } catch (...) {
        TratarErro(Modulo, Procedimento, 5, QStringLiteral("Erro desconhecido"), 0);
    }
}

ErrorHandler setErrorHandler(ErrorHandler handler)
{
    // Returns the replaced handler so that a caller can put it back later; an empty one restores
    // the print-and-exit behaviour.
    ErrorHandler previous = std::move(current());
    current() = std::move(handler);
    return previous;
}

} // namespace vidlark
