#include "vidlark/mainwindow/ListaTb.h"

#include <QStringDecoder>

#include "platform/runtime/Windows1252.h"

namespace vidlark {

namespace {

constexpr qsizetype kCamposMinimos = 11;
constexpr qsizetype kCamposLidos = 12;

} // namespace

QString AparaBrancos(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString TextoListaTb(const QByteArray& bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return plat::fromWindows1252(bytes);
}

ListaTbLeitura LerListaTb(const QByteArray& bytes)
{
    ListaTbLeitura leitura;
    const QString text = TextoListaTb(bytes);
    // Lines end in CR LF; a lone CR or LF (a list edited elsewhere) ends one too.
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        const QString line = AparaBrancos(text.mid(start, end - start));
        start = end;
        if (start < text.size() && text[start] == QLatin1Char('\r'))
            ++start;
        if (start < text.size() && text[start] == QLatin1Char('\n'))
            ++start;
        if (!line.contains(QLatin1Char('\t')))
            continue;
        QStringList campos = line.split(QLatin1Char('\t'));
        if (campos.size() < kCamposMinimos) {
            ++leitura.ignoradas;
            continue;
        }
        ListaTbLinha linha;
        if (campos.size() >= kCamposLidos)
            linha.link = campos[kCamposLidos - 1];
        campos.resize(kCamposMinimos);
        linha.campos = std::move(campos);
        leitura.linhas.push_back(std::move(linha));
    }
    return leitura;
}

QByteArray EscreverListaTb(const std::vector<ListaTbLinha>& linhas)
{
    QString text;
    for (const ListaTbLinha& linha : linhas) {
        text += AparaBrancos(linha.campos.join(QLatin1Char('\t')));
        text += QLatin1Char('\t');
        text += linha.link.value_or(QString());
        text += QStringLiteral("\r\n");
    }
    if (linhas.empty())
        text = QStringLiteral("\r\n");
    return text.toUtf8();
}

} // namespace vidlark
