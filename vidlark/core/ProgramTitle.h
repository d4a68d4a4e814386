#pragma once
// The program's application title: the title of its message boxes and tray
// balloons where no other is given, and the start of its window title
// (TituloJanela). One constant, so that every window says the same name.

#include <QStringView>

namespace vidlark {

inline constexpr QStringView kTituloAplicacao = u"Vidlark 2013";

} // namespace vidlark
