#pragma once
// One row's trip through a run of the download queue, as the steps it
// takes in order: the row found by its key, the work file, the skip of a
// finished or failed row, the question after a cancel, the destination
// folder, the media link, the row shown at work, the size of a file an
// earlier run left, the transfer, and the hand-over to the finishing step.
//
// The plug-in, the engine, the message boxes and the folder picker let the
// message loop run, and so does every write to the grid, so a command may
// remove or sort rows, or unload the window, in the middle of a step. The
// trip names its row by its key (RowsByKey.h) from the first step on; each
// call that let the loop run is followed by the one check rowStillThere:
// the window still loaded and the row found again by its key (LinhaAtual
// its index again). When either went the trip ends, and the run, which
// looks at the window after every trip, stops or goes on.

#include <cstdint>

#include <QString>

#include "vidlark/mainwindow/RowsByKey.h"

namespace vidlark {

class MainWindowCore;

class DownloadTrip {
public:
    // Where the run goes after a step.
    enum class Leg { NextStep, NextRow, EndRun };

    DownloadTrip(MainWindowCore& core, int32_t indice) : m_core(core), m_indice(indice), m_row(core, 0) {}
    // The trip of the row at that index of the list: NextRow when the run
    // goes on with the next row (whatever became of this one), EndRun when
    // the run is over (the cancel confirmed, a file error).
    Leg run();

private:
    using Step = Leg (DownloadTrip::*)();
    static const Step kSteps[];

    Leg visit();
    Leg workFile();
    Leg skipDone();
    Leg cancelQuestion();
    Leg destinationFolder();
    Leg link();
    Leg showAtWork();
    Leg earlierFile();
    Leg transfer();
    Leg handOver();

    // The cached link while it still answers with a size, else a fresh one
    // from the plug-in, cached in its turn; false when the row went.
    bool findLink();
    // After a call that let the loop run: false when the window or the row
    // went; else LinhaAtual is the row's index again.
    bool rowStillThere();
    // The step's end after such a call: on while the row is there.
    Leg goOn();
    // The box of a file error, which ends the run without its report.
    Leg fileError(const QString& path, int32_t number);

    MainWindowCore& m_core;
    const int32_t m_indice;
    // The row, by its key from the first step on.
    RowByKey m_row;
    QString m_url;
    QString m_file;
    QString m_link;
    // The file an earlier run left is whole: no transfer.
    bool m_whole = false;
};

} // namespace vidlark
