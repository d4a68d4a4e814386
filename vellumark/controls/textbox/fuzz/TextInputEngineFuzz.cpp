// Drives the input engine with random key, paste, cut, caret and
// assignment sequences on a runtime text box, under random masks and
// formats. The box's own response to a key that the engine lets through is
// done with its public editing members, as the box itself would.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QLocale>

#include "platform/forms/TextBox.h"
#include "platform/shell/Clipboard.h"
#include "vellumark/controls/textbox/ITextInputHost.h"
#include "vellumark/controls/textbox/TextInputEngine.h"
#include "vellumark/controls/textbox/fuzz/FuzzInput.h"

namespace {

// Plays the host for one engine and one text box, so each random input starts from a fresh pair.
// Readings come straight from the box, while setText goes through the engine's AssignText, which
// hands its result back through setStoredText. The input's first bytes fill the settings. Every
// later step then calls the engine directly, sets the caret or selection, or goes through key(),
// and the box and the engine's busy flag are checked after each one.
class Host : public vellumark::ITextInputHost {
public:
    // The engine's constructor only keeps the reference, so it may run before `stored` exists.
    // Connecting the box waits for the body, when all members are built.
    Host() : engine(*this) { engine.ConnectInnerBox(box); }
    const vellumark::TextInputSettings& inputSettings() const override { return settings; }
    plat::forms::TextBox& activeBox() override { return box; }
    QString Text() const override { return box.Text(); }
    void setText(const QString& value) override { engine.AssignText(value); }
    int32_t SelStart() const override { return box.SelStart(); }
    void setSelStart(int32_t value) override { box.setSelStart(value); }
    int32_t SelLength() const override { return box.SelLength(); }
    void setSelLength(int32_t value) override { box.setSelLength(value); }
    QString SelText() const override { return box.SelText(); }
    bool Locked() const override { return box.Locked(); }
    int16_t MaxLength() const override { return static_cast<int16_t>(box.MaxLength()); }
    void setMaxLength(int16_t value) override { box.setMaxLength(value); }
    QString TextNoMask(bool) const override { return vellumark::TextInputEngine::StripMask(box.Text(), settings.Mask); }
    QString StoredText() const override { return stored; }
    void setStoredText(const QString& text) override { stored = text; }
    void PaintState(int16_t) override {}
    void Relayout() override
    {
        // The assignment below raises Change inside itself; the flag marks it as the engine's own,
        // so the stored text isn't formatted a second time.
        engine.EngineBusy = -1;
        box.setText(stored);
        engine.EngineBusy = 0;
    }
    vellumark::cTextEvents* autoComplete() override { return nullptr; }
    void raiseKeyDown(int16_t&, int16_t&) override {}
    void raiseKeyPress(int16_t&) override {}
    void raiseChange() override {}
    void propertyChanged(const QString&) override {}

