#pragma once
// Set-up shared by the core's tests: a private home (registry store, user
// data, documents), the headless display with a fresh window layer, a
// recorder in place of the program's error handler (which would end the
// test program), and afterwards the library clock back on the system clock
// and the local databases closed (the next test's home has its own).

#include <optional>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "platform/display/Display.h"
#include "platform/forms/Menu.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "testing/ScopedEnv.h"
#include "testing/TempHome.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/foundation/Now.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/core/TratarErro.h"

namespace coretest {

using testing_support::ScopedEnv;

class CoreTest : public testing_support::WindowLayerFixture {
protected:
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        plat::clearModalAnswers();
        plat::clearModalRequests();
        plat::forms::clearPopupMenuAnswers();
        m_previousHandler = vidlark::setErrorHandler(
            [this](const QString& m, const QString& p, int32_t n, const QString& d, int32_t) {
                errors.push_back(m + QLatin1Char('|') + p + QLatin1Char('|') + QString::number(n) + QLatin1Char('|') + d);
            });
    }
    void TearDown() override
    {
        vidlark::setErrorHandler(m_previousHandler);
        vidlark::FecharConexoes();
        vellumark::setNowForTests(std::nullopt);
        plat::forms::clearPopupMenuAnswers();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }

    // A file of the home (its folders made), holding `bytes`; its path.
    QString writeInHome(const QString& name, const QByteArray& bytes = QByteArray("conteúdo")) const
    {
        const QString path = home.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        return path;
    }

    testing_support::TempHome home;
    // "module|procedure|number|description" of each error handed on.
    std::vector<QString> errors;

private:
    vidlark::ErrorHandler m_previousHandler;
};

// What a path holds, never opening anything but a regular file: its bytes
// (as hexadecimal), "folder" (and its entries) or "fifo".
inline QString whatIsAt(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder ") + QDir(path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(u' ');
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex()) : QStringLiteral("unreadable");
}

} // namespace coretest
