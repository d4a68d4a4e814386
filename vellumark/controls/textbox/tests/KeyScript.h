/*
 * Turns a script into key strokes on the headless display, one at a time. run splits the script
 * into keys and press sends one with its modifiers, handling all messages before the next key, so
 * a script's later keys act on the finished result of the earlier ones. The keys carry no target,
 * so the box must have the focus before run is called.
 */
#pragma once
// Keys for the headless display written as a script: plain characters are
// typed (upper-case letters with Shift); {BS} {DEL} {ENTER} {+DEL} {^DEL}
// {+INS} and {^<letter>} (Ctrl with a letter, which also types its control
// character) are the special keys.

#include <gtest/gtest.h>

#include <QString>

#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Control.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"

namespace keyscript {

// Modifiers go down before the key and come up after it has been handled, so code that asks for
// the keyboard state while handling the key finds them held.
inline void press(plat::HeadlessDisplay& display, int vk, int16_t shift, const QString& text)
{
    if (shift & plat::forms::vbCtrlMask)
        display.key(plat::VK_CONTROL, true);
    if (shift & plat::forms::vbShiftMask)
        display.key(plat::VK_SHIFT, true);
    plat::DoEvents();
    display.typeKey(vk, text);
    plat::DoEvents();
    if (shift & plat::forms::vbShiftMask)
        display.key(plat::VK_SHIFT, false);
    if (shift & plat::forms::vbCtrlMask)
        display.key(plat::VK_CONTROL, false);
    plat::DoEvents();
}

inline void run(plat::HeadlessDisplay& display, const QString& script)
{
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script[i] == QLatin1Char('{')) {
            const qsizetype end = script.indexOf(QLatin1Char('}'), i);
            // indexOf gives -1 for a brace that is never closed, which ends the script here. A
            // brace always opens a key name, so it cannot be typed as a character.
            ASSERT_GT(end, i) << script.toStdString();
            const QString name = script.mid(i + 1, end - i - 1);
            // Lands on the closing brace and the loop steps past it: in "{BS}7" i goes from 0 to
            // 3, and the next round reads the 7 at 4.
            i = end;
            if (name == QLatin1String("BS"))
                press(display, plat::VK_BACK, 0, QStringLiteral("\b"));
            else if (name == QLatin1String("ENTER"))
                press(display, plat::VK_RETURN, 0, QStringLiteral("\r"));
            else if (name == QLatin1String("DEL"))
                press(display, plat::VK_DELETE, 0, QString());
            else if (name == QLatin1String("+DEL"))
                press(display, plat::VK_DELETE, plat::forms::vbShiftMask, QString());
            else if (name == QLatin1String("^DEL"))
                press(display, plat::VK_DELETE, plat::forms::vbCtrlMask, QString());
            else if (name == QLatin1String("+INS"))
                press(display, plat::VK_INSERT, plat::forms::vbShiftMask, QString());
            else if (name.startsWith(QLatin1Char('^')) && name.size() == 2) {
                // The letter must be a capital, since it serves as the key code and as the base of
                // the control character: V gives 86 - 65 + 1 = 22.
                const char16_t letter = name[1].unicode();
                press(display, letter, plat::forms::vbCtrlMask, QString(QChar(char16_t(letter - u'A' + 1))));
            } else {
                ADD_FAILURE() << "unknown key " << name.toStdString();
            }
            continue;
        }
        const QChar c = script[i];
        // For letters and digits the virtual-key code equals the capital's character code. The
        // three signs below need their own codes, because their character codes belong to other
        // keys: a period is 0x2E, which is VK_DELETE.
        int vk = c.toUpper().unicode();
        if (c == QLatin1Char('-'))
            vk = 0xBD;
        else if (c == QLatin1Char(','))
            vk = 0xBC;
        else if (c == QLatin1Char('.'))
            vk = 0xBE;
        press(display, vk, c.isUpper() ? plat::forms::vbShiftMask : 0, QString(c));
    }
}

} // namespace keyscript
