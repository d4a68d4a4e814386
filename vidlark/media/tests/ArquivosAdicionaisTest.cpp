// The helper-program checks: dvdauthor is found as the engines find their
// programs; when it is missing the user is told which package to install
// and nothing is downloaded or run.

#include <gtest/gtest.h>

#include "platform/shell/DesktopOpen.h"
#include "testing/ScopedEnv.h"
#include "vidlark/media/modArquivosAdicionais.h"
#include "vidlark/media/tests/MediaFixture.h"

using namespace mediatest;

class HelperChecksTest : public MediaFixture {};

TEST_F(HelperChecksTest, DvdauthorFoundOrTheUserToldWhichPackageIsMissing)
{
    EXPECT_TRUE(vidlark::DVDAuthorInstalado());
    EXPECT_TRUE(vidlark::InstalarDVDAuthor());
    EXPECT_TRUE(vidlark::MSXMLInstalado());
    EXPECT_TRUE(vidlark::InstalarMSXML6());
    EXPECT_TRUE(boxTexts().isEmpty());

    testing_support::ScopedEnv path("PATH", home->path());
    EXPECT_FALSE(vidlark::DVDAuthorInstalado());
    answer(1);
    EXPECT_FALSE(vidlark::InstalarDVDAuthor());
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().front().contains(QStringLiteral("apt install dvdauthor"))) << boxTexts().front().toStdString();
    EXPECT_TRUE(plat::recordedDesktopOpens().empty());
}
