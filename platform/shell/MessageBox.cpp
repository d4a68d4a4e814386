/*
 * Turns a runtime style number into a modal box and the button pressed into a result code.
 * showMessageBox fills a request and picks the path by display: on Qt the request is recorded and
 * a QMessageBox is built and run, otherwise the answer is asked of the queue. The three decoders
 * each read a hex digit of their own from the style, so none depends on another. Both paths play
 * the sound if asked to, and both give 0 when no answer came.
 */
#include "MessageBox.h"

#include <utility>
#include <vector>

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/display/DisplayKind.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/shell/QtModal.h"

namespace plat {

namespace {

struct ButtonChoice {
    const char16_t* caption;
    MessageBoxResult result;
    QMessageBox::ButtonRole role;
};

// The order matters: the default-button number of the style counts along this list, so moving an
// entry moves the focus.
std::vector<ButtonChoice> buttonsOf(MessageBoxButtons buttons)
{
    using R = MessageBoxResult;
    using Role = QMessageBox::ButtonRole;
    switch (buttons) {
    case MessageBoxButtons::OkOnly:
        return {{u"OK", R::Ok, Role::AcceptRole}};
    case MessageBoxButtons::OkCancel:
        return {{u"OK", R::Ok, Role::AcceptRole}, {u"Cancelar", R::Cancel, Role::RejectRole}};
    case MessageBoxButtons::AbortRetryIgnore:
        return {{u"Anular", R::Abort, Role::DestructiveRole},
                {u"Repetir", R::Retry, Role::AcceptRole},
                {u"Ignorar", R::Ignore, Role::ActionRole}};
    case MessageBoxButtons::YesNoCancel:
        return {{u"Sim", R::Yes, Role::YesRole}, {u"Não", R::No, Role::NoRole}, {u"Cancelar", R::Cancel, Role::RejectRole}};
    case MessageBoxButtons::YesNo:
        return {{u"Sim", R::Yes, Role::YesRole}, {u"Não", R::No, Role::NoRole}};
    case MessageBoxButtons::RetryCancel:
        return {{u"Repetir", R::Retry, Role::AcceptRole}, {u"Cancelar", R::Cancel, Role::RejectRole}};
    }
    return {{u"OK", R::Ok, Role::AcceptRole}};
}

QMessageBox::Icon qtIcon(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Critical:
        return QMessageBox::Critical;
    case MessageBoxIcon::Question:
        return QMessageBox::Question;
    case MessageBoxIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageBoxIcon::Information:
        return QMessageBox::Information;
    case MessageBoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

int showQtMessageBox(const MessageBoxOptions& options)
{
    // Widgets need a QApplication; a plain QCoreApplication is not enough, so the box gives 0 in
    // that case too.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("message box not shown: no QApplication exists");
        return 0;
    }
    QMessageBox box;
    box.setWindowTitle(options.title);
    // Left to itself, Qt guesses the format and would draw a prompt that looks like HTML as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.setText(options.prompt);
    box.setIcon(qtIcon(messageBoxIcon(options.style)));

    const std::vector<ButtonChoice> choices = buttonsOf(messageBoxButtons(options.style));
    std::vector<std::pair<QPushButton*, MessageBoxResult>> buttons;
    for (const ButtonChoice& choice : choices)
        buttons.emplace_back(box.addButton(QString::fromUtf16(choice.caption), choice.role), choice.result);
    // Style 292 is 256 + 32 + 4: default button 2, so index 1, which is "Não" in the Yes/No box. A
    // number past the last button, such as the fourth of three, falls back to the first.
    const int defaultIndex = messageBoxDefaultButton(options.style) - 1;
    box.setDefaultButton(buttons[static_cast<size_t>(defaultIndex) < buttons.size() ? static_cast<size_t>(defaultIndex) : 0].first);
    // Esc answers as the runtime's box does: Cancel where there is one, OK in a one-button box.
    for (const auto& [button, result] : buttons)
        if (result == MessageBoxResult::Cancel || buttons.size() == 1)
            box.setEscapeButton(button);

    // The box is the timer's context object, so the pending call is dropped if the box is answered
    // and destroyed first. done(0) clicks no button, which leads to the final return of 0.
    if (options.timeoutMs > 0)
        QTimer::singleShot(options.timeoutMs, &box, [&box] { box.done(0); });
    if (options.playSound)
        playMessageBoxSound(messageBoxIcon(options.style));
    runQtDialog(box, 0);

    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, result] : buttons)
        if (button == clicked)
            return static_cast<int>(result);
    return 0;
}

} // namespace

MessageBoxButtons messageBoxButtons(int style)
{
    // The mask lets 6 to 15 through, which name no button set.
    const int value = style & 0x0F;
    return value <= 5 ? static_cast<MessageBoxButtons>(value) : MessageBoxButtons::OkOnly;
}

MessageBoxIcon messageBoxIcon(int style)
{
    switch (style & 0xF0) {
    case 16:
        return MessageBoxIcon::Critical;
    case 32:
        return MessageBoxIcon::Question;
    case 48:
        return MessageBoxIcon::Exclamation;
    case 64:
        return MessageBoxIcon::Information;
    default:
        return MessageBoxIcon::None;
    }
}

int messageBoxDefaultButton(int style)
{
    // 512 gives 2 here and so button 3; 1024 gives 4, which is out of range, and so button 1.
    const int value = (style & 0xF00) >> 8;
    return value <= 3 ? value + 1 : 1;
}

int showMessageBox(const MessageBoxOptions& options)
{
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.title = options.title;
    request.text = options.prompt;
    request.style = options.style;
    request.timeoutMs = options.timeoutMs;

    if (currentDisplayKind() == DisplayKind::Qt) {
        // Recorded before the box runs, so that boxes opened from its loop come after it in the
        // record.
        recordModalRequest(request);
        return showQtMessageBox(options);
    }
    if (options.playSound)
        playMessageBoxSound(messageBoxIcon(options.style));
    ModalAnswer storage;
    const ModalAnswer* answer = takeModalAnswer(request, storage);
    // A missing answer and a cancelled one both give 0. An accepted code is passed on as it is,
    // without checking that the style has such a button.
    return answer && answer->accepted ? answer->result : 0;
}

} // namespace plat
