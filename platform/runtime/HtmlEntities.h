#pragma once
// HTML entity decoding shared by the plug-in and the main program.

#include <QString>

namespace plat {

// Decodes, in one pass from left to right, the named entities "&quot;",
// "&lt;", "&gt;", "&amp;" and "&nbsp;" (to a plain blank), and every numeric
// reference: decimal ("&#233;", leading zeros allowed) and hexadecimal
// ("&#x20AC;"), to its Unicode character. What a replacement produces is not
// looked at again, so "&amp;#60;" gives "&#60;". A reference that is not well
// formed (no ";", no digits, a code point of 0, a surrogate or beyond
// U+10FFFF) stays as written, as does any other named entity.
QString DecodificarEntidadesHTML(const QString& texto);

} // namespace plat
