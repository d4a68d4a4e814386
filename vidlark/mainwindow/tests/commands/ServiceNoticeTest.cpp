// The main window's start without a reply from the web service: with no
// service configured it asks nothing (not even whether the computer is on
// line) and says nothing; a configured service that did not answer gets
// the notice about the central server.

#include "CommandsFixture.h"
#include "testing/HttpFixture.h"

namespace commandstest {
namespace {

using ServiceNotice = CommandsTest;

TEST_F(ServiceNotice, OnlyAConfiguredServiceThatDidNotAnswerIsToldAbout)
{
    testing_support::HttpFixture onlineTest;
    onlineTest.on("/online", {.body = "ok"});
    testing_support::ScopedEnv onlinePage("VIDLARK_ONLINE_TEST_URL", QString::fromStdString(onlineTest.url("/online")));
    struct Case {
        std::optional<QString> service;
        const char* notice;
        size_t questions;
    };
    const Case cases[] = {
        {std::nullopt, "", 0},
        {QStringLiteral("http://127.0.0.1:9"), "não conseguiu se conectar com o servidor central", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service.value_or(QStringLiteral("no service")).toStdString());
        testing_support::ScopedEnv service("VIDLARK_WEBSERVICE_HOST", c.service);
        form->Unload();
        form.reset();
        onlineTest.clearRequests();
        startCase([] {}, c.notice);
        form = std::make_unique<vidlark::FrmPrincipal>(QString(), services);
        form->Abrir(QString());
        ASSERT_TRUE(form->isLoaded());
        expectBox(c.notice);
        EXPECT_EQ(onlineTest.requestsFor("/online").size(), c.questions);
    }
}

} // namespace
} // namespace commandstest
