#pragma once
// The readers of the maker's web service's replies: the start-up reply,
// the version check's reply and the short-address reply. Plain texts from
// outside, read as far as their fields go, whatever their shape; none of
// these fails, and none reads more of a reply than the fields it takes.

#include <array>
#include <compare>
#include <optional>

#include <QString>

namespace vidlark {

struct Versao {
    int major = 0;
    int minor = 0;
    int revision = 0;
    auto operator<=>(const Versao&) const = default;
};

// "major.minor.revision" with the revision in at least two digits (5.1.04).
QString TextoVersao(const Versao& versao);
// A version as the update service writes it: "6.0.00" (dotted), or the
// digits run together ("5105": the last two the revision, the one before
// them the minor version, the rest the major version). None for anything
// else.
std::optional<Versao> LerVersao(const QString& texto);

// The start-up reply: its first character "S" announces an update, whose
// date, version and installer's address are fields 0, 1 and 3 of part 1
// (parts cut at "·", fields at "|"); parts 3 to 5 are the three banners'
// texts. A field the reply lacks is none.
struct RespostaInicio {
    bool atualizacao = false;
    std::optional<QString> dataAtualizacao;
    std::optional<QString> versaoWeb;
    std::optional<QString> urlInstalador;
    std::array<QString, 3> banners;
};
RespostaInicio LerRespostaInicio(const QString& resposta);

// The version check's reply "version|date|address": the version offered
// (none when field 0 is no version) and the fields 1 and 2 when there.
struct RespostaVersao {
    std::optional<Versao> versao;
    std::optional<QString> data;
    std::optional<QString> url;
};
RespostaVersao LerRespostaVersao(const QString& resposta);
// The shape of a version check's reply: field 0 is a version.
bool FormaRespostaVersao(const QString& resposta);

// The short-address reply: field 0 ("S", "N" or anything) and field 1,
// none when the reply holds no "|".
struct RespostaUrlCompactada {
    QString situacao;
    std::optional<QString> valor;
};
RespostaUrlCompactada LerRespostaUrlCompactada(const QString& resposta);
// The shape of a short-address reply: "S" with a field 1, or "N" alone or
// with fields.
bool FormaRespostaUrlCompactada(const QString& resposta);

// The id a short address is asked for: a whole number from 1 to
// 999 999 999 (nine digits, as the window's box holds); none for anything
// else (zero, negative, fractional, too large, not a number).
std::optional<qint64> IdUrlCompactada(double numero);

} // namespace vidlark
