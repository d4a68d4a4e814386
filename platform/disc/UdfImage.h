#pragma once
// Images with a UDF bridge (DVD video) are made by genisoimage, from a
// private staging folder that mirrors the project: its folders as folders,
// its files as links to their sources (followed by genisoimage). Paths
// reach the program as separate arguments.

#include <cstdint>

#include <QString>
#include <QStringList>

#include "platform/disc/ProjectTree.h"
#include "platform/runtime/Errors.h"

namespace plat::disc {

// A new staging folder for the tree in the engine's work folder.
Result<QString> stageUdfTree(const ProjectTree& tree);
// Removes a staging folder made by stageUdfTree (never follows its links).
void removeUdfStage(const QString& stage);

// genisoimage's arguments (without the program) for an image of `stage`
// into `output`; an empty output asks only for the size in blocks.
QStringList udfImageArguments(const QString& stage, const QString& label, bool dvdVideo, const QString& output);
// The program, found in the program folder's Bin or on PATH; empty when missing.
QString udfImageProgram();

// Runs genisoimage for the size of the image of `tree` in blocks of 2048
// bytes, while the message loop runs; a minute at most.
Result<int64_t> measureUdfImage(const ProjectTree& tree, const QString& label, bool dvdVideo);
// The UDF volume name genisoimage writes for `label`, as a reader of UDF
// takes it back from an image of an empty tree made in memory; while the
// message loop runs, a minute at most.
Result<QString> udfVolumeNameOf(const QString& label);

} // namespace plat::disc
