#pragma once
// Starting a program and waiting until it has ended.

#include <cstdint>

#include <QString>

namespace vidlark {

// Starts `Arquivo` with `Parametros` (split into arguments by the one
// command-line tokenizer; no shell sees them) in `Pasta` (empty: the
// current folder) and waits for it to end while the message loop runs.
// Returns 42 once it has run, whatever its exit status (above 32, as a
// started program's instance value is); on failure the system's error
// number: ENOENT (2) at once for a file that does not exist, EACCES (13)
// for one that may not be run. The owner window, the verb and the show
// mode are taken and not used.
int32_t ExecutarEAguardar(uint64_t Janela, const QString& Verbo, const QString& Arquivo, const QString& Parametros,
                          const QString& Pasta, int32_t Modo);

} // namespace vidlark
