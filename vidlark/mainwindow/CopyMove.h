#pragma once
// Copy and move of a finished row's file to a folder the user picks: the
// checks (the file is there, the folder is another, there is room, an
// existing file is replaced only when the user says so), the copy with the
// window's copy bar, and the report; a move points the row at the new
// place once the copy is complete, and deletes the source only while it
// is still the file that was copied (a version saved there meanwhile
// stays, and the report says so). A source written to during the copy
// leaves no copy placed, the row and the source as they were, and the
// report says why. A copy never
// replaces a file that took its name while it ran (it takes the next free
// name), and a failed one removes only its own partial file. The folder
// picked becomes the download folder (setting 4), whatever the outcome.

#include <cstdint>

#include <QString>

namespace vellumark {
class IProgressBar;
} // namespace vellumark

namespace vidlark {

class MainWindowCore;

// The current row's file: `Modo` 0 copies, anything else moves.
void CopiarMover(MainWindowCore& core, int32_t Modo);

// A copy under way, counted in `Copiando` for as long as this lives. The
// count holds every copy under way: a nested copy's end leaves the outer
// one counted, so a session's end still stops it.
class CopiaContada {
public:
    explicit CopiaContada(int32_t& contagem) : m_contagem(contagem) { ++m_contagem; }
    ~CopiaContada() { --m_contagem; }
    CopiaContada(const CopiaContada&) = delete;
    CopiaContada& operator=(const CopiaContada&) = delete;

private:
    int32_t& m_contagem;
};

// Copies through the core's copier (IFileCopier::Copiar), counted in
// `Copiando` while it runs.
bool CopiarContando(MainWindowCore& core, const QString& origem, QString& destino, vellumark::IProgressBar* barra);

// A copy or move of a file is under way (its loop runs the commands): the
// commands that copy, move or delete files are refused. True after the
// busy message.
bool RecusadoDuranteCopia(MainWindowCore& core);

} // namespace vidlark
