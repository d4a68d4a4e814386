#pragma once
// What the media windows share for their message boxes and their files:
// the button sets of the house message box, its answers, and the exact
// test for a file that a row names.

#include <cstdint>

#include <QFileInfo>
#include <QString>

namespace vidlark::caixas {

constexpr int32_t Pergunta = 36;           // question, Yes and No
constexpr int32_t PerguntaNaoPadrao = 292; // the same, No first
constexpr int32_t Aviso = 48;              // exclamation, OK
constexpr int32_t Informacao = 64;         // information, OK
constexpr int32_t Sim = 6;

// The path names an existing file: the exact name, never a pattern.
inline bool ArquivoExiste(const QString& caminho)
{
    return !caminho.isEmpty() && QFileInfo(caminho).isFile();
}

} // namespace vidlark::caixas
