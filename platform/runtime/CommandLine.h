#pragma once
// The one tokenizer that turns a command text into an argument vector, for
// the places that hand a child process a single command text. No shell ever
// sees the text.
//
// Rules:
// - blanks (space and tab) outside double quotes separate arguments; runs of
//   blanks count as one separator;
// - a double quote starts or ends a quoted stretch; the quote itself is not
//   part of the argument; blanks inside a quoted stretch belong to it;
// - a quoted stretch may be empty: `""` is an empty argument;
// - inside a quoted stretch, two double quotes in a row stand for one
//   literal double quote;
// - quoted and unquoted stretches that touch form one argument (a"b c"d is
//   the one argument ab cd);
// - backslashes have no special meaning (Windows paths pass unchanged);
// - an unterminated quote runs to the end of the text.

#include <QString>
#include <QStringList>

namespace plat {

QStringList splitCommandLine(const QString& commandText);

} // namespace plat
