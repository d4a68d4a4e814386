/*
 * Selects the frmMsgHTML form file; all behaviour is inherited from frmMsg.
 */
#include "vellumark/dialogs/frmMsgHTML.h"

namespace vellumark::dialogs {

frmMsgHTML::frmMsgHTML(std::shared_ptr<MsgBoxState> state) : frmMsg(std::move(state), QStringLiteral("frmMsgHTML")) {}

} // namespace vellumark::dialogs
