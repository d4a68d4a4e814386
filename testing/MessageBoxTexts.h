#pragma once
// The texts of the message boxes the window layer recorded since its
// requests were last cleared, oldest first (header only).

#include <QStringList>

#include "platform/shell/ModalAnswers.h"

namespace testing_support {

inline QStringList messageBoxTexts()
{
    QStringList texts;
    for (const plat::ModalRequest& r : plat::modalRequests())
        if (r.kind == plat::ModalKind::MessageBox)
            texts << r.text;
    return texts;
}

} // namespace testing_support
