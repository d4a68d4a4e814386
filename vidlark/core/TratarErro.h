#pragma once
// The main program's handler of errors that a procedure does not handle
// itself. Callers pass their module name, the procedure with its arguments
// ("CarregarPropriedade(4)"), the error number, its description and the
// line, and go on after the call (the handler returns only while a report
// is already under way).
//
// This is the entry every layer of the program calls. The program installs
// the handler proper (modErros: screenshot, messages, the error report,
// the end of the process) with setErrorHandler at start-up; until then the
// entry writes the five values to standard error and ends the program with
// a non-zero status. Tests install a handler of their own (a recorder).

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>

#include <QString>

namespace vidlark {

void TratarErro(const QString& Modulo, const QString& Procedimento, int32_t Numero, const QString& Descricao,
                int32_t Linha);

// An error with its number, thrown by code that hands its failure up to the
// procedure whose error tail reports it (429: a plug-in or library that
// cannot be loaded or cannot create its object).
class ErroPrograma : public std::runtime_error {
public:
    ErroPrograma(int32_t numero, const QString& descricao)
        : std::runtime_error(descricao.toStdString()), m_numero(numero)
    {
    }
    int32_t Numero() const { return m_numero; }

private:
    int32_t m_numero;
};

// The error number an exception stands for: out of memory is 7, an
// ErroPrograma its own number, anything else 5.
int32_t NumeroDoErro(const std::exception& Erro);

// An exception caught at a procedure's edge, as the error it stands for
// (NumeroDoErro), with the exception's text.
void TratarErro(const QString& Modulo, const QString& Procedimento, const std::exception& Erro);
// The same for whatever was caught (an exception of no known type is error
// 5); nothing for an empty pointer.
void TratarErro(const QString& Modulo, const QString& Procedimento, std::exception_ptr Erro);

using ErrorHandler = std::function<void(const QString& Modulo, const QString& Procedimento, int32_t Numero,
                                        const QString& Descricao, int32_t Linha)>;
// Replaces the handler and returns the one it replaced; an empty handler
// brings back the default one.
ErrorHandler setErrorHandler(ErrorHandler handler);

} // namespace vidlark
