// The main program loads liblinkwell.so by path and resolves a page
// through the factory's object.
#include "vidlark/core/PluginLoader.h"

#include <gtest/gtest.h>

#include "testing/HttpFixture.h"
#include "testing/ScopedEnv.h"

using testing_support::HttpFixture;

using testing_support::ScopedEnv;

// Drives the plug-in loader end to end against a local HTTP fixture. The environment settings send
// the plug-in's lookups to that fixture, the loaded object turns a page address into a media link,
// and a second test checks that a failed load gives a null pointer.
TEST(PluginLoader, LoadsTheLibraryAndResolvesThroughTheFactory)
{
    HttpFixture web;
    // The empty host and port before the fixture's address match any destination, so
    // extractor.test and media.test need no real name lookup.
    ScopedEnv connectTo("VIDLARK_CONNECT_TO", QStringLiteral("::") + QString::fromStdString(web.hostPort()));
    ScopedEnv services("VIDLARK_LINK_SERVICES", QStringLiteral("extractor=http://extractor.test"));
    web.on("/get/", {.body = "<a href=\"http://media.test/clip.mp4\">Download</a>"}, "extractor.test");
    web.on("/clip.mp4", {.contentType = "video/mp4"}, "media.test");

    QString error;
    const auto plugin = vidlark::PluginLoader::CreatePlugin(QStringLiteral(LINKWELL_LIBRARY), &error);
    ASSERT_NE(plugin, nullptr) << error.toStdString();
    EXPECT_TRUE(QStringLiteral(LINKWELL_LIBRARY).endsWith(u"/liblinkwell.so"));

    EXPECT_EQ(plugin->Version(), QStringLiteral("1.00.03"));
    EXPECT_TRUE(plugin->IsServerSupported(QStringLiteral("http://www.facebook.com/video.php?v=1")));
    QStringList sites;
    plugin->SuppertedServers(sites);
    EXPECT_EQ(sites.size(), 24);

    QStringList texts;
    plugin->setHTTPLoadingHandler([&](const QString& text) { texts << text; });
    // The page address goes to the extractor's /get/ page, and the link in that reply, clip.mp4,
    // is the result.
    EXPECT_EQ(plugin->GetDownloadLink(QStringLiteral("http://www.facebook.com/video.php?v=1")),
              QStringLiteral("http://media.test/clip.mp4"));
    EXPECT_FALSE(plugin->IsBusy());
    EXPECT_EQ(plugin->Server(), QStringLiteral("www.facebook.com"));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), QStringLiteral("Url verificada com sucesso..."));
    EXPECT_EQ(web.requestsFor("/get/").size(), 1u);
}

TEST(PluginLoader, MissingLibraryGivesNoPlugin)
{
    QString error;
    EXPECT_EQ(vidlark::PluginLoader::CreatePlugin(QStringLiteral("/nonexistent/liblinkwell.so"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // No error pointer is passed here, so the failure path must work without one.
    EXPECT_EQ(vidlark::PluginLoader::CreatePlugin(QString()), nullptr);
}
