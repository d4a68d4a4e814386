// libFuzzer target: SQL scripts from outside, read into lines (UTF-8 with
// the Windows-1252 fallback) and split into statements as Restore does.
// Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include <QBuffer>

#include "vellumark/util/SqlScriptReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    vellumark::mysql::ScriptLineReader reader(buffer);
    vellumark::mysql::SqlStatementSplitter splitter;
    QString line;
    QString ending;
    QStringList statements;
    qint64 lines = 0;
    while (reader.readLine(line, &ending)) {
        splitter.addLine(line, ending, statements);
        ++lines;
    }
    // Every byte is either in a line or in a line end.
    if (reader.bytesRead() > static_cast<qint64>(size))
        __builtin_trap();
    for (const QString& statement : statements) {
        if (statement.trimmed().isEmpty())
            __builtin_trap();
    }
    return 0;
}
