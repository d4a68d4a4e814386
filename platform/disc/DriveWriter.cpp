// Writes to a drive with libburn: a data image from libisofs, an image with
// a UDF bridge that genisoimage writes into a private pipe, or CD-audio
// tracks from WAV files. libburn writes on its own thread; the status is
// read on every step. A drive that disappears ends the write.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/disc/BurnDevice.h"
#include "platform/disc/BurnLibrary.h"
#include "platform/disc/EngineJobs.h"
#include "platform/disc/LibraryHeaders.h"
#include "platform/disc/UdfImage.h"
#include "platform/disc/Verifier.h"
#include "platform/shell/ChildProcess.h"

namespace plat::disc {

namespace {

using DriveClock = std::chrono::steady_clock;
// How long a drive that was cancelled or went away may take to stop.
constexpr auto kStopPatience = std::chrono::seconds(30);

// Fills in only the kind and the message; callers add the device, file or system details they
// have.
BurnError driveError(int32_t kind, const QString& message)
{
    BurnError error;
    error.Kind = kind;
    error.Message = message;
    return error;
}

// The error a failed write reports, from what libburn said.
BurnError errorFromMessages(const BurnDevice& device, const std::vector<LibraryMessage>& messages)
{
    const QString text = lastProblem(messages);
    const LibraryMessage* last = messages.empty() ? nullptr : &messages.back();
    // Looks from the newest message back for the one lastProblem() chose, to get its code and
    // errno as well as its text. Without a match the newest message serves, and with no messages
    // the pointer stays null.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->text == text) {
            last = &*it;
            break;
        }
    }
    // A pseudo-drive writes to a file, so a system error there is reported as a problem of that
    // output file, such as a full file system.
    if (device.isPseudo() && last && last->osErrno != 0) {
        BurnError error = driveError(ErrorKind::OutputFile, text);
        error.SystemCode = last->osErrno;
        error.FileError.Code = last->osErrno;
        error.FileError.Text = QString::fromLocal8Bit(std::strerror(last->osErrno));
        error.FileError.FileName = device.pseudoFile();
        return error;
    }
    // The kind of failure is told by the message's wording: one that speaks of SCSI or sense data
    // came from the drive itself.
    if (last && (last->text.contains(QLatin1String("SCSI")) || last->text.contains(QLatin1String("sense")))) {
        BurnError error = driveError(ErrorKind::Device, text);
        error.DeviceError.Code = last->code;
        error.DeviceError.Text = text;
        error.DeviceError.Detail = device.Address();
        // The cast keeps a negative code to eight digits: -1 is shown as 0xffffffff.
        error.DeviceError.DetailCode = QStringLiteral("0x%1").arg(uint32_t(last->code), 8, 16, QLatin1Char('0'));
        return error;
    }
    return driveError(ErrorKind::Write, text.isEmpty() ? QStringLiteral("A gravação não foi concluída.") : text);
}

// One write to one drive. start() takes the drive, builds the disc and sets libburn going; poll()
// is then called until its state says finished, and cancel() only asks for the end, which a later
// poll() reports. The destructor releases whatever start() got hold of, however far it came.
class DriveWriter : public Writer {
public:
    DriveWriter(BurnDevice& device, DriveSource source, DriveWriteOptions options)
        : m_device(device), m_source(std::move(source)), m_options(options)
    {
    }

    ~DriveWriter() override
    {
        // A write still running is cancelled and given up to 30 seconds to stop, looked at every
        // 10 milliseconds, because libburn's thread uses the options, the disc and the sources
        // released below.
        if (m_drive && m_started && burn_drive_get_status(m_drive, nullptr) != BURN_DRIVE_IDLE) {
            burn_drive_cancel(m_drive);
            const auto until = DriveClock::now() + kStopPatience;
            while (burn_drive_get_status(m_drive, nullptr) != BURN_DRIVE_IDLE && DriveClock::now() < until)
                ::usleep(10000);
        }
        m_child.reset();
        closeKeeper();
        // Asked again after the wait, which may have ended by time instead of by the drive
        // stopping.
        const bool idle = !m_drive || burn_drive_get_status(m_drive, nullptr) == BURN_DRIVE_IDLE;
        if (idle && !m_lost) {
            // A still running write keeps what it uses: leaked rather than freed under it.
            if (m_opts)
                burn_write_opts_free(m_opts);
            if (m_disc)
                burn_disc_free(m_disc);
        } else {
            m_device.abandon();
        }
        removeUdfStage(m_stageFolder);
        if (!m_fifo.isEmpty())
            ::unlink(m_fifo.toUtf8().constData());
        // Only a writer that set the mark clears it: one refused because the drive was busy must
        // not free it for the write that is running.
        if (m_busy)
            m_device.setBusy(false);
        BurnLibrary::takeDriveMessages();
    }

