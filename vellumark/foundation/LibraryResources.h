#pragma once
// The control library's own resources: the folder "resources" beside the
// library's file, holding its numbered pictures (BITMAP/<id>.png, drawn by
// the artwork generator) and the design files of its user controls with
// their pictures (DESIGN/<control>.json), beside the form files of its
// dialogs (DESIGN/frmMsg.json).

#include <cstdint>

#include <QString>

#include "platform/forms/StdPicture.h"

namespace vellumark {

QString ResourceFolder();
// The design file of a user control of the library ("USForm").
QString DesignFile(const QString& control);
// The numbered bitmap resource as a picture, decoded once and then shared;
// null when there is no such resource.
plat::forms::PictureRef LoadResPicture(int32_t id);

} // namespace vellumark
