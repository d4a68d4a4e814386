#pragma once
// The "ANSI code page" of the programs: Windows-1252. Every byte decodes to
// one character (the five bytes the code page leaves undefined, 0x81, 0x8D,
// 0x8F, 0x90 and 0x9D, decode to U+0081, U+008D, U+008F, U+0090 and U+009D
// and encode back); characters outside the page encode as "?" (0x3F).

#include <QByteArray>
#include <QString>

namespace plat {

QByteArray toWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);

// The byte of one character, or -1 when the page lacks it.
int windows1252Byte(char16_t c);
// True when every character of the text is in the page.
bool fitsWindows1252(const QString& text);

} // namespace plat
