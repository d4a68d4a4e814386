#pragma once
// What the program tells about the system it runs on (the about window,
// the error report): the values of the os-release file and the kernel's
// release.

#include <QString>

namespace vidlark {

// The value of `chave` in an os-release text (shell-style quotes and
// backslash escapes undone; the last line of a key wins); empty when absent.
QString ValorOsRelease(const QString& texto, const QString& chave);
// The text of /etc/os-release, or of /usr/lib/os-release without it; empty
// when neither can be read.
QString TextoOsRelease();
// uname's release of the running kernel ("6.1.0-18-amd64"); empty on failure.
QString VersaoKernel();

} // namespace vidlark
