/*
 * Builds the path of a window's form file, with the folder from an option or, when that is empty,
 * from the program folder.
 */
#include "vidlark/services/ProgramWindows.h"

#include "platform/runtime/Options.h"
#include "platform/shell/Folders.h"

namespace vidlark {

QString programFormFile(const QString& formName)
{
    QString folder = plat::option(QStringLiteral("VIDLARK_FORMS_FOLDER"), QString());
    if (folder.isEmpty())
        folder = plat::programFolder() + QStringLiteral("/Forms");
    return folder + QLatin1Char('/') + formName + QStringLiteral(".json");
}

} // namespace vidlark