    // On failure it returns at once with the error filled in and leaves what was already created
    // to the destructor.
    bool start(BurnError& error) override
    {
        if (m_device.busy()) {
            error = driveError(ErrorKind::Device, QStringLiteral("A unidade está ocupada."));
            return false;
        }
        m_drive = m_device.take(false);
        if (!m_drive) {
            error = driveError(ErrorKind::Device, QStringLiteral("A unidade não pôde ser acessada."));
            error.DeviceError.Text = error.Message;
            error.DeviceError.Detail = m_device.Address();
            return false;
        }
        m_device.setBusy(true);
        m_busy = true;
        // Drops messages left from earlier work, so that finish() reports only what this write
        // caused.
        BurnLibrary::takeDriveMessages();
        m_disc = burn_disc_create();
        burn_session* session = burn_session_create();
        burn_disc_add_session(m_disc, session, BURN_POS_END);
        // This gives up only our own reference. The disc holds another, so the session stays valid
        // for the tracks added below.
        burn_session_free(session);
        const bool audio = !m_source.audioTracks.empty();
        if (audio) {
            for (const auto& [path, sound] : m_source.audioTracks) {
                const int fd = ::open(path.toUtf8().constData(), O_RDONLY | O_CLOEXEC);
                // Moves past the WAV header to the sound, so that the header is not written as
                // noise at the start of the track.
                if (fd < 0 || ::lseek(fd, sound.offset, SEEK_SET) != sound.offset) {
                    if (fd >= 0)
                        ::close(fd);
                    error = driveError(ErrorKind::SourceFile, QStringLiteral("A faixa não pôde ser lida."));
                    error.FileError = {errno, QString::fromLocal8Bit(std::strerror(errno)), path};
                    return false;
                }
                // The -1 means there is no subchannel data. The size is that of the sound alone,
                // not of the whole file.
                addTrack(session, burn_fd_source_new(fd, -1, sound.bytes), BURN_AUDIO);
            }
        } else if (m_source.udfTree) {
            if (!prepareUdfPipe(error))
                return false;
            // A pipe has no size to ask for, so the track's length comes from the measurement made
            // before the write.
            addTrack(session, burn_fd_source_new(m_pipeRead, -1, m_source.udfBytes), BURN_MODE1);
            // The source owns the read end from here on. Forgetting it keeps closeKeeper() from
            // closing it while libburn reads.
            m_pipeRead = -1;
        } else {
            QString problem;
            burn_source* stream = isoImageStream(m_source.image, m_source.label, m_source.stamp, &problem);
            if (!stream) {
                error = driveError(ErrorKind::Write, problem);
                return false;
            }
            addTrack(session, stream, BURN_MODE1);
        }

        m_opts = burn_write_opts_new(m_drive);
        if (!m_opts) {
            error = driveError(ErrorKind::System, QStringLiteral("Sem memória para a gravação."));
            return false;
        }
        // Every option is set before the check, which judges them together
        // as the write will; the disc is left open only where the medium and
        // the mode allow it (the burner tells the user so).
        burn_write_opts_set_underrun_proof(m_opts, m_options.bufferProtection ? 1 : 0);
        // An audio disc is closed whatever the option says.
        const bool leaveOpen = !audio && !m_options.closeDisc && mediumCanLeaveOpen(m_drive, m_options.discAtOnce);
        burn_write_opts_set_multi(m_opts, leaveOpen ? 1 : 0);
        burn_write_opts_set_simulate(m_opts, 0);
        // The block type must suit the write type: session-at-once has its own, while
        // track-at-once takes raw blocks for audio and 2048-byte Mode 1 blocks for data.
        const int block = m_options.discAtOnce ? BURN_BLOCK_SAO : (audio ? BURN_BLOCK_RAW0 : BURN_BLOCK_MODE1);
        char reasons[BURN_REASONS_LEN] = {};
        const bool chosen = burn_write_opts_set_write_type(m_opts, m_options.discAtOnce ? BURN_WRITE_SAO : BURN_WRITE_TAO, block) == 1
            && burn_precheck_write(m_opts, m_disc, reasons, 1) > 0;
        // When the wanted mode is refused, libburn may choose another that suits the medium and
        // the disc. The write fails only if it finds none, and its reasons go into the message.
        if (!chosen && burn_write_opts_auto_write_type(m_opts, m_disc, reasons, 0) == BURN_WRITE_NONE) {
            error = driveError(ErrorKind::Write, QStringLiteral("A mídia não aceita esta gravação: %1").arg(QString::fromUtf8(reasons).trimmed()));
            return false;
        }
        // The first 0 leaves reading at its highest speed; a write speed of 0 means the highest
        // too.
        burn_drive_set_speed(m_drive, 0, m_options.speedKilobytes);
        burn_disc_write(m_opts, m_disc);
        // Set only once libburn has the write, since cancel() and the destructor use it to decide
        // whether there is something to stop.
        m_started = true;
        // The program starts after the write, when libburn is there to empty the pipe. If it
        // cannot start, the write would wait for data that never comes, so it is cancelled.
        if (m_source.udfTree && !startUdfProgram(error)) {
            burn_drive_cancel(m_drive);
            return false;
        }
        return true;
    }

