#include "testing/TempHome.h"

#include <QFile>

#include "platform/runtime/OptionsFile.h"

namespace testing_support {

TempHome::TempHome()
    : m_dir(QDir::tempPath() + QStringLiteral("/vidlark-home-XXXXXX"))
{
    // Without the folder VIDLARK_HOME would be empty, and the code under test
    // would read and write the real user's settings instead.
    if (!m_dir.isValid())
        qFatal("TempHome: cannot create a temporary home folder: %s", qPrintable(m_dir.errorString()));
    m_hadPrevious = qEnvironmentVariableIsSet("VIDLARK_HOME");
    m_previous = qgetenv("VIDLARK_HOME");
    qputenv("VIDLARK_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_hadPrevious)
        qputenv("VIDLARK_HOME", m_previous);
    else
        qunsetenv("VIDLARK_HOME");
}

void TempHome::writeOptions(const QString& iniText) const
{
    QFile file(filePath(QStringLiteral("options.ini")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(iniText.toUtf8());
    file.close();
    plat::forgetOptionsFile();
}

} // namespace testing_support
