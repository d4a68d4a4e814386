#include "vidlark/mainwindow/ListaTb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/runtime/Windows1252.h"

namespace vidlark {

namespace {

constexpr qsizetype kCamposMinimos = 11;
constexpr qsizetype kCamposComLink = 12;
constexpr qsizetype kCamposLidos = 13;

// One line's text in its own encoding.
QString decodificar(QByteArrayView linha, CodificacaoLinha codificacao)
{
    if (codificacao == CodificacaoLinha::Utf8)
        return QString::fromUtf8(linha);
    QString text(linha.size(), Qt::Uninitialized);
    plat::fromWindows1252(linha.data(), static_cast<size_t>(linha.size()), reinterpret_cast<char16_t*>(text.data()));
    return text;
}

// A line's bytes in the encoding asked, when they read back as the same
// text; else in UTF-8.
void codificar(QByteArray& saida, QStringView texto, CodificacaoLinha codificacao)
{
    if (codificacao == CodificacaoLinha::Windows1252) {
        const auto* units = reinterpret_cast<const char16_t*>(texto.data());
        const bool cabe = std::all_of(units, units + texto.size(), [](char16_t c) { return plat::windows1252Byte(c) >= 0; });
        if (cabe) {
            const qsizetype inicio = saida.size();
            saida.resize(inicio + texto.size());
            plat::toWindows1252(units, static_cast<size_t>(texto.size()), saida.data() + inicio);
            // Bytes that are UTF-8 too would be read so: those of plain
            // ASCII are the same text either way, others are not.
            if (!QByteArrayView(saida).sliced(inicio).isValidUtf8())
                return;
            saida.truncate(inicio);
        }
    }
    saida += texto.toUtf8();
}

// The line's first thirteen fields (more are ignored).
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

// Drops the first `n` bytes of `bytes` and appends `bloco`, in the memory
// it holds already: a new block of memory for every block read would be
// faulted in anew, and that costs more than the reading.
void deslizar(QByteArray& bytes, qsizetype n, QByteArrayView bloco)
{
    const qsizetype resto = bytes.size() - n;
    if (n > 0 && resto > 0)
        std::memmove(bytes.data(), bytes.constData() + n, static_cast<size_t>(resto));
    bytes.resize(resto);
    bytes.append(bloco);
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

QString NumeroStatusListaTb(double valor)
{
    // A list file may hold any digits: past the 64-bit range every value is
    // whole, and written out in full without the cast.
    if (!(std::fabs(valor) < 0x1p63))
        return QString::number(valor, 'f', 0);
    return valor == static_cast<double>(static_cast<int64_t>(valor)) ? QString::number(static_cast<int64_t>(valor)) : QString::number(valor);
}

void LinhasListaTb::alimentar(QByteArrayView bloco)
{
    deslizar(m_bytes, m_inicio, bloco);
    m_inicio = 0;
}

void LinhasListaTb::terminar()
{
    m_fim = true;
}

bool LinhasListaTb::proxima(ListaTbLinha& linha)
{
    const QByteArrayView bytes(m_bytes);
    auto fimDaLinha = [&](qsizetype de) {
        while (de < bytes.size() && bytes[de] != '\r' && bytes[de] != '\n')
            ++de;
        return de;
    };
    // Lines end in CR LF; a lone CR or LF (a list edited elsewhere) ends one
    // too, and so does a CR LF cut between two blocks (the empty line
    // between holds no row). Both bytes stand for themselves in either
    // encoding.
    auto depoisDaQuebra = [&](qsizetype fim) {
        if (fim < bytes.size() && bytes[fim] == '\r')
            ++fim;
        if (fim < bytes.size() && bytes[fim] == '\n')
            ++fim;
        return fim;
    };
    while (true) {
        if (m_primeiroBloco) {
            if (bytes.size() - m_inicio < 3 && !m_fim)
                return false;
            if (bytes.sliced(m_inicio).startsWith("\xEF\xBB\xBF"))
                m_inicio += 3;
            m_primeiroBloco = false;
        }
        const qsizetype fim = fimDaLinha(m_inicio);
        const QByteArrayView bruta = bytes.sliced(m_inicio, fim - m_inicio);
        if (m_pulando) {
            m_pulandoComTab = m_pulandoComTab || bruta.contains('\t');
            if (fim == bytes.size() && !m_fim) {
                m_inicio = fim;
                return false;
            }
            m_ignoradas += m_pulandoComTab;
            m_pulando = false;
            m_inicio = depoisDaQuebra(fim);
            continue;
        }
        if (fim == bytes.size() && !m_fim) {
            // The line goes on in the next block; one already longer than
            // any row is passed over from here.
            if (bruta.size() > kMaiorLinhaListaTb) {
                m_pulando = true;
                m_pulandoComTab = bruta.contains('\t');
                m_inicio = fim;
            }
            return false;
        }
        if (m_inicio == bytes.size())
            return false;
        m_inicio = depoisDaQuebra(fim);
        if (!bruta.contains('\t'))
            continue;
        const CodificacaoLinha codificacao = bruta.isValidUtf8() ? CodificacaoLinha::Utf8 : CodificacaoLinha::Windows1252;
        if (bruta.size() > (codificacao == CodificacaoLinha::Utf8 ? kMaiorLinhaListaTb : kMaiorLinhaListaTb / 3)) {
            ++m_ignoradas;
            continue;
        }
        QStringList f = campos(AparaBrancos(decodificar(bruta, codificacao)));
        if (f.size() < kCamposMinimos) {
            ++m_ignoradas;
            continue;
        }
        linha.link.reset();
        linha.identidade.clear();
        linha.codificacao = codificacao;
        if (f.size() >= kCamposLidos)
            linha.identidade = f.takeLast();
        if (f.size() >= kCamposComLink)
            linha.link = f.takeLast();
        linha.campos = std::move(f);
        return true;
    }
}

ListaTbLeitura LerListaTb(const QByteArray& bytes)
{
    LinhasListaTb linhas;
    linhas.alimentar(bytes);
    linhas.terminar();
    ListaTbLeitura leitura;
    ListaTbLinha linha;
    while (linhas.proxima(linha))
        leitura.linhas.push_back(std::move(linha));
    leitura.ignoradas = linhas.ignoradas();
    return leitura;
}

QByteArray EscreverListaTb(const std::vector<ListaTbLinha>& linhas)
{
    QByteArray bytes;
    QString campos;
    for (const ListaTbLinha& linha : linhas) {
        campos = linha.campos.join(QLatin1Char('\t'));
        AcrescentarLinhaListaTb(bytes, campos, linha.link.value_or(QString()), linha.identidade, linha.codificacao);
    }
    if (linhas.empty())
        bytes = "\r\n";
    return bytes;
}

void AcrescentarLinhaListaTb(QByteArray& saida, QString& campos, QStringView link, QStringView identidade, CodificacaoLinha codificacao)
{
    qsizetype fim = campos.size();
    while (fim > 0 && campos[fim - 1] == QLatin1Char(' '))
        --fim;
    qsizetype inicio = 0;
    while (inicio < fim && campos[inicio] == QLatin1Char(' '))
        ++inicio;
    campos.truncate(fim);
    campos += QLatin1Char('\t');
    campos += link;
    if (!identidade.isEmpty()) {
        campos += QLatin1Char('\t');
        campos += identidade;
    }
    campos += QStringLiteral("\r\n");
    codificar(saida, QStringView(campos).sliced(inicio), codificacao);
}

} // namespace vidlark
