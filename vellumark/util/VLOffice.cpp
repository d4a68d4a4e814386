// VL members that hand documents to outside programs: text recognition
// (tesseract) and conversion to HTML (LibreOffice, headless). Both run as
// child processes with argument vectors, in a private work folder, with a
// time limit.
#include "vellumark/util/VL.h"

#include "platform/runtime/Errors.h"
#include "platform/shell/ChildProcess.h"
#include "platform/shell/RunFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace vellumark {

namespace {

constexpr int kOcrTimeLimitMs = 120 * 1000;
constexpr int kConvertTimeLimitMs = 180 * 1000;

QString tesseractLanguage(ENUM_MI_LANGUAGE language)
{
    using L = ENUM_MI_LANGUAGE;
    switch (language) {
    case L::LANG_CHINESE_SIMPLIFIED: return QStringLiteral("chi_sim");
    case L::LANG_CHINESE_TRADITIONAL: return QStringLiteral("chi_tra");
    case L::LANG_CZECH: return QStringLiteral("ces");
    case L::LANG_DANISH: return QStringLiteral("dan");
    case L::LANG_DUTCH: return QStringLiteral("nld");
    case L::LANG_ENGLISH: return QStringLiteral("eng");
    case L::LANG_FINNISH: return QStringLiteral("fin");
    case L::LANG_FRENCH: return QStringLiteral("fra");
    case L::LANG_GERMAN: return QStringLiteral("deu");
    case L::LANG_GREEK: return QStringLiteral("ell");
    case L::LANG_HUNGARIAN: return QStringLiteral("hun");
    case L::LANG_ITALIAN: return QStringLiteral("ita");
    case L::LANG_JAPANESE: return QStringLiteral("jpn");
    case L::LANG_KOREAN: return QStringLiteral("kor");
    case L::LANG_NORWEGIAN: return QStringLiteral("nor");
    case L::LANG_POLISH: return QStringLiteral("pol");
    case L::LANG_PORTUGUESE: return QStringLiteral("por");
    case L::LANG_RUSSIAN: return QStringLiteral("rus");
    case L::LANG_SPANISH: return QStringLiteral("spa");
    case L::LANG_SWEDISH: return QStringLiteral("swe");
    case L::LANG_TURKISH: return QStringLiteral("tur");
    case L::LANG_SYSDEFAULT: break;
    }
    // The user's language where it is one of ours, else English.
    switch (QLocale().language()) {
    case QLocale::Portuguese: return QStringLiteral("por");
    case QLocale::Spanish: return QStringLiteral("spa");
    case QLocale::French: return QStringLiteral("fra");
    case QLocale::German: return QStringLiteral("deu");
    case QLocale::Italian: return QStringLiteral("ita");
    default: return QStringLiteral("eng");
    }
}

// A private folder for one run, inside the run's work folder (a killed
// run's goes at the next start).
std::unique_ptr<QTemporaryDir> runFolder(const QString& engine)
{
    const auto base = plat::runWorkFolder(engine);
    if (!base)
        return nullptr;
    auto dir = std::make_unique<QTemporaryDir>(base.value() + QStringLiteral("/run-XXXXXX"));
    if (!dir->isValid())
        return nullptr;
    return dir;
}

QString lastLine(const QByteArray& output)
{
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!it->trimmed().isEmpty())
            return it->trimmed();
    return QString();
}

} // namespace

QString VL::VL_LerOCR(const QString& Arquivo, ENUM_MI_LANGUAGE Linguagem)
{
    // On failure the result is the description of the failure, as callers of
    // this member expect.
    return plat::guard(QStringLiteral("Erro inesperado."), [&]() -> QString {
        const QFileInfo image(Arquivo);
        if (Arquivo.isEmpty() || !image.isFile())
            return QStringLiteral("Arquivo não encontrado.");
        const auto folder = runFolder(QStringLiteral("ocr"));
        if (!folder)
            return QStringLiteral("Pasta de trabalho indisponível.");
        plat::ChildProcessOptions options;
        options.program = QStringLiteral("tesseract");
        options.arguments = {image.absoluteFilePath(), QStringLiteral("stdout"), QStringLiteral("-l"),
                             tesseractLanguage(Linguagem)};
        options.workingFolder = folder->path();
        // One page gains little from the recogniser's worker threads, and on a
        // busy machine their spinning makes it slower by orders of magnitude.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
        options.environment = environment.toStringList();
        options.timeLimitMs = kOcrTimeLimitMs;
        const auto run = plat::runChildProcess(options);
        if (!run)
            return QStringLiteral("O componente de reconhecimento de texto não está instalado.");
        const plat::ChildProcessResult& r = run.value();
        if (r.timedOut)
            return QStringLiteral("Tempo esgotado no reconhecimento de texto.");
        if (r.collectError) // a text cut short is no result
            return r.collectError->description;
        if (r.exitKind != plat::ExitKind::Exited || r.exitCode != 0) {
            const QString why = lastLine(r.standardError);
            return why.isEmpty() ? QStringLiteral("Falha no reconhecimento de texto.") : why;
        }
        QString text = QString::fromUtf8(r.standardOutput);
        while (text.endsWith(QLatin1Char('\f')) || text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text;
    });
}

bool VL::VL_ArquivoParaHTML(const QString& Arquivo, const QString& ArquivoHTML)
{
    return plat::guard(false, [&] {
        const QFileInfo source(Arquivo);
        if (Arquivo.isEmpty() || ArquivoHTML.isEmpty() || !source.isFile())
            return false;
        const auto folder = runFolder(QStringLiteral("office"));
        if (!folder)
            return false;
        const QString outDir = folder->filePath(QStringLiteral("out"));
        if (!QDir().mkpath(outDir))
            return false;
        plat::ChildProcessOptions options;
        options.program = QStringLiteral("soffice");
        // A profile of its own, so a running office suite is not disturbed.
        options.arguments = {
            QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder->filePath(QStringLiteral("profile"))).toString(),
            QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
            QStringLiteral("html"), QStringLiteral("--outdir"), outDir, source.absoluteFilePath()};
        options.workingFolder = folder->path();
        options.timeLimitMs = kConvertTimeLimitMs;
        const auto run = plat::runChildProcess(options);
        if (!run || run.value().timedOut || run.value().exitKind != plat::ExitKind::Exited || run.value().exitCode != 0)
            return false;
        const QString produced = outDir + QLatin1Char('/') + source.completeBaseName() + QStringLiteral(".html");
        if (!QFileInfo(produced).isFile())
            return false;
        // Replaced in one step: a copy that fails half-way leaves the old page.
        QFile page(produced);
        QSaveFile target(ArquivoHTML);
        if (!page.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
            return false;
        const QByteArray bytes = page.readAll();
        return target.write(bytes) == bytes.size() && target.commit();
    });
}

} // namespace vellumark