    // Does one step without waiting: checks that the drive is still there, then the image program,
    // then libburn's status. The state begins with the last known values, so a step that learns
    // nothing new repeats them.
    WriterState poll() override
    {
        WriterState state;
        state.stage = m_stage;
        state.percent = m_percent;
        state.track = m_track;
        // The loss is noticed once: deviceLost is set in this step only, while m_lost stays set
        // and decides the final error.
        if (!m_lost && !m_device.present()) {
            m_lost = true;
            m_lostAt = DriveClock::now();
            DeviceError lost;
            lost.Text = QStringLiteral("A unidade foi removida durante a gravação.");
            lost.Detail = m_device.Address();
            state.deviceLost = lost;
            burn_drive_cancel(m_drive);
        }
        followUdfProgram();
        burn_progress progress{};
        const burn_drive_status status = burn_drive_get_status(m_drive, &progress);
        if (status != BURN_DRIVE_IDLE) {
            // A lost drive may never become idle. After 30 seconds the write is finished with the
            // status it has, and the destructor then abandons the device.
            if (m_lost && DriveClock::now() - m_lostAt > kStopPatience)
                return finish(state, status);
            updateProgress(status, progress);
            state.stage = m_stage;
            state.percent = m_percent;
            state.track = m_track;
            return state;
        }
        return finish(state, status);
    }

    void cancel() override
    {
        m_cancelled = true;
        if (m_drive && m_started)
            burn_drive_cancel(m_drive);
        // The program is stopped as well, or it could go on making an image nobody wants.
        if (m_child)
            m_child->kill();
    }

    // Reads through the drive handle that start() took, so it is of use only after a successful
    // start.
    std::unique_ptr<BlockReader> reader() override { return driveBlockReader(m_drive); }

private:
    void addTrack(burn_session* session, burn_source* source, int mode)
    {
        burn_track* track = burn_track_create();
        // No offset and no tail, but padding on: a last block that the source does not fill is
        // completed with zeros, which matches the rounding up in the projects' block counts.
        burn_track_define_data(track, 0, 0, 1, mode);
        if (source) {
            burn_track_set_source(track, source);
            // The track keeps its own reference to the source, as the session does to the track,
            // so ours are given up here and below.
            burn_source_free(source);
        }
        burn_session_add_track(session, track, BURN_POS_END);
        burn_track_free(track);
    }

