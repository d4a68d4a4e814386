// The main window's start with the start-up request's reply: with no
// service configured it asks nothing (not even whether the computer is on
// line) and says nothing; a configured service that did not answer, or
// answered with an error page, gets the notice about the central server.

#include "CommandsFixture.h"
#include "testing/FakeWebService.h"
#include "vidlark/core/WebService.h"

namespace commandstest {
namespace {

using ServiceNotice = CommandsTest;

TEST_F(ServiceNotice, OnlyAConfiguredServiceThatGaveNoReplyIsToldAbout)
{
    testing_support::FakeWebService service;
    service.setReply(testing_support::FakeWebService::kStartUp, 404,
                     "<!DOCTYPE html><html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>");
    struct Case {
        std::optional<QString> service; // none: the fake service
        const char* notice;
        size_t questions;
    };
    const Case cases[] = {
        {QString(), "", 0},
        {QStringLiteral("http://127.0.0.1:9"), "não conseguiu se conectar com o servidor central", 1},
        {std::nullopt, "não conseguiu se conectar com o servidor central", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service.value_or(QStringLiteral("error page")).toStdString());
        std::optional<testing_support::ScopedEnv> host;
        if (c.service)
            host.emplace("VIDLARK_WEBSERVICE_HOST", c.service->isEmpty() ? std::nullopt : c.service);
        form->Unload();
        form.reset();
        service.http().clearRequests();
        startCase([] {}, c.notice);
        form = std::make_unique<vidlark::FrmPrincipal>(vidlark::RequisicaoServidor(), services);
        form->Abrir(QString());
        ASSERT_TRUE(form->isLoaded());
        expectBox(c.notice);
        EXPECT_EQ(service.requestsFor("/online").size(), c.questions);
    }
}

} // namespace
} // namespace commandstest
