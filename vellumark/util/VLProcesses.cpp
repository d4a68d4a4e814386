// VL members that act on the running system: processes, the user, the machine.
#include "vellumark/util/VL.h"
#include "vellumark/util/VL_AJAX.h"

#include "vellumark/util/cHDD.h"
#include "vellumark/util/modAdmin.h"
#include "vellumark/util/modProcess.h"

#include "platform/runtime/Errors.h"

#include <sys/utsname.h>

namespace vellumark {

void VL::VL_FinalizarProcesso(const QString& NomeProcesso)
{
    plat::guard(0, [&] {
        modProcess::KillProcessByName(NomeProcesso);
        return 0;
    });
}

bool VL::VL_AplicativoSendoExecutado(const QString& NomeProcesso)
{
    return plat::guard(false, [&] { return modProcess::IsProcessRunning(NomeProcesso); });
}

bool VL::VL_WindowsAdministrador()
{
    return plat::guard(false, [] { return modAdmin::IsUserAdmin(); });
}

bool VL::VL_Windos64Bits()
{
    // Whether the system is a 64-bit one (a 64-bit program on it included).
    return plat::guard(sizeof(void*) == 8, [] {
        struct utsname info {};
        if (::uname(&info) != 0)
            return sizeof(void*) == 8;
        const QString machine = QString::fromLatin1(info.machine);
        return machine.contains(QLatin1String("64")) || machine == QLatin1String("s390x");
    });
}

bool VL::VL_InternetOnline()
{
    return plat::guard(false, [] {
        VL_AJAX ajax;
        return ajax.AjaxInternetOnLine();
    });
}

QString VL::VL_SerialHD()
{
    return plat::guard(QString(), [] {
        const cHDD drive; // drive 0, the first disk
        return drive.GetSerialNumber();
    });
}

void VL::VL_IniciarCommonControls()
{
    // The platform's controls need no start-up.
}

} // namespace vellumark
