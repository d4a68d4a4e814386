#include "vidlark/mainwindow/ListaTb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/runtime/Windows1252.h"

namespace vidlark {

namespace {

constexpr qsizetype kCamposMinimos = 11;
constexpr qsizetype kCamposComLink = 12;
constexpr qsizetype kCamposLidos = 13;

// One field's text in its own encoding.
QString decodificar(QByteArrayView campo, bool windows1252)
{
    if (!windows1252)
        return QString::fromUtf8(campo);
    QString text(campo.size(), Qt::Uninitialized);
    plat::fromWindows1252(campo.data(), static_cast<size_t>(campo.size()), reinterpret_cast<char16_t*>(text.data()));
    return text;
}

// A field's bytes in Windows-1252 when asked and they read back as the
// same text; else in UTF-8.
void codificar(QByteArray& saida, QStringView texto, bool windows1252)
{
    if (windows1252) {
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

// Blanks removed at both ends of a line's bytes (a blank is the same byte
// in either encoding).
QByteArrayView aparar(QByteArrayView linha)
{
    while (!linha.isEmpty() && linha.front() == ' ')
        linha = linha.sliced(1);
    while (!linha.isEmpty() && linha.back() == ' ')
        linha.chop(1);
    return linha;
}

// The line's first thirteen fields, each in its own encoding; the bytes of
// further fields are not looked at. A TAB is one byte in either encoding,
// never inside a character of UTF-8.
QStringList campos(QByteArrayView linha, CamposWindows1252& windows1252)
{
    std::array<QByteArrayView, kCamposLidos> partes;
    qsizetype n = 0, fim = 0;
    for (qsizetype inicio = 0; n < kCamposLidos; inicio = fim + 1) {
        const qsizetype tab = linha.indexOf('\t', inicio);
        fim = tab < 0 ? linha.size() : tab;
        partes[static_cast<size_t>(n++)] = linha.sliced(inicio, fim - inicio);
        if (tab < 0)
            break;
    }
    // The fields read all UTF-8 (every line of a newer list): one look.
    const bool utf8 = linha.first(fim).isValidUtf8();
    QStringList out;
    out.reserve(n);
    windows1252 = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArrayView parte = partes[static_cast<size_t>(i)];
        const bool antigo = !utf8 && !parte.isValidUtf8();
        out << decodificar(parte, antigo);
        if (antigo)
            windows1252 |= static_cast<CamposWindows1252>(1u << i);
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
        if (bruta.size() > kMaiorLinhaListaTb) {
            ++m_ignoradas;
            continue;
        }
        CamposWindows1252 windows1252 = 0;
        QStringList f = campos(aparar(bruta), windows1252);
        if (f.size() < kCamposMinimos) {
            ++m_ignoradas;
            continue;
        }
        linha.link.reset();
        linha.identidade.clear();
        linha.windows1252 = windows1252;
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
        AcrescentarLinhaListaTb(bytes, campos, linha.link.value_or(QString()), linha.identidade, linha.windows1252);
    }
    if (linhas.empty())
        bytes = "\r\n";
    // The reader drops a byte-order mark opening the file: a first field
    // that begins as one keeps its bytes behind a mark of its own.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

void AcrescentarLinhaListaTb(QByteArray& saida, QString& campos, QStringView link, QStringView identidade, CamposWindows1252 windows1252)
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
    // The reader trims the whole line: blanks ending a link or an identity
    // go here too, so that the line reads back as it was written.
    while (campos.size() > fim && campos.back() == QLatin1Char(' '))
        campos.chop(1);
    const QStringView texto = QStringView(campos).sliced(inicio);
    if (windows1252 == 0) {
        codificar(saida, texto, false);
    } else {
        // Field by field, each in its own encoding.
        qsizetype de = 0;
        for (int i = 0;; ++i) {
            const qsizetype tab = texto.indexOf(QLatin1Char('\t'), de);
            codificar(saida, texto.sliced(de, (tab < 0 ? texto.size() : tab) - de), i < 16 && (windows1252 >> i) & 1u);
            if (tab < 0)
                break;
            saida += '\t';
            de = tab + 1;
        }
    }
    saida += "\r\n";
}

} // namespace vidlark
