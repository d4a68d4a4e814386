// Vidlark: the program starts in Main (the start-up steps); it ends here
// until its windows exist.
#include "platform/forms/App.h"
#include "vidlark/core/StartUp.h"

int main(int, char**)
{
    plat::forms::App().setVersion(VIDLARK_VERSION_MAJOR, VIDLARK_VERSION_MINOR, VIDLARK_VERSION_PATCH);
    plat::forms::App().setTitle(QStringLiteral("Vidlark"));
    vidlark::Main();
    return 0;
}
