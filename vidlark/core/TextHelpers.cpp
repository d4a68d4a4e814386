#include "vidlark/core/TextHelpers.h"

#include <algorithm>

#include <QRandomGenerator>

#include "platform/forms/App.h"
#include "platform/forms/Form.h"
#include "platform/forms/Interaction.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/HtmlEntities.h"
#include "vellumark/controls/checkbox/ICheckBox.h"
#include "vellumark/controls/combobox/IComboBox.h"
#include "vellumark/controls/textbox/ITextBox.h"
#include "vellumark/util/VL.h"
#include "vellumark/util/VL_AJAX.h"
#include "vidlark/core/ProgramBoxes.h"
#include "vidlark/core/ProgramTitle.h"

namespace vidlark {

namespace {

// The character walks stop here.
constexpr qsizetype kLongestWalk = 32767;
constexpr qsizetype kNameCharacters = 200;
// File names stop at 255 bytes; this leaves room for "(n)" and an extension.
constexpr qsizetype kNameBytes = 240;

// Characters no file name may hold, and control characters. Characters
// outside the Western code page stay: file names here are UTF-8, and titles
// of video pages are often Japanese, Cyrillic or emoji.
bool droppedFromNames(char32_t c)
{
    if (c < 32 || (c >= 0x7F && c <= 0x9F))
        return true;
    switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
        return true;
    default:
        return false;
    }
}

} // namespace

QString ServidorUrl(const QString& Url, bool RemoverWWW)
{
    return plat::guard(QString(), [&] {
        QString host = Url;
        const qsizetype scheme = host.indexOf(QStringLiteral("://"));
        if (scheme >= 0)
            host = host.mid(scheme + 3);
        const qsizetype slash = host.indexOf(QLatin1Char('/'));
        if (slash >= 0)
            host = host.left(slash);
        host = host.toLower();
        if (RemoverWWW)
            host.remove(QStringLiteral("www."));
        return host;
    });
}

int32_t NumeroAleatorio()
{
    return static_cast<int32_t>(QRandomGenerator::global()->bounded(1, 10000000));
}

QString TratarAspas(const QString& Texto)
{
    return plat::guard(QString(), [&] {
        QString out = Texto;
        out.replace(QLatin1Char('\''), QStringLiteral("''"));
        return out.trimmed();
    });
}

namespace {

// A title that the cleaning leaves as it is (most are): every character
// kept, no blanks at its ends, no leading "-" or ".", and within the length
// limits.
bool nomeJaLimpo(const QString& t)
{
    if (t.isEmpty() || t.size() > kNameCharacters || t.front().isSpace() || t.back().isSpace() || t.front() == QLatin1Char('-')
        || t.front() == QLatin1Char('.'))
        return false;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else if (c.isSurrogate() || c == QChar::ReplacementCharacter || droppedFromNames(c.unicode())) {
            return false;
        } else {
            bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
        }
    }
    return bytes <= kNameBytes;
}

} // namespace

QString RemoverCaracteresInvalidos(const QString& Texto)
{
    if (nomeJaLimpo(Texto))
        return Texto;
    return plat::guard(QString(), [&] {
        // Whole characters: a surrogate pair stays together, a lone half goes.
        const QStringView walk = QStringView(Texto).left(kLongestWalk);
        QString kept;
        kept.reserve(walk.size());
        for (qsizetype i = 0; i < walk.size(); ++i) {
            const QChar c = walk[i];
            if (c.isHighSurrogate() && i + 1 < walk.size() && walk[i + 1].isLowSurrogate()) {
                kept += c;
                kept += walk[++i];
            } else if (!c.isSurrogate() && c != QChar::ReplacementCharacter && !droppedFromNames(c.unicode())) {
                kept += c;
            }
        }
        kept = kept.trimmed();
        // A leading "-" reads as an option to the programs a file name is
        // handed to, and a leading "." hides the file ("." and ".." name
        // folders): both go, with the blanks after them.
        qsizetype lead = 0;
        while (lead < kept.size() && (kept[lead] == QLatin1Char('-') || kept[lead] == QLatin1Char('.') || kept[lead].isSpace()))
            ++lead;
        kept = kept.mid(lead);
        // At most 200 units and 240 bytes of UTF-8, cut between characters.
        qsizetype units = 0, bytes = 0;
        while (units < kept.size()) {
            const char16_t c = kept[units].unicode();
            const bool pair = QChar::isHighSurrogate(c);
            const qsizetype width = pair ? 2 : 1;
            const qsizetype size = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
            if (units + width > kNameCharacters || bytes + size > kNameBytes)
                break;
            units += width;
            bytes += size;
        }
        return kept.left(units);
    });
}

QString DecodificarEntidadesHTML(const QString& Texto)
{
    return plat::guard(QString(), [&] { return plat::DecodificarEntidadesHTML(Texto); });
}

QString CodificarUrl(const QString& Texto)
{
    vellumark::VL_AJAX ajax;
    return ajax.URLEncode(Texto.left(kLongestWalk), QString()); // every UTF-8 byte as "%XX"
}

QString TituloJanela(bool SomenteNome)
{
    return plat::guard(QString(), [&] {
        const auto& app = plat::forms::App();
        QString title = QStringLiteral("%1 %2.%3.%4 - Downloader de áudio e vídeo")
                            .arg(kTituloAplicacao)
                            .arg(app.Major())
                            .arg(app.Minor())
                            .arg(app.Revision(), 2, 10, QLatin1Char('0'));
        if (SomenteNome)
            title = title.left(title.indexOf(QLatin1Char('-')));
        return title.trimmed();
    });
}

void NavegacaoTeclado(plat::forms::Form& Formulario, int16_t& KeyCode)
{
    constexpr int16_t kEnter = 13;
    constexpr int16_t kEscape = 27;
    if (KeyCode != kEnter && KeyCode != kEscape)
        return;
    plat::forms::Control* active = Formulario.ActiveControl();
    if (!active)
        return;
    if (const auto* textBox = dynamic_cast<const vellumark::ITextBox*>(active)) {
        if (active->Tag() == QLatin1String("Keep") || textBox->Multiline())
            return;
    }
    const bool input = dynamic_cast<const vellumark::ITextBox*>(active)
        || dynamic_cast<const vellumark::ICheckBox*>(active) || dynamic_cast<const vellumark::IComboBox*>(active);
    if (!input)
        return;
    if (KeyCode == kEnter) {
        if (plat::forms::SendKeys(QStringLiteral("{TAB}")))
            KeyCode = 0;
        return;
    }
    if (active->TabIndex() > 0)
        plat::forms::SendKeys(QStringLiteral("+{TAB}"));
    KeyCode = 0;
}

int32_t CaixaMensagem(const QString& prompt, int32_t buttons, int32_t waitMs)
{
    return showBox(prompt, {.buttons = static_cast<caixas::Botoes>(buttons), .title = TituloJanela(false), .waitMs = waitMs});
}

} // namespace vidlark
