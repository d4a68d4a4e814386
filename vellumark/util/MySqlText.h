#pragma once
// Text forms shared by the members of VL_MYSQL: quoted object names, escaped
// string literals, hexadecimal binary literals, and the decoding of script
// files (UTF-8, with Windows-1252 for bytes of older scripts that are not
// valid UTF-8).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vellumark::mysql {

// `name` between backquotes, each backquote inside it doubled.
QString quoteName(const QString& name);
// Appends `bytes` as the inside of a single-quoted string literal: NUL,
// line feed, carriage return, backslash, quote and Ctrl+Z become \0, \n, \r,
// \\, \' and \Z.
void appendEscaped(QByteArray& out, QByteArrayView bytes);
// Appends `bytes` as lower-case hexadecimal digits, two per byte.
void appendHex(QByteArray& out, QByteArrayView bytes);
// UTF-8 where the bytes are valid UTF-8; every other byte is read as
// Windows-1252.
QString decodeScriptText(QByteArrayView bytes);

} // namespace vellumark::mysql

namespace plat::data {
class Recordset;
}

namespace vellumark::mysql {

// True when the current row of a "SHOW TABLE STATUS" reply is a view (its
// comment reads VIEW and it has no engine).
bool isViewRow(const plat::data::Recordset& tableStatus);

} // namespace vellumark::mysql
