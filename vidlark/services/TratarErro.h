#pragma once
// The main program's handler of errors that a procedure does not handle
// itself. Callers pass their module name, the procedure with its arguments
// ("CarregarPropriedade(4)"), the error number, its description and the
// line, and go on after the call.
//
// Until the error-report window exists, the handler writes the five values
// to standard error and ends the program with a non-zero status. Tests
// install a handler of their own (a recorder) with setErrorHandler.

#include <cstdint>
#include <exception>
#include <functional>

#include <QString>

namespace vidlark {

void TratarErro(const QString& Modulo, const QString& Procedimento, int32_t Numero, const QString& Descricao,
                int32_t Linha);

// An exception caught at a procedure's edge, as the error it stands for:
// out of memory is error 7, anything else error 5, with the exception's text.
void TratarErro(const QString& Modulo, const QString& Procedimento, const std::exception& Erro);

using ErrorHandler = std::function<void(const QString& Modulo, const QString& Procedimento, int32_t Numero,
                                        const QString& Descricao, int32_t Linha)>;
// Replaces the handler and returns the one it replaced; an empty handler
// brings back the default one.
ErrorHandler setErrorHandler(ErrorHandler handler);

} // namespace vidlark
