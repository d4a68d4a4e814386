// VL_MYSQL::Restore and VL_MYSQL::ExecuteSqlByLine: running script files.
#include "vellumark/util/VL_MYSQL.h"

#include <QFile>
#include <QFileInfo>

#include "vellumark/util/SqlScriptReader.h"

namespace vellumark {

namespace {

constexpr int DeviceIoError = 57;
constexpr int InputPastEndOfFile = 62;

// A missing file is tested for first, so FileNotFound wins over whatever error open() recorded;
// anything else that is not a permissions error ends as PathFileAccessError.
plat::Error openError(const QFile& file)
{
    if (!file.exists())
        return plat::Error(plat::ErrorNumber::FileNotFound, QStringLiteral("File not found"));
    if (file.error() == QFileDevice::PermissionsError)
        return plat::Error(plat::ErrorNumber::PermissionDenied, QStringLiteral("Permission denied"));
    return plat::Error(plat::ErrorNumber::PathFileAccessError, QStringLiteral("Path/File access error"));
}

// Cuts only the space character, and only at the ends: "  a b " gives start 2 and end 5, so mid(2,
// 3) is "a b". Tabs stay, and a text of spaces alone becomes empty.
QString trimSpaces_VLMYSQLRestore(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// Reads the script line by line and runs each statement once the splitter completes it.
// ignoreError covers only statements that fail in db.execute; a file that cannot be opened, breaks
// off while being read or ends inside a statement still gives false. No rollback is issued here.
bool VL_MYSQL::restore(const QString& path, Connection& db, IProgressBar* progress, bool ignoreError)
{
    raiseStatus(QStringLiteral("Restaurando cópia de segurança..."));
    const QString nothing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(openError(file), &nothing);
        return false;
    }
    const qint64 size = file.size();
    mysql::ScriptLineReader reader(file);
    mysql::SqlStatementSplitter splitter;
    QString line;
    QString ending;
    QStringList ready;
    while (reader.readLine(line, &ending)) {
        updateProgress(progress, size, reader.bytesRead());
        splitter.addLine(line, ending, ready);
        for (const QString& statement : std::as_const(ready)) {
            raiseComandoSql(statement);
            auto done = db.execute(statement);
            if (!done && !ignoreError) {
                fail(done.error(), &statement);
                return false;
            }
            pump();
        }
        ready.clear();
        if (splitter.hasOpenStatement())
            pump();
    }
    // The loop ends alike at the end of the file and on a read error. This test must precede the
    // one for an open statement: a read broken off inside a statement would otherwise be reported
    // as 62 instead of 57.
    if (reader.failed()) {
        const QString open = splitter.openStatement();
        fail(plat::Error(DeviceIoError, QStringLiteral("Device I/O error")), &open);
        return false;
    }
    // A statement still open at the end of the file is not run, whatever
    // IgnoreError says: the script is cut short.
    if (splitter.hasOpenStatement()) {
        const QString open = splitter.openStatement();
        fail(plat::Error(InputPastEndOfFile, QStringLiteral("Input past end of file")), &open);
        return false;
    }
    updateProgress(progress, 100, 100);
    raiseStatus(QStringLiteral("Cópia de segurança restaurada com sucesso."));
    return true;
}

// Takes each line as one whole statement and goes on after a failing one. The result counts failed
// lines; it is also 0 when the path is blank or the file is missing or cannot be opened.
int32_t VL_MYSQL::executeSqlByLine(const QString& path, Connection& db, IProgressBar* progress)
{
    raiseStatus(QStringLiteral("Atualizando base de dados..."));
    int32_t total = 0;
    int32_t errors = 0;
    QFile file(path);
    if (!trimSpaces_VLMYSQLRestore(path).isEmpty() && QFileInfo::exists(path) && file.open(QIODevice::ReadOnly)) {
        const qint64 size = file.size();
        mysql::ScriptLineReader reader(file);
        QString line;
        for (;;) {
            pump();
            if (!reader.readLine(line))
                break;
            updateProgress(progress, size, reader.bytesRead());
            const QString statement = trimSpaces_VLMYSQLRestore(line);
            if (!mysql::isStatementLine(statement))
                continue;
            auto done = db.execute(statement);
            // Sent after a failed statement too. A line counts as one error even when both calls
            // fail, and the commit's number is then the one shown.
            auto committed = db.execute(QStringLiteral("COMMIT;"));
            if (!done || !committed) {
                ++errors;
                const int number = !committed ? committed.error().number : done.error().number;
                raiseComandoSql(statement + QStringLiteral(" Erro:") + QString::number(number));
            } else {
                raiseComandoSql(statement);
            }
            ++total;
        }
    }
    updateProgress(progress, 100, 100);
    if (ErrorsOnExecuteSqlByLines) {
        // A handler that takes its arguments by reference can change only these copies, not the
        // count returned below.
        int32_t totalArgument = total;
        int32_t errorsArgument = errors;
        ErrorsOnExecuteSqlByLines(totalArgument, errorsArgument);
    }
    return errors;
}

} // namespace vellumark
