#pragma once
// Small helpers many windows share: the host of an address, random query
// values, SQL quoting, file names from titles, entity decoding, percent-
// encoding, the window title, and Enter/Esc moving the focus in dialogs.
// None fails towards its caller.

#include <cstdint>

#include <QString>

namespace plat::forms {
class Form;
} // namespace plat::forms

namespace vidlark {

// The host part of an address, lower-cased ("www." removed when asked).
QString ServidorUrl(const QString& Url, bool RemoverWWW);
// A random number from 1 to 9,999,999.
int32_t NumeroAleatorio();
// Apostrophes doubled, blanks around removed.
QString TratarAspas(const QString& Texto);
// A title made usable as a file name: without the characters no file name
// may hold (\ / : * ? " < > |) and control characters, without a leading
// "-" or "." (so never hidden, "." or ".."); at most 200 characters and 240
// bytes of UTF-8. Empty when nothing is left.
QString RemoverCaracteresInvalidos(const QString& Texto);
QString DecodificarEntidadesHTML(const QString& Texto);
// Every UTF-8 byte of the text as "%XX".
QString CodificarUrl(const QString& Texto);
// "Vidlark 2013 <major>.<minor>.<revision, two digits> - Downloader de áudio
// e vídeo", or only the part before the "-".
QString TituloJanela(bool SomenteNome);
// For a form's key-down handler (key preview): Enter moves the focus to
// the next control, Esc to the previous one, when the active control is an
// input control of the library; KeyCode becomes 0 when the key was used.
// A multi-line text box, or one tagged "Keep", keeps both keys.
void NavegacaoTeclado(plat::forms::Form& Formulario, int16_t& KeyCode);
// The program's message box (caption markup in `prompt`) in its standard
// style, titled TituloJanela(false), closing by itself after `waitMs` (0:
// never); the code of the button pressed.
int32_t CaixaMensagem(const QString& prompt, int32_t buttons, int32_t waitMs = 0);

} // namespace vidlark
