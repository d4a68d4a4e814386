/*
 * Runs a program to its end through the platform's child-process call and folds the outcome into
 * one number, either the fixed success value or a system error number.
 */
#include "vidlark/core/modShell.h"

#include <cerrno>

#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Errors.h"
#include "platform/shell/ChildProcess.h"

namespace vidlark {

namespace {

constexpr int32_t kStarted = 42;

int32_t systemErrorOf(const plat::Error& error)
{
    // Errors without a closer match become EINVAL, which is also the fallback of
    // ExecutarEAguardar.
    switch (static_cast<plat::ErrorNumber>(error.number)) {
    case plat::ErrorNumber::FileNotFound:
    case plat::ErrorNumber::PathNotFound:
        return ENOENT;
    case plat::ErrorNumber::PermissionDenied:
        return EACCES;
    default:
        return EINVAL;
    }
}

} // namespace

int32_t ExecutarEAguardar(uint64_t Janela, const QString& Verbo, const QString& Arquivo, const QString& Parametros,
                          const QString& Pasta, int32_t Modo)
{
    (void)Janela, (void)Verbo, (void)Modo;
    return plat::guard(int32_t(EINVAL), [&]() -> int32_t {
        // A blank name is answered as a missing file, without trying to start anything.
        if (Arquivo.trimmed().isEmpty())
            return ENOENT;
        plat::ChildProcessOptions options;
        options.program = Arquivo;
        options.arguments = plat::splitCommandLine(Parametros);
        options.workingFolder = Pasta;
        options.collectOutput = false;
        const auto result = plat::runChildProcess(options);
        // The error numbers used here (2, 13 and 22) stay below 33, so they cannot be mistaken for
        // success.
        return result ? kStarted : systemErrorOf(result.error());
    });
}

} // namespace vidlark