    // Lays out the files for genisoimage and opens both ends of the pipe its image will pass
    // through. The program itself is started later, by startUdfProgram().
    bool prepareUdfPipe(BurnError& error)
    {
        const Result<QString> stage = stageUdfTree(*m_source.udfTree);
        if (!stage) {
            error = driveError(ErrorKind::System, stage.error().description);
            return false;
        }
        m_stageFolder = stage.value();
        // The pipe lies beside the staging folder and not inside it, so it does not become part of
        // the tree the image is made from.
        m_fifo = m_stageFolder + QStringLiteral(".pipe");
        const QByteArray fifo = m_fifo.toUtf8();
        if (::mkfifo(fifo.constData(), 0600) != 0) {
            error = driveError(ErrorKind::System, QStringLiteral("Não foi possível preparar a gravação."));
            error.SystemCode = errno;
            return false;
        }
        // The reader opens first without waiting; a writer of our own keeps
        // the pipe from reading as ended before the program has opened it.
        m_pipeRead = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // Opening for writing without waiting fails with ENXIO while nobody reads, so the read end
        // has to be open already.
        m_keeper = m_pipeRead >= 0 ? ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        if (m_pipeRead < 0 || m_keeper < 0) {
            error = driveError(ErrorKind::System, QStringLiteral("Não foi possível preparar a gravação."));
            error.SystemCode = errno;
            return false;
        }
        ::fcntl(m_pipeRead, F_SETFL, ::fcntl(m_pipeRead, F_GETFL) & ~O_NONBLOCK);
        return true;
    }

    bool startUdfProgram(BurnError& error)
    {
        const QString program = udfImageProgram();
        ChildProcessOptions options;
        options.program = program;
        options.arguments = udfImageArguments(m_stageFolder, m_source.label, m_source.dvdVideo, m_fifo);
        m_child = std::make_unique<ChildProcess>();
        // A missing program is turned into the same kind of result as a failed start, so that both
        // take the one error path below.
        const Result<qint64> started = program.isEmpty() ? Result<qint64>(Error(ErrorNumber::FileNotFound, QStringLiteral("O programa genisoimage não foi encontrado."))) : m_child->start(options);
        if (!started) {
            error = driveError(ErrorKind::System, started.error().description);
            error.SystemCode = started.error().number;
            // With our writer end closed the pipe can end, and libburn's thread is not left
            // waiting in a read.
            closeKeeper();
            return false;
        }
        return true;
    }

    void followUdfProgram()
    {
        if (!m_child)
            return;
        m_child->deliverOutput();
        // A closed keeper also marks the program's end as dealt with, so the exit is judged only
        // once however often this is called.
        if (m_child->isRunning() || m_keeper < 0)
            return;
        // The program's end went with its exit, and ours was the last one holding the pipe open:
        // libburn now reads to the end of the image.
        closeKeeper();
        // A program that was killed or returned an error leaves a short image, so the write is
        // cancelled instead of ending as a good disc.
        if (m_child->exitKind() != ExitKind::Exited || m_child->exitCode() != 0) {
            m_udfFailed = true;
            // Only the last line of its error output is kept, as the one most likely to name the
            // cause.
            m_udfMessage = QString::fromLocal8Bit(m_child->standardError()).trimmed().section(QLatin1Char('\n'), -1);
            burn_drive_cancel(m_drive);
        }
    }

    void closeKeeper()
    {
        if (m_keeper >= 0)
            ::close(m_keeper);
        m_keeper = -1;
        // The read end is still ours only if start() failed before giving it to the track's
        // source.
        if (m_pipeRead >= 0)
            ::close(m_pipeRead);
        m_pipeRead = -1;
    }

