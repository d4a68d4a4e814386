/*
 * Checks that a TempHome points VIDLARK_HOME at an existing folder while it lives, then removes
 * the folder and restores the variable.
 */
#include "testing/TempHome.h"

#include <QFileInfo>

#include <gtest/gtest.h>

TEST(TempHome, PointsTheHomeAtAFreshFolderAndRestoresIt)
{
    const QByteArray before = qgetenv("VIDLARK_HOME");
    QString path;
    {
        testing_support::TempHome home;
        path = home.path();
        EXPECT_EQ(qEnvironmentVariable("VIDLARK_HOME"), path);
        EXPECT_TRUE(QFileInfo(path).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(qgetenv("VIDLARK_HOME"), before);
}
