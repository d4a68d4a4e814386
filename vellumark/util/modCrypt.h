#pragma once
// The text cipher: six characters a block (as Windows-1252 bytes, padded
// with two zero bytes to 64 bits), each block enciphered on its own by a
// 32-step block cipher whose G permutation uses the same four key bytes in
// every step, written as 16 upper-case hexadecimal digits a block.

#include <array>
#include <cstdint>

#include <QString>

namespace vellumark::modCrypt {

// An empty text gives an empty text. Never fails.
QString EncryptText(const QString& Texto, const QString& Chave);
// Non-hexadecimal characters count as 0; a trailing remainder shorter than
// 16 characters is ignored; leading and trailing blanks of the result are
// removed. Never fails.
QString DecryptText(const QString& Texto, const QString& Chave);

// The block routines on numbers, w[0] the most significant word.
using Block = std::array<uint16_t, 4>;
using KeyBytes = std::array<uint8_t, 4>;

KeyBytes ExpandKey(const QString& Chave);
Block EncryptBlock(Block w, const KeyBytes& key);
Block DecryptBlock(Block w, const KeyBytes& key);

namespace detail {
// The same rounds with the step-dependent bytes of a 10-byte key (the
// published key schedule). Only for checking the rounds against the
// published test vector.
Block encryptBlockPublishedSchedule(Block w, const std::array<uint8_t, 10>& key);
} // namespace detail

} // namespace vellumark::modCrypt
