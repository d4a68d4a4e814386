/*
 * Queries and changes one systemd service by running systemctl as a child process and parsing its
 * text output. Init looks the name up and keeps the matching unit; unit() then supplies that unit,
 * or a name derived from the given one, to the later calls. Run state and enablement are not kept
 * but asked for anew on each call. Control reads the state before it sends a request, and
 * setStartType reads the unit-file state to see whether an unmask has to come first.
 */
#include "vellumark/util/VL_NTSERVICES.h"

#include "platform/runtime/Errors.h"
#include "platform/shell/ChildProcess.h"

namespace vellumark {

namespace {

// Applies to each run, not to a whole method: Init can make three runs in a row.
constexpr int kSystemctlTimeLimitMs = 30000;

const QString kServiceSuffix = QStringLiteral(".service");

// Skipping empty parts drops the piece after the final newline, so empty output gives an empty
// list rather than one blank line.
QStringList outputLines(const QByteArray& output)
{
    return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
}

// "cron" and "cron.service" both name the unit cron.service.
bool namesUnit(const QString& name, const QString& unit)
{
    if (unit.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    // For the unit "cron.service", 12 characters less the 8 of the suffix leave "cron" to compare
    // with the name.
    return unit.endsWith(kServiceSuffix)
        && unit.left(unit.size() - kServiceSuffix.size()).compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<VL_NTSERVICES::Answer> VL_NTSERVICES::systemctl(const QStringList& arguments)
{
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("systemctl");
    options.arguments = arguments;
    options.timeLimitMs = kSystemctlTimeLimitMs;
    const auto result = plat::runChildProcess(options);
    // A run that ended abnormally or whose output was not fully collected counts as no answer. A
    // non-zero exit code is still an answer, which callers judge themselves; unitFileState depends
    // on that.
    if (!result || result.value().exitKind != plat::ExitKind::Exited || result.value().collectError)
        return std::nullopt;
    return Answer{result.value().exitCode, result.value().standardOutput};
}

// Prefers the unit Init found, which has the manager's own spelling. Otherwise "cron" becomes
// "cron.service", while a name with a dot, such as "cups.socket", is used as it stands. An empty
// result means there is nothing to ask about, and callers must check for it.
QString VL_NTSERVICES::unit() const
{
    if (!m_unit.isEmpty())
        return m_unit;
    if (m_serviceName.isEmpty() || m_serviceName.contains(u'.'))
        return m_serviceName;
    return m_serviceName + kServiceSuffix;
}

void VL_NTSERVICES::Init(const QString& ServiceName)
{
    plat::guard(0, [&] {
        m_serviceName = ServiceName;
        // unit() prefers this field, so a unit left from an earlier call would outrank the new
        // name.
        m_unit.clear();
        if (ServiceName.isEmpty())
            return 0;
        // Loaded services with their descriptions, then installed unit files.
        const auto loaded = systemctl({QStringLiteral("list-units"), QStringLiteral("--type=service"),
                                       QStringLiteral("--all"), QStringLiteral("--no-legend"),
                                       QStringLiteral("--no-pager"), QStringLiteral("--plain")});
        if (!loaded || loaded->exitCode != 0)
            return 0;
        for (const QString& line : outputLines(loaded->output)) {
            // unit, load, active, sub, description
            const QStringList columns = line.simplified().split(u' ');
            // Four columns are enough because the description may be blank. In "cron.service
            // loaded active running Background jobs" the first column is the unit and mid(4)
            // rejoins "Background jobs".
            if (columns.size() < 4 || !namesUnit(ServiceName, columns[0]))
                continue;
            m_unit = columns[0];
            m_displayName = columns.mid(4).join(u' ');
            m_exists = true;
            return 0;
        }
        const auto files = systemctl({QStringLiteral("list-unit-files"), QStringLiteral("--type=service"),
                                      QStringLiteral("--no-legend"), QStringLiteral("--no-pager")});
        if (!files || files->exitCode != 0)
            return 0;
        for (const QString& line : outputLines(files->output)) {
            const QString name = line.simplified().section(u' ', 0, 0);
            // Names with "@" are templates or their instances; a bare template cannot be queried
            // as a service of its own.
            if (name.contains(u'@') || !namesUnit(ServiceName, name))
                continue;
            const auto description = systemctl({QStringLiteral("show"), QStringLiteral("--property=Description"),
                                                QStringLiteral("--value"), QStringLiteral("--no-pager"),
                                                QStringLiteral("--"), name});
            // The fields are set only after this succeeds, so a matching unit file without a
            // readable description is not recorded as found.
            if (!description || description->exitCode != 0)
                return 0;
            m_unit = name;
            m_displayName = QString::fromUtf8(description->output).trimmed();
            m_exists = true;
            return 0;
        }
        return 0;
    });
}

ENUM_SERVICE_STATUS VL_NTSERVICES::Status()
{
    // The enum has a fixed underlying type, so 0 is a valid value although no member has it.
    const auto unknown = static_cast<ENUM_SERVICE_STATUS>(0);
    return plat::guard(unknown, [&] {
        const QString u = unit();
        if (u.isEmpty())
            return unknown;
        const auto answer = systemctl({QStringLiteral("show"), QStringLiteral("--property=LoadState,ActiveState"),
                                       QStringLiteral("--no-pager"), QStringLiteral("--"), u});
        if (!answer || answer->exitCode != 0)
            return unknown;
        QString load;
        QString active;
        for (const QString& line : outputLines(answer->output)) {
            // Lines are matched by key, so their order does not matter; section(u'=', 1) keeps
            // everything after the first "=".
            if (line.startsWith(QStringLiteral("LoadState=")))
                load = line.section(u'=', 1).trimmed();
            else if (line.startsWith(QStringLiteral("ActiveState=")))
                active = line.section(u'=', 1).trimmed();
        }
        // systemctl show succeeds even for a unit that does not exist and calls it inactive.
        // Without this test a missing service would read as stopped, and Control would try to
        // start it.
        if (load.isEmpty() || load == u"not-found")
            return unknown;
        if (active == u"active" || active == u"reloading" || active == u"refreshing")
            return ENUM_SERVICE_STATUS::Status_Running;
        // A failed service counts as stopped, which lets Control start it again.
        if (active == u"inactive" || active == u"failed")
            return ENUM_SERVICE_STATUS::Status_Stopped;
        if (active == u"activating")
            return ENUM_SERVICE_STATUS::Status_StartPending;
        if (active == u"deactivating")
            return ENUM_SERVICE_STATUS::Status_StopPending;
        return unknown;
    });
}

QString VL_NTSERVICES::unitFileState()
{
    const QString u = unit();
    if (u.isEmpty())
        return {};
    // Answers with a non-zero status for every state but the enabled ones.
    const auto answer = systemctl({QStringLiteral("is-enabled"), QStringLiteral("--"), u});
    if (!answer)
        return {};
    const QStringList lines = outputLines(answer->output);
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

ENUM_SERVICE_START_TYPE VL_NTSERVICES::StartType()
{
    using T = ENUM_SERVICE_START_TYPE;
    return plat::guard(T::BootStart, [&] {
        const QString state = unitFileState();
        // Whole words are compared, so an empty answer or a state in none of the lists falls
        // through to BootStart.
        if (state == u"enabled" || state == u"enabled-runtime" || state == u"linked" || state == u"linked-runtime"
            || state == u"alias")
            return T::AutoStart;
        if (state == u"disabled" || state == u"static" || state == u"indirect" || state == u"generated"
            || state == u"transient")
            return T::DemandStart;
        if (state == u"masked" || state == u"masked-runtime")
            return T::Disable;
        return T::BootStart;
    });
}

void VL_NTSERVICES::setStartType(ENUM_SERVICE_START_TYPE value)
{
    plat::guard(0, [&] {
        const QString u = unit();
        QString verb;
        switch (value) {
        case ENUM_SERVICE_START_TYPE::AutoStart: verb = QStringLiteral("enable"); break;
        case ENUM_SERVICE_START_TYPE::DemandStart: verb = QStringLiteral("disable"); break;
        case ENUM_SERVICE_START_TYPE::Disable: verb = QStringLiteral("mask"); break;
        default: return 0; // no counterpart
        }
        if (u.isEmpty())
            return 0;
        // A masked unit can be neither enabled nor disabled before it is unmasked.
        if (value != ENUM_SERVICE_START_TYPE::Disable && unitFileState().startsWith(QStringLiteral("masked"))) {
            const auto unmasked = systemctl({QStringLiteral("unmask"), QStringLiteral("--no-ask-password"),
                                             QStringLiteral("--"), u});
            if (!unmasked || unmasked->exitCode != 0)
                return 0;
        }
        // The outcome is not reported; a caller that needs it must read StartType() again.
        // --no-ask-password keeps the child from waiting at a password prompt.
        systemctl({verb, QStringLiteral("--no-ask-password"), QStringLiteral("--"), u});
        return 0;
    });
}

bool VL_NTSERVICES::Control(ENUM_SERVICE_STATUS_CONTROLS StatusCommand)
{
    return plat::guard(false, [&] {
        const ENUM_SERVICE_STATUS status = Status();
        QString verb;
        switch (StatusCommand) {
        case ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Start:
            // Start needs a known stopped state, so an unknown state is refused. Stop refuses only
            // a service already stopped or stopping, so with an unknown state the request still
            // goes to systemctl.
            if (status != ENUM_SERVICE_STATUS::Status_Stopped)
                return false;
            verb = QStringLiteral("start");
            break;
        case ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Stop:
            if (status == ENUM_SERVICE_STATUS::Status_Stopped || status == ENUM_SERVICE_STATUS::Status_StopPending)
                return false;
            verb = QStringLiteral("stop");
            break;
        default:
            // Pause and continue: services here cannot be paused.
            return false;
        }
        const QString u = unit();
        // Without a unit the state is unknown, which already refuses a start; this check is for
        // the stop request.
        if (u.isEmpty())
            return false;
        const auto answer = systemctl({verb, QStringLiteral("--no-block"), QStringLiteral("--no-ask-password"),
                                       QStringLiteral("--"), u});
        return answer && answer->exitCode == 0;
    });
}

} // namespace vellumark
