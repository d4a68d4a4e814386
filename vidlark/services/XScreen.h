#pragma once
// The picture that goes with an error report: the program's own visible
// top-level windows, each drawn where it stands on a picture the size of
// the screen (what other programs show is never in it), saved as a JPEG
// file of quality 75 by the library's writer in the private folder of the
// error report.

#include <QString>

#include "platform/gdi/Surface.h"

namespace vidlark {

class XScreen {
public:
    // The windows, bottom of the z-order first, over black; opaque.
    static plat::Surface ImagemJanelas();
    // The full path of the JPEG file written, or an empty text when none
    // could be written. Processes no window messages.
    static QString CapturarTela();
    // The private folder of the report's files (created, mode 0700); empty
    // when it cannot be made.
    static QString PastaRelatorio();
};

} // namespace vidlark
