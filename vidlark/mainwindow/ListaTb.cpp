#include "vidlark/mainwindow/ListaTb.h"

#include "platform/runtime/Windows1252.h"

namespace vidlark {

namespace {

constexpr qsizetype kCamposMinimos = 11;
constexpr qsizetype kCamposLidos = 12;

// One line's text in the file's encoding.
QString decodificar(QByteArrayView linha, bool utf8)
{
    if (utf8)
        return QString::fromUtf8(linha);
    QString text(linha.size(), Qt::Uninitialized);
    plat::fromWindows1252(linha.data(), static_cast<size_t>(linha.size()), reinterpret_cast<char16_t*>(text.data()));
    return text;
}

// The line's first twelve fields (more are ignored).
QStringList campos(const QString& linha)
{
    QStringList out;
    qsizetype start = 0;
    while (out.size() < kCamposLidos) {
        const qsizetype tab = linha.indexOf(QLatin1Char('\t'), start);
        if (tab < 0) {
            out << linha.mid(start);
            break;
        }
        out << linha.mid(start, tab - start);
        start = tab + 1;
    }
    return out;
}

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

ListaTbLeitura LerListaTb(const QByteArray& bytes)
{
    ListaTbLeitura leitura;
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    // UTF-8 when the whole file is; else an older list in Windows-1252.
    const bool utf8 = body.isValidUtf8();
    const qsizetype maiorLinha = utf8 ? kMaiorLinhaListaTb : kMaiorLinhaListaTb / 3;
    // Lines end in CR LF; a lone CR or LF (a list edited elsewhere) ends one
    // too. Both bytes stand for themselves in either encoding.
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = start;
        while (end < body.size() && body[end] != '\r' && body[end] != '\n')
            ++end;
        const QByteArrayView bruta = body.sliced(start, end - start);
        start = end;
        if (start < body.size() && body[start] == '\r')
            ++start;
        if (start < body.size() && body[start] == '\n')
            ++start;
        if (!bruta.contains('\t'))
            continue;
        if (bruta.size() > maiorLinha) {
            ++leitura.ignoradas;
            continue;
        }
        QStringList f = campos(AparaBrancos(decodificar(bruta, utf8)));
        if (f.size() < kCamposMinimos) {
            ++leitura.ignoradas;
            continue;
        }
        ListaTbLinha linha;
        if (f.size() >= kCamposLidos)
            linha.link = f.takeLast();
        linha.campos = std::move(f);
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
