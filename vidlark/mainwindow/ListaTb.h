#pragma once
// The download list file (".Tb"): one line per row, ended by CR LF, fields
// separated by TAB, no header, no quoting. Fields: 0 "S" or "N" (the row's
// check mark), 1 the page address, 2 to 10 the nine columns of the list
// (the status as a bare number), 11 the cached media link, and 12 the
// row's identity (RowIdentity.h), written only for a row that has one:
// a reader that knows twelve fields ignores it, as it ignores any field
// past the twelfth.
//
// Text is UTF-8 without a byte-order mark. The encoding is each field's
// own: a field whose bytes are not valid UTF-8 comes from an older list and
// is read as Windows-1252, and is written back so while its text fits that
// code page. A field is read alone, so bytes elsewhere on its line (another
// field's, or a field the row drops) never change how it reads, and a list
// of both kinds of text (an older list a newer program added to) comes
// back byte for byte. A list without rows is one CR LF. These are the
// file's bytes only; which field is which of a row's is in
// LinhaDeDownload.h, and what a read makes of them in DownloadListFile.cpp.

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vidlark {

// The fields of a line that are in Windows-1252 (bit i: field i, 0 to
// 12), an older list's; the others are UTF-8.
using CamposWindows1252 = uint16_t;

struct ListaTbLinha {
    // Fields 0 to 10 (at least eleven when read).
    QStringList campos;
    // Field 11; none when the line has no twelfth field.
    std::optional<QString> link;
    // Field 12, the row's identity, as it stands (it may be anything);
    // empty when the line has none.
    QString identidade;
    // The fields whose bytes were no UTF-8; each is written so again
    // while its text fits the code page.
    CamposWindows1252 windows1252 = 0;
};

struct ListaTbLeitura {
    std::vector<ListaTbLinha> linhas;
    // Lines skipped: with a TAB but fewer than eleven fields, or longer
    // than any row (kMaiorLinhaListaTb).
    int ignoradas = 0;
};

// The longest line read, and the longest written, in bytes: one bound for
// the reader and the writers. A row's line is kept within it as the row
// changes (LinhaDeDownload::cabeNaListaTb: a row enters the list only
// when, with what the program writes in its fields at the most it writes
// there, its line fits), so that the program never writes a line it would
// not read back. Far more than any row needs: two paths of the system's
// longest, and addresses and titles far longer than any site gives.
constexpr qsizetype kMaiorLinhaListaTb = 96 * 1024;

// The rows of a file's lines, its bytes fed a block at a time as the file
// is read: a row comes out as soon as its line is whole, and a line longer
// than any row is passed over as it comes, so neither a file's bytes nor
// its rows are ever held whole. Lines without a TAB (blank lines) are no
// rows; fields past the thirteenth are ignored, their bytes unread. Each
// field is decoded alone, in its own encoding.
class LinhasListaTb {
public:
    // The next bytes of the file, after the rows of the earlier ones were taken.
    void alimentar(QByteArrayView bloco);
    // No bytes follow: a last line without its line break is whole.
    void terminar();
    // The next row of the lines fed; false when they hold no more yet.
    bool proxima(ListaTbLinha& linha);
    // Lines skipped so far (ListaTbLeitura::ignoradas).
    int ignoradas() const { return m_ignoradas; }

private:
    QByteArray m_bytes;     // the bytes fed from the line being read on
    qsizetype m_inicio = 0; // where that line starts in them
    bool m_primeiroBloco = true;
    bool m_fim = false;
    // A line longer than any row: passed over to its end, remembering
    // whether it held a TAB (then it counts as skipped).
    bool m_pulando = false;
    bool m_pulandoComTab = false;
    int m_ignoradas = 0;
};

// The rows of a whole file's bytes, read as the import reads them.
ListaTbLeitura LerListaTb(const QByteArray& bytes);

// The file's bytes: each line is its fields joined by TABs, blanks trimmed
// at both ends, then a TAB and the link (empty when none), then a TAB and
// the identity when there is one; a byte-order mark first when the file
// would begin as one.
QByteArray EscreverListaTb(const std::vector<ListaTbLinha>& linhas);
// One such line appended to `saida`: `campos` holds fields 0 to 10 joined
// by TABs (its blanks are trimmed here, in place); `identidade` empty for
// a row without one. A field asked in Windows-1252 is written in UTF-8 when
// its text does not fit the code page, or when its bytes there would read
// as UTF-8 (and so as other text).
void AcrescentarLinhaListaTb(QByteArray& saida, QString& campos, QStringView link, QStringView identidade,
                             CamposWindows1252 windows1252 = 0);

// Blanks (spaces only) removed at both ends, as the format trims.
QString AparaBrancos(const QString& text);
// A status value as field 5 holds it: a whole number without decimals.
QString NumeroStatusListaTb(double valor);

} // namespace vidlark
