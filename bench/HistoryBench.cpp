// The download history's search beside the sqlite3 program.
//
// A history of 100,000 rows (the table as the program makes it) searched
// by a part of the title, a period and a part of the address: ours runs
// the dialog's search (the statement with its values bound, and the rows
// read into what the grid shows, days re-written as DD/MM/YYYY); the peer
// is the `sqlite3` command running the same statement on the same file
// with the same values bound (.parameter set), printing the rows, with its
// own LIKE in place of our function that finds a part whatever the case
// (the parts are plain ASCII here, where the two agree). The codes found
// are checked equal once, outside the timed loops.
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/data/SqliteConnection.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/mainwindow/HistoricoDownloads.h"

namespace {

constexpr int kRows = 100000;

const char* const kSites[] = {"http://www.youtube.com/watch?v=", "http://vimeo.com/", "http://www.dailymotion.com/video/x",
                              "http://www.metacafe.com/watch/"};
const char* const kTitles[] = {"Show ao vivo", "Aula de violão", "Clipe 100% original", "Entrevista_completa", "Trailer do filme"};

vidlark::FiltroHistorico filtro()
{
    vidlark::FiltroHistorico f;
    f.titulo = QStringLiteral("vivo");
    f.url = QStringLiteral("vimeo");
    f.dataInicial = QStringLiteral("2012-03-01");
    f.dataFinal = QStringLiteral("2013-09-30");
    return f;
}

struct History {
    QTemporaryDir home;
    QString file;
    plat::data::SqliteConnection* db = nullptr;

    History()
    {
        qputenv("VIDLARK_HOME", home.path().toUtf8());
        vidlark::AbrirConexaoPrincipal();
        db = vidlark::ConexaoPrincipal();
        file = vidlark::caminhoBancoPrincipal();
        if (!db)
            return;
        db->execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < kRows; ++i) {
            const int day = i % 1000; // about three years of days
            const QString date = QDate(2011, 1, 1).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
            db->execute(QStringLiteral("INSERT INTO tblUrls (Url, Servidor, NomeArquivo, ValorMD5, DataInclusao, HoraInclusao) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {QString::fromLatin1(kSites[i % 4]) + QString::number(i), QStringLiteral("servidor"),
                         QString::fromUtf8(kTitles[(i / 4) % 5]) + QStringLiteral(" %1").arg(i), QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')),
                         date, QStringLiteral("12:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'))});
        }
        db->execute(QStringLiteral("COMMIT"));
    }
};

History& history()
{
    static History h;
    return h;
}

QStringList ourCodes()
{
    QStringList codes;
    auto found = vidlark::PesquisarHistorico(*history().db, filtro());
    if (found)
        for (const vidlark::RegistroHistorico& r : found.value())
            codes << r.codigo;
    return codes;
}

// The sqlite3 program's script: the values bound, then the statement.
QByteArray sqliteScript()
{
    vidlark::ConsultaSql c = vidlark::ConsultaHistorico(filtro());
    static const QRegularExpression contem(QStringLiteral("contem\\((\\w+), \\?\\)"));
    c.sql.replace(contem, QStringLiteral("\\1 LIKE '%' || ? || '%'"));
    QByteArray script;
    for (int i = 0; i < c.parametros.size(); ++i)
        // The value as an SQL text literal, in double quotes for the dot command.
        script += ".parameter set ?" + QByteArray::number(i + 1) + " \"'" + c.parametros[i].toString().replace(u'\'', QStringLiteral("''")).toUtf8()
                  + "'\"\n";
    return script + c.sql.toUtf8() + ";\n";
}

QByteArray runSqlite3(const QByteArray& script)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), history().file});
    p.write(script);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.readAllStandardOutput();
}

QStringList sqliteCodes(const QByteArray& output)
{
    QStringList codes;
    for (const QByteArray& line : output.split('\n'))
        if (!line.isEmpty())
            codes << QString::fromUtf8(line.left(line.indexOf('|')));
    return codes;
}

void HistorySearch_Ours(benchmark::State& state)
{
    if (!history().db) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        auto found = vidlark::PesquisarHistorico(*history().db, filtro());
        benchmark::DoNotOptimize(found);
    }
}

void HistorySearch_Sqlite3(benchmark::State& state)
{
    const QByteArray script = sqliteScript();
    const QStringList ours = ourCodes();
    const QStringList theirs = sqliteCodes(runSqlite3(script));
    if (ours.isEmpty() || ours != theirs) {
        state.SkipWithError("the two searches found different rows");
        return;
    }
    state.counters["rows"] = double(ours.size());
    for (auto _ : state) {
        const QByteArray out = runSqlite3(script);
        benchmark::DoNotOptimize(out);
    }
}

} // namespace

BENCHMARK(HistorySearch_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(HistorySearch_Sqlite3)->Unit(benchmark::kMillisecond);
