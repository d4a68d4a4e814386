#pragma once
// frmMsgHTML: the message box window of VL.USMsgBoxEx (frmMsgHTML.json):
// frmMsg's window with the markup label lblMensagem in the place of the
// plain one, which a prompt holding "<" goes to.

#include "vellumark/dialogs/frmMsg.h"

namespace vellumark::dialogs {

class frmMsgHTML : public frmMsg {
public:
    explicit frmMsgHTML(std::shared_ptr<MsgBoxState> state);
};

} // namespace vellumark::dialogs