    plat::forms::TextBox box;
    vellumark::TextInputSettings settings;
    vellumark::TextInputEngine engine;
    QString stored;
};

// The empty entry means no mask. The input picks by remainder, so adding or removing an entry
// changes which mask a saved input selects.
const char* const Masks[] = {"", "(##) ####-####", "##/##/####", "###-###", "@@-@@", "# #", "-##-", "@", "##.###.###/####-##"};

using textboxfuzz::Input;

// Sends KeyDown, then KeyPress. The filters take their arguments by reference, and a value they
// set to 0 suppresses the box's own response.
void key(Host& h, int16_t code, int16_t shift, int16_t ascii)
{
    plat::forms::TextBox& box = h.box;
    h.engine.FilterKeyDown(box, code, shift);
    if (code != 0) {
        const bool ctrl = shift == 2;
        // Must precede the plain Delete branch, which doesn't look at Shift and would remove the
        // text without cutting it.
        if (code == 46 && shift == 1)
            box.Cut();
        else if (code == 46 && !box.Locked()) {
            // With nothing selected, Delete takes the character after the caret, so that one is
            // selected first.
            if (box.SelLength() == 0)
                box.setSelLength(1);
            box.setSelText(QString());
        } else if (ctrl && code == 'X')
            box.Cut();
        else if (ctrl && code == 'V')
            box.Paste();
        else if (ctrl && code == 'C')
            box.Copy();
        else if (shift == 1 && code == 45)
            box.Paste();
    }
    // Delete is sent with 0 here because it produces no character.
    if (ascii == 0)
        return;
    h.engine.FilterKeyPress(box, ascii);
    if (ascii == 8) {
        // Backspace takes the character before the caret: from 3, it selects one character at 2.
        // At 0 with no selection, there is nothing to remove.
        if (box.SelLength() == 0 && box.SelStart() > 0) {
            const int at = box.SelStart() - 1;
            box.setSelStart(at);
            box.setSelLength(1);
        }
        box.setSelText(QString());
    } else if (ascii >= 0x20 || ascii < 0) {
        // Codes above 0x7FFF arrive negative, and the unsigned cast restores them: -1 becomes
        // 0xFFFF. Control codes such as 3, 22 and 24 type nothing.
        box.setSelText(QString(QChar(char16_t(static_cast<uint16_t>(ascii)))));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once and kept for all inputs, since a process can hold only one application object.
    // The platform variable must be set before construction, and argc and argv must outlive the
    // object, hence the statics.
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    Input in{data, size};
    Host h;
    const uint8_t format = in.next();
    // The remainder 3 lies outside ENUM_FORMAT_TYPE on purpose, as the settings keep such values.
    // Higher bits of the same byte choose the date settings and the length limit.
    h.settings.FormatType = format % 4;
    h.settings.Mask = QString::fromLatin1(Masks[in.next() % std::size(Masks)]);
    h.settings.MaskType = in.next() % 4;
    const uint8_t flags = in.next();
    h.settings.AllowNegativeNumber = flags & 1;
    h.settings.NumberOnly = flags & 2;
    h.settings.AutoFormatCurrency = flags & 4;
    h.settings.AutoSelect = flags & 8;
    // Shares its top two bits with Decimals: flags 0x50 gives 5 % 3 = 2, lower case, and 1
    // decimal.
    h.settings.TextCase = (flags >> 4) % 3;
    h.settings.Decimals = static_cast<int16_t>((flags >> 6) % 4);
    h.settings.AutoFormatDate = format & 0x10;
    h.settings.FormatDate = format & 0x20 ? QStringLiteral("dd/mm/yyyy") : QString();
    h.box.setMaxLength((format & 0x40) ? 12 : 0);
    if (h.settings.FormatType == 1 || h.settings.FormatType == 2) {
        // As the FormatType setter leaves a number or currency box.
        h.settings.Mask.clear();
        h.settings.FormatDate.clear();
        h.settings.NumberOnly = true;
    }

    // Each step uses at least one byte, and the cap bounds the time a long input can take.
    for (int steps = 0; in.more() && steps < 200; ++steps) {
        switch (in.next() % 14) {
        case 0: key(h, static_cast<int16_t>('0' + in.next() % 10), 0, static_cast<int16_t>('0' + in.next() % 10)); break;
        case 1: {
            // The low seven bits serve as both key code and character, and the top bit is Shift:
            // 0xC1 gives 0x41 with Shift.
            const uint8_t c = in.next();
            key(h, static_cast<int16_t>(c & 0x7F), c & 0x80 ? 1 : 0, static_cast<int16_t>(c & 0x7F));
            break;
        }
        case 2: key(h, 8, 0, 8); break;
        case 3: key(h, 46, static_cast<int16_t>(in.next() % 3), 0); break;
        case 4: key(h, 'X', 2, 24); break;
        case 5: key(h, 'C', 2, 3); break;
        case 6:
            plat::setClipboardText(in.text());
            // Of the four combinations, key() pastes only for Ctrl+V and Shift+Insert; the other
            // two test the filters alone.
            key(h, in.next() & 1 ? 'V' : 45, in.next() & 1 ? 2 : 1, 22);
            break;
        case 7: key(h, 0xBD, 0, '-'); break;
        // May lie beyond the end of the text; the check after the step expects the box to have
        // kept the caret inside.
        case 8: h.box.setSelStart(in.next() % 20); break;
        case 9:
            h.box.setSelStart(in.next() % 20);
            h.box.setSelLength(in.next() % 20);
            break;
        case 10: h.setText(in.text()); break;
        case 11:
            h.engine.HasFocus = -1;
            h.engine.HandleGotFocus(h.box);
            break;
        case 12:
            h.engine.HasFocus = 0;
            h.engine.HandleLostFocus(h.box);
            break;
        default: h.engine.ClearControl(); break;
        }
        const QString t = h.box.Text();
        if (h.box.SelStart() + h.box.SelLength() > t.size())
            std::abort();
        // A flag left set would make the engine take later changes for its own and leave them
        // unformatted.
        if (h.engine.EngineBusy != 0)
            std::abort();
        // A number box holds digits and signs only (a digit typed in front
        // of the sign stands there until the next assignment).
        if (h.settings.FormatType == 1) {
            for (const QChar c : t)
                if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != QLatin1Char('-')) {
                    fprintf(stderr, "number box holds [%s]\n", qPrintable(t));
                    std::abort();
                }
        }
    }
    return 0;
}