    // Translates libburn's status into the stages the window knows. A status not listed leaves
    // stage, track and percentage as they were.
    void updateProgress(burn_drive_status status, const burn_progress& progress)
    {
        switch (status) {
        case BURN_DRIVE_SPAWNING:
            m_stage = BurnStage::Caching;
            return;
        case BURN_DRIVE_WRITING_LEADIN:
            m_stage = BurnStage::LeadIn;
            return;
        case BURN_DRIVE_WRITING_LEADOUT:
            m_stage = BurnStage::LeadOut;
            return;
        case BURN_DRIVE_CLOSING_TRACK:
            m_stage = BurnStage::ClosingTrack;
            return;
        case BURN_DRIVE_CLOSING_SESSION:
            m_stage = BurnStage::UpdatingVolume;
            return;
        case BURN_DRIVE_WRITING:
        case BURN_DRIVE_WRITING_PREGAP:
            m_stage = BurnStage::Writing;
            // libburn counts tracks from 0 and the window from 1, so track 0 is told as 1.
            m_track = int16_t(std::clamp(progress.track + 1, 1, 99));
            // Before the size is known there is nothing to divide by, and the old percentage
            // stays. Sector 90000 of 360000 gives 25; the 64-bit product keeps large media from
            // overflowing. The sectors are those of the current track, so the percentage starts
            // again with each one.
            if (progress.sectors > 0)
                m_percent = int16_t(std::clamp<int64_t>(int64_t(progress.sector) * 100 / progress.sectors, 0, 100));
            return;
        default:
            return;
        }
    }

    // Decides the outcome in a fixed order: cancelled by the user, drive lost, image program
    // failed, write failed, and only then success. The earlier causes make libburn fail too, and
    // its messages would hide the real reason.
    WriterState finish(WriterState state, burn_drive_status status)
    {
        state.finished = true;
        // Taken before the medium is read again below, which may add messages of its own.
        const std::vector<LibraryMessage> messages = BurnLibrary::takeDriveMessages();
        // The program may have ended since this step first looked, and its failure must still
        // count.
        if (status == BURN_DRIVE_IDLE)
            followUdfProgram();
        const bool wroteWell = status == BURN_DRIVE_IDLE && burn_drive_wrote_well(m_drive);
        // A cancel wins even if the write had just ended well, but a lost drive is reported as
        // lost although it was cancelled too.
        if (m_cancelled && !m_lost) {
            state.cancelled = true;
        } else if (m_lost) {
            state.error = driveError(ErrorKind::Device, QStringLiteral("A unidade foi removida durante a gravação."));
            state.error.DeviceError.Text = state.error.Message;
            state.error.DeviceError.Detail = m_device.Address();
        } else if (m_udfFailed) {
            state.error = driveError(ErrorKind::Write, m_udfMessage.isEmpty() ? QStringLiteral("O programa genisoimage falhou.") : m_udfMessage);
        } else if (!wroteWell) {
            state.error = errorFromMessages(m_device, messages);
        } else {
            state.ok = true;
            state.percent = 100;
        }
        if (status == BURN_DRIVE_IDLE && !m_lost) {
            // The medium is no longer what the drive last reported, so it is examined again before
            // the device's media information is refreshed. A drive that is lost or still working
            // is left alone.
            burn_drive_re_assess(m_drive, 0);
            m_device.readMedia();
            BurnLibrary::takeDriveMessages();
        }
        return state;
    }

    // Held by reference: the device must outlive the writer, whose destructor still uses it.
    BurnDevice& m_device;
    DriveSource m_source;
    DriveWriteOptions m_options;
    burn_drive* m_drive = nullptr;
    burn_disc* m_disc = nullptr;
    burn_write_opts* m_opts = nullptr;
    // This writer has marked the device busy and has to clear the mark.
    bool m_busy = false;
    bool m_started = false;
    bool m_cancelled = false;
    bool m_lost = false;
    // Has a meaning only once m_lost is set; the 30 seconds of patience count from here.
    DriveClock::time_point m_lostAt;
    // Stage, percentage and track are kept between steps, for those in which libburn tells nothing
    // new.
    int32_t m_stage = BurnStage::Caching;
    int16_t m_percent = 0;
    int16_t m_track = 1;
    // DVD video: the staging folder, the pipe genisoimage writes into and
    // our own writer end of it.
    QString m_stageFolder;
    QString m_fifo;
    int m_pipeRead = -1;
    // Open until the image program has ended; -1 afterwards, or when no pipe is used.
    int m_keeper = -1;
    std::unique_ptr<ChildProcess> m_child;
    bool m_udfFailed = false;
    QString m_udfMessage;
};

} // namespace

// Only stores what it is given; the drive is not touched before start().
std::unique_ptr<Writer> makeDriveWriter(BurnDevice& device, DriveSource source, DriveWriteOptions options)
{
    return std::make_unique<DriveWriter>(device, std::move(source), options);
}

} // namespace plat::disc
