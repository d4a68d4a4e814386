#pragma once
// The download list file (".Tb"): one line per row, ended by CR LF, fields
// separated by TAB, no header, no quoting. Fields: 0 "S" or "N" (the row's
// check mark), 1 the page address, 2 to 10 the nine columns of the list
// (the status as a bare number), 11 the cached media link.
//
// Text is UTF-8 without a byte-order mark; a file whose bytes are not valid
// UTF-8 is an older list, read as Windows-1252. A list without rows is one
// CR LF. These are the file's bytes only; what the rows mean to the list is
// in DownloadListFile.cpp.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vidlark {

struct ListaTbLinha {
    // Fields 0 to 10 (at least eleven when read).
    QStringList campos;
    // Field 11; none when the line has no twelfth field.
    std::optional<QString> link;
};

struct ListaTbLeitura {
    std::vector<ListaTbLinha> linhas;
    // Lines skipped: with a TAB but fewer than eleven fields, or longer
    // than any row (kMaiorLinhaListaTb).
    int ignoradas = 0;
};

// The longest line read, in bytes of UTF-8: two paths of the system's
// longest, and addresses and titles far longer than any site gives. An
// older list's line counts a third of that, as each of its bytes may take
// three once the list is written again.
constexpr qsizetype kMaiorLinhaListaTb = 64 * 1024;

// The lines of the file's bytes. Lines without a TAB (blank lines) are no
// rows; fields past the twelfth are ignored. Each line is decoded alone,
// so a file costs little more than its bytes, whatever its shape.
ListaTbLeitura LerListaTb(const QByteArray& bytes);

// The file's bytes: each line is its fields joined by TABs, blanks trimmed
// at both ends, then a TAB and the link (empty when none).
QByteArray EscreverListaTb(const std::vector<ListaTbLinha>& linhas);

// Blanks (spaces only) removed at both ends, as the format trims.
QString AparaBrancos(const QString& text);

} // namespace vidlark
