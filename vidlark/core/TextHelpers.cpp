#include "vidlark/core/TextHelpers.h"

#include <algorithm>

#include <QRandomGenerator>

#include "platform/forms/App.h"
#include "platform/forms/Form.h"
#include "platform/forms/Interaction.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/HtmlEntities.h"
#include "platform/runtime/Windows1252.h"
#include "vellumark/controls/checkbox/ICheckBox.h"
#include "vellumark/controls/combobox/IComboBox.h"
#include "vellumark/controls/textbox/ITextBox.h"
#include "vellumark/util/VL_AJAX.h"

namespace vidlark {

namespace {

// The character walks stop here.
constexpr qsizetype kLongestWalk = 32767;
constexpr qsizetype kNameCharacters = 200;
// File names stop at 255 bytes; this leaves room for "(n)" and an extension.
constexpr qsizetype kNameBytes = 240;

bool droppedFromNames(QChar c)
{
    const int byte = plat::windows1252Byte(c.unicode());
    if (byte < 0 || byte < 32)
        return true;
    switch (byte) {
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

QString RemoverCaracteresInvalidos(const QString& Texto)
{
    return plat::guard(QString(), [&] {
        QString kept;
        const qsizetype walk = std::min(Texto.size(), kLongestWalk);
        for (qsizetype i = 0; i < walk; ++i)
            if (!droppedFromNames(Texto[i]))
                kept += Texto[i];
        kept = kept.trimmed().left(kNameCharacters);
        // Every character kept is in the code page, so none is a surrogate.
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            bytes += QStringView(kept).mid(i, 1).toUtf8().size();
            if (bytes > kNameBytes)
                return kept.left(i);
        }
        return kept;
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
        QString title = QStringLiteral("Vidlark 2013 %1.%2.%3 - Downloader de áudio e vídeo")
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

} // namespace vidlark
