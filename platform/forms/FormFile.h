#pragma once
// Form files: one JSON document per form, read at run time.
//
//   { "name": "FrmExemplo",
//     "properties": { "Caption": "Exemplo", "Width": 6000, ... },
//     "controls": [
//       { "class": "VB.Label", "name": "lblNome", "index": 0, "container": "picFundo",
//         "left": 120, "top": 120, "width": 1200, "height": 255,
//         "extender": { "TabIndex": 1 },
//         "properties": { "Caption": "&Nome:",
//                         "Font": { "font": { "Name": "Tahoma", "Size": 8.25, "Bold": true } },
//                         "Picture": { "picture": "FrmExemplo.lblNome.png", "type": "bitmap" },
//                         "Data": { "bytes": "<base64>" } } } ] }
//
// Property values are JSON numbers, texts, Booleans, null (no object), and
// the three object forms above. Pictures are PNG files in the form file's
// own folder, named by file name alone. "index", "container", the position
// and the two bags are optional.

#include <QByteArray>
#include <QString>

#include "platform/forms/FormDefinition.h"
#include "platform/runtime/Errors.h"

namespace plat::forms {

class FormFile {
public:
    static plat::Result<FormDefinition> read(const QString& path);
    // `folder` is where picture files are looked up.
    static plat::Result<FormDefinition> parse(const QByteArray& json, const QString& folder);

    // Writes the form file and its pictures beside it (replacing the file
    // atomically); pictures are named "<form file name>.<control>.<key>.png".
    static plat::Result<bool> write(const QString& path, const FormDefinition& form);
};

} // namespace plat::forms
