// The session's end (a logout) stops the network waits: a page fetch and a
// mail submission to a server that took the connection and never answers
// end as aborted at the next look, and no request starts afterwards.
#include <functional>

#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"
#include "platform/net/SmtpSender.h"
#include "platform/win/EndSignals.h"
#include "testing/SilentSite.h"
#include "testing/Waits.h"

namespace {

using testing_support::SilentSite;

struct NetworkWait {
    const char* name;
    // Runs the wait against the site with the pump given; its error text.
    std::function<QString(SilentSite&, const std::function<void()>&)> run;
};

TEST(SessionEnd, StopsTheNetworkWaits)
{
    const NetworkWait waits[] = {
        {"a page fetch",
         [](SilentSite& site, const std::function<void()>& pump) {
             // Bounded, should the logout not stop it.
             plat::HttpClient::Options bounded;
             bounded.requestTimeoutMs = testing_support::patientMs();
             plat::HttpClient http(bounded);
             http.setHeartbeatMs(10);
             http.setMessagePump(pump);
             EXPECT_TRUE(http.getText(QStringLiteral("http://%1/pagina").arg(QString::fromStdString(site.hostPort()))).isEmpty());
             return http.lastError();
         }},
        {"a mail submission",
         [](SilentSite& site, const std::function<void()>& pump) {
             plat::SmtpSender smtp;
             smtp.setMessagePump(pump);
             plat::SmtpAccount account;
             account.host = QStringLiteral("127.0.0.1");
             account.port = site.port();
             account.totalTimeoutMs = testing_support::patientMs();
             plat::SmtpMessage message;
             message.from = QStringLiteral("a@example.test");
             message.to = {QStringLiteral("b@example.test")};
             EXPECT_FALSE(smtp.send(account, message));
             return smtp.lastError();
         }},
    };
    for (const NetworkWait& w : waits) {
        SCOPED_TRACE(w.name);
        plat::detail::resetSessionEndForTesting();
        SilentSite site;
        ASSERT_NE(site.port(), 0);
        // The logout comes once the server holds the connection.
        const QString error = w.run(site, [&site] {
            if (site.connections() > 0)
                plat::endSession();
        });
        EXPECT_TRUE(error.contains(QStringLiteral("abort"), Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_EQ(site.connections(), 1);
        // Asked for afterwards, nothing reaches the server.
        w.run(site, [] {});
        EXPECT_EQ(site.connections(), 1);
    }
    plat::detail::resetSessionEndForTesting();
}

} // namespace
