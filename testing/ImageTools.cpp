/*
 * Runs external picture programs through QProcess and turns their output into pixels. The decoders
 * have a tool write a netpbm picture to its standard output, which runImageTool collects and
 * parseNetpbm unpacks into 32-bit values. The comparison runs its process itself, because its
 * result comes on standard error and an exit code of 1 is no failure there. A missing program, a
 * failed run or unreadable output gives an empty optional.
 */
#include "testing/ImageTools.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "testing/Waits.h"

namespace testing_support {

namespace {

// A tool started on one thread: ImageMagick runs a thread per core, whose
// spinning on a busy machine starves them all.
void startOnOneThread(QProcess& p, const QString& path, const QStringList& args)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MAGICK_THREAD_LIMIT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("OMP_NUM_THREADS"), QStringLiteral("1"));
    p.setProcessEnvironment(environment);
    p.start(path, args);
}

// One header token of a netpbm file, skipping blanks and comments.
QByteArray nextToken(const QByteArray& b, qsizetype& pos)
{
    // Blanks and comments may alternate, so both are skipped in one loop: from "# x\n 37 11" the
    // token is "37". At the end of the data the token is empty, and pos is otherwise left on the
    // blank behind the token.
    while (pos < b.size()) {
        if (b[pos] == '#') {
            while (pos < b.size() && b[pos] != '\n')
                ++pos;
        } else if (QChar::isSpace(static_cast<unsigned char>(b[pos]))) {
            ++pos;
        } else {
            break;
        }
    }
    const qsizetype start = pos;
    while (pos < b.size() && !QChar::isSpace(static_cast<unsigned char>(b[pos])))
        ++pos;
    return b.mid(start, pos - start);
}

} // namespace

std::optional<QByteArray> runImageTool(const QString& program, const QStringList& args, const QByteArray& input)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return std::nullopt;
    QProcess p;
    startOnOneThread(p, path, args);
    if (!p.waitForStarted(patientMs()))
        return std::nullopt;
    if (!input.isEmpty())
        p.write(input);
    // Closes the tool's input once the pending bytes are written; a program reading to the end of
    // its input would otherwise never finish.
    p.closeWriteChannel();
    if (!p.waitForFinished(patientMs())) {
        p.kill();
        // Collects the killed process before the QProcess object is destroyed.
        p.waitForFinished();
        return std::nullopt;
    }
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return out;
}

std::optional<ToolImage> parseNetpbm(const QByteArray& b)
{
    qsizetype pos = 0;
    const QByteArray magic = nextToken(b, pos);
    int width = 0, height = 0, depth = 0, maxval = 0;
    if (magic == "P5" || magic == "P6") {
        width = nextToken(b, pos).toInt();
        height = nextToken(b, pos).toInt();
        maxval = nextToken(b, pos).toInt();
        depth = magic == "P5" ? 1 : 3;
        // Exactly one is skipped, since a first sample may itself have the value of a blank or of
        // '#'.
        ++pos; // the one blank before the samples
    } else if (magic == "P7") {
        for (;;) {
            const QByteArray key = nextToken(b, pos);
            // The data ended before ENDHDR; without this check the loop would never end.
            if (key.isEmpty())
                return std::nullopt;
            if (key == "ENDHDR")
                break;
            const QByteArray value = nextToken(b, pos);
            if (key == "WIDTH")
                width = value.toInt();
            else if (key == "HEIGHT")
                height = value.toInt();
            else if (key == "DEPTH")
                depth = value.toInt();
            else if (key == "MAXVAL")
                maxval = value.toInt();
        }
        ++pos;
    } else {
        return std::nullopt;
    }
    // toInt() gives 0 for text that is no number, so broken headers fail here as well. A maxval of
    // 255 means one byte a sample, and depth 2 (grey with alpha) is not read.
    if (width <= 0 || height <= 0 || maxval != 255 || depth < 1 || depth > 4 || depth == 2)
        return std::nullopt;
    // Widened before multiplying, so that large sizes do not overflow an int. If the data stops
    // right at the header, pos can be one past the end; the difference is then -1 and is refused
    // too.
    const qsizetype need = qsizetype(width) * height * depth;
    if (b.size() - pos < need)
        return std::nullopt;
    ToolImage img;
    img.width = width;
    img.height = height;
    img.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto* s = reinterpret_cast<const uint8_t*>(b.constData() + pos);
    for (size_t i = 0; i < img.pixels.size(); ++i, s += depth) {
        // A grey sample serves for all three colours. Red 0x11, green 0x22 and blue 0x33 without
        // alpha become 0xFF112233.
        const uint32_t r = s[0], g = depth >= 3 ? s[1] : s[0], bl = depth >= 3 ? s[2] : s[0], a = depth == 4 ? s[3] : 255;
        img.pixels[i] = bl | (g << 8) | (r << 16) | (a << 24);
    }
    return img;
}

std::optional<ToolImage> magickDecode(const QString& file)
{
    // The options fit what parseNetpbm accepts: 8-bit samples, and PAM because PNM has no alpha
    // channel.
    const auto out = runImageTool(QStringLiteral("convert"), {file, QStringLiteral("-alpha"), QStringLiteral("on"), QStringLiteral("-depth"),
                                                              QStringLiteral("8"), QStringLiteral("pam:-")});
    return out ? parseNetpbm(*out) : std::nullopt;
}

std::optional<long> magickDifferentPixels(const QString& a, const QString& b)
{
    // compare writes the metric to standard error and answers 1 when the
    // pictures differ.
    const QString path = QStandardPaths::findExecutable(QStringLiteral("compare"));
    if (path.isEmpty())
        return std::nullopt;
    QProcess p;
    startOnOneThread(p, path, {QStringLiteral("-metric"), QStringLiteral("AE"), a, b, QStringLiteral("null:")});
    // waitForFinished also fails when the program never started. Codes above 1 are errors of the
    // tool.
    if (!p.waitForFinished(patientMs()) || p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1)
        return std::nullopt;
    bool ok = false;
    // An error message in place of a count does not convert, which gives nothing rather than 0.
    const long n = QString::fromLatin1(p.readAllStandardError()).trimmed().toLong(&ok);
    return ok ? std::optional<long>(n) : std::nullopt;
}

std::optional<ToolImage> djpegDecode(const QString& file)
{
    // With -pnm a grey JPEG comes as P5 and a colour one as P6; parseNetpbm reads both and sets
    // alpha to 255.
    const auto out = runImageTool(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), file});
    return out ? parseNetpbm(*out) : std::nullopt;
}

} // namespace testing_support
