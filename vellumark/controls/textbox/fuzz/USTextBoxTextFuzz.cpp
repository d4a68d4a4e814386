// Feeds random texts through USTextBox's Text under random format types,
// masks, mask types, decimals, decimal symbols, currency symbols, letter
// cases and switches, on a box of a headless form. After every assignment
// the box holds what it stored, and a currency amount fits its MaxLength.
// The input engine (the pipeline) is built instrumented; the box, the form
// runtime and the formatter come from the library.

#include <cstddef>
#include <cstdint>

#include <QGuiApplication>
#include <QLocale>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextBox.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/textbox/TextInputEngine.h"
#include "vellumark/controls/textbox/fuzz/FuzzInput.h"
#include "vellumark/controls/textbox/USTextBox.h"

namespace {

const char* const Masks[] = {"", "(##) ####-####", "##/##/####", "###-###", "@@-@@", "# #", "-##-", "@", "##.###.###/####-##"};
const char* const Symbols[] = {",", ".", ";", " . ", ""};
const char* const Currencies[] = {"R$", "", "US$", " € ", "-", "0"};
const char* const Dates[] = {"", "dd/mm/yyyy", "yyyy-mm-dd", "m.d", "yy/m/d"};

using textboxfuzz::Input;

vellumark::USTextBox* theBox()
{
    static plat::forms::Form* form = [] {
        plat::installDisplay(plat::DisplayKind::Headless);
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmFuzz");
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::USTextBox::ClassName);
        c.name = QStringLiteral("txtBox");
        c.width = 3000;
        c.height = 285;
        d.controls.push_back(c);
        auto* f = new plat::forms::Form(d);
        if (!f->Load())
            __builtin_trap();
        f->Show();
        plat::DoEvents();
        return f;
    }();
    return form->control<vellumark::USTextBox>(QStringLiteral("txtBox"));
}

} // namespace

// fontconfig keeps caches for the life of the process, grown as new
// faces and sizes are looked up.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The application, the display and the form (with the fonts' caches) are
// made once, before the inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    if (vellumark::USTextBox* box = theBox()) {
        box->setFormatType(2);
        box->setText(QStringLiteral("1234,5"));
        box->setFormatType(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vellumark::USTextBox* box = theBox();
    if (!box)
        __builtin_trap();
    Input in{data, size};
    // A fresh plain box first.
    box->setMultiline(false);
    box->setFormatType(0);
    box->setMask(QString());
    box->setFormatDate(QString());
    box->setDecimals(QStringLiteral("2"));
    box->setDecimalSimbol(QStringLiteral(","));
    box->setCurrencyChar(QStringLiteral("R$"));

    for (int steps = 0; in.more() && steps < 64; ++steps) {
        switch (in.next() % 12) {
        case 0:
            box->setFormatType(in.next() % 4);
            break;
        case 1:
            box->setMask(in.pick(Masks));
            break;
        case 2:
            box->setMaskType(in.next() % 4);
            break;
        case 3:
            box->setDecimals(in.next() & 1 ? QString::number(static_cast<int>(in.next() % 12) - 2) : in.text(16));
            break;
        case 4:
            box->setDecimalSimbol(in.pick(Symbols));
            break;
        case 5:
            box->setCurrencyChar(in.next() & 1 ? in.pick(Currencies) : in.text(16));
            break;
        case 6: {
            const uint8_t flags = in.next();
            box->setAllowNegativeNumber(flags & 1);
            box->setNumberOnly(flags & 2);
            box->setAutoFormatCurrency(flags & 4);
            box->setAutoSelect(flags & 8);
            box->setTextCase((flags >> 4) % 4);
            box->setAutoFormatDate(flags & 0x40);
            break;
        }
        case 7:
            box->setFormatDate(in.pick(Dates));
            break;
        case 8:
            box->setMultiline(in.next() % 8 == 0);
            break;
        case 9:
            box->setMaxLength(static_cast<int16_t>(in.next() % 40));
            break;
        default: {
            const QString before = box->Text();
            const QString text = in.text(16);
            box->setText(text);
            if (box->StoredText() != box->Text())
                __builtin_trap();
            // A formatted amount is never cut: the limit grows to it.
            if (text != before && box->FormatType() == 2 && !box->Multiline() && box->MaxLength() != 0
                && box->MaxLength() < vellumark::TextInputEngine::TrimSpaces(box->Text()).size())
                __builtin_trap();
            break;
        }
        }
    }
    (void)box->Value();
    (void)box->TextCdbl();
    (void)box->NumberUncoded();
    (void)box->TextNoMask();
    return 0;
}
