#pragma once
// One read of a list file into the list (MainWindowCore::ImportarTb), as
// the phases it goes through in order: the list as it stands measured, the
// file's rows added, the size checked again when the list changed
// meanwhile, the outcome told, the failed rows marked, the list shown, and
// its totals counted.
//
// The message loop runs between slices of every phase and in the boxes,
// so any command may come in the middle of a phase, and the window may go:
// after each such pass a phase looks at the window, and the read ends once
// it went. Nothing here refuses a second read or marks the list as being
// read: ImportarTb does, around it.

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_set>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include "vidlark/mainwindow/ListaTbFile.h"

namespace vidlark {

class IDownloadGrid;
class MainWindowCore;
struct LinhaDeDownload;

// What one read of a list file did (MainWindowCore::ImportarTb).
struct ResultadoLeituraTb {
    // The file's rows that came into the list and stay there.
    int linhasAdicionadas = 0;
    // The file's lines skipped: those that could not be read, and rows whose
    // line could outgrow the longest line read.
    int linhasIgnoradas = 0;
    // The file was refused whole, none of its rows in: it could not be read
    // (missing, unreadable, past the largest list file read), its rows would
    // take the list past that size, or another read was under way.
    bool recusada = false;
    // The window went before the read was over.
    bool janelaFechou = false;
};

class ListImport {
public:
    ListImport(MainWindowCore& core, const QString& path);
    // Clears the keys of the rows this read added (MainWindowCore's record
    // of them), however it ended.
    ~ListImport();
    ListImport(const ListImport&) = delete;
    ListImport& operator=(const ListImport&) = delete;

    // ImportarTb's result: true when the list holds rows afterwards (it is
    // false when the window went before the list was shown).
    bool run();
    // What the read did, once run() returned.
    const ResultadoLeituraTb& resultado() const { return m_outcome; }

private:
    // A phase: false when the read ends there.
    using Phase = bool (ListImport::*)();
    static const Phase kPhases[];

    bool measureList();
    bool addRows();
    bool checkSize();
    bool tellOutcome();
    bool markFailedRows();
    bool showList();
    bool countTotals();

    // A row of the file as the list takes it in (its key not yet given).
    LinhaDeDownload rowOfFile(ListaTbLinha&& line);
    // After a step of a phase: the loop runs once a slice of the work is
    // over; false when the window went meanwhile.
    bool goOn();
    // The loop has run when a slice was over.
    bool sliceOver();
    // The file's lines skipped: those the reader skipped, and rows whose
    // line could outgrow it (LinhaDeDownload::cabeNaListaTb).
    int skipped() const;
    // The size of a row of the list as the list file writes it.
    int64_t rowSize(int32_t row);
    // The list's size as written (when limited) and its rows' identities,
    // read again; false when the window went.
    bool measure(int64_t& size);

    MainWindowCore& m_core;
    IDownloadGrid& m_grid;
    const QString m_path;
    QElapsedTimer m_slice;
    // Added to a list read already (the list menu's import, a second copy's
    // list), nothing enters it that takes it as written past the largest
    // list file read. The list the window starts with is shown whole: the
    // save refuses to write it then.
    const bool m_limited;
    std::optional<LeitorListaTb> m_reader;
    // The list as written: its size, and memory the lines share.
    int64_t m_size = 0;
    QString m_fields;
    QByteArray m_line;
    // The identities the list holds: a row that comes in with one of them
    // gets a new one (it vouches for no file then), so that no two rows
    // are one owner.
    std::unordered_set<QString> m_identities;
    // The list's rows and the order of its rows before the read.
    int32_t m_rowsBefore = 0;
    uint64_t m_orderBefore = 0;
    bool m_tooBig = false;
    // The file's rows added so far (taken out again when m_tooBig).
    int m_added = 0;
    // Rows skipped: their line could outgrow the longest line read.
    int m_tooLong = 0;
    // Rows share a few folders.
    std::map<QString, QString> m_folders;
    bool m_result = false;
    ResultadoLeituraTb m_outcome;
};

} // namespace vidlark
