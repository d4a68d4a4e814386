/*
 * Sends a power-off request over D-Bus and keeps a list of the buses chosen. DesligarComputador
 * settles the bus first, records it, and then tries to connect and call. Its result is true just
 * for a method reply, so a missing bus, an error reply or a timeout gives false. The recorded list
 * lives as long as the process unless it is cleared.
 */
#include "vidlark/mainwindow/ModShutDown.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include "platform/display/DisplayKind.h"
#include "platform/runtime/Options.h"

namespace vidlark {

namespace {

// The login manager may ask the user (a password) before it answers.
constexpr int kEsperaMs = 25000;

std::vector<QString>& pedidos()
{
    static std::vector<QString> feitos;
    return feitos;
}

QString barramento()
{
    // Case and outer spaces do not matter: " System " counts as "system". Other text falls through
    // to the display's default below.
    const QString escolhido = plat::option(QStringLiteral("VIDLARK_SHUTDOWN_BUS"), QString()).trimmed().toLower();
    if (escolhido == QLatin1String("system") || escolhido == QLatin1String("session"))
        return escolhido;
    return plat::currentDisplayKind() == plat::DisplayKind::Qt ? QStringLiteral("system") : QStringLiteral("none");
}

} // namespace

bool SistemaNT()
{
    return true;
}

void HabilitarPrivilegioDesligamento() {}

bool DesligarComputador()
{
    if (SistemaNT())
        HabilitarPrivilegioDesligamento();
    const QString qual = barramento();
    // Recorded ahead of the early returns, so an entry shows an attempt, not a success.
    pedidos().push_back(qual);
    if (qual == QLatin1String("none"))
        return false;
    QDBusConnection bus = qual == QLatin1String("session") ? QDBusConnection::sessionBus() : QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage pedido = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    pedido << true; // interactive
    // Waited for: the program ends right after, and the request must be out first.
    return bus.call(pedido, QDBus::Block, kEsperaMs).type() == QDBusMessage::ReplyMessage;
}

std::vector<QString> pedidosDesligamento()
{
    return pedidos();
}

void limparPedidosDesligamento()
{
    pedidos().clear();
}

} // namespace vidlark
