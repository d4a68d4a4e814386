#pragma once
// The main program's numbered settings: 22 per-user values under
// "SOFTWARE\Vidlark\" (keys Cadastro, Principal and Gravação), each of one
// kind (text, folder, format, number, or number written and text read), by
// the table in SettingNames.h. Numbers without a row name no setting. The
// program reads and writes them by name (SettingNames.h), through these.

#include <cstdint>

#include <QString>
#include <QVariant>

namespace vidlark {

// The value of setting n: a text, a number (double) or no value (an
// invalid QVariant), by the setting's kind.
QVariant CarregarPropriedade(int32_t n);
// Writes the value (a text or a number) to setting n.
void SalvarPropriedade(int32_t n, const QVariant& value);
// Makes sure that the Principal value of that name holds an existing folder
// (the downloads folder, one the list file can keep too): when it does not,
// the documents folder's "Meus vídeos/" is made and stored.
void PastaPadrao(const QString& valueName);

// "SOFTWARE\Vidlark\" + the key of the settings.
QString settingsKeyPath(const QString& key);
// The leading number of a text as decimal text ("12abc" gives "12", "x" gives "0").
QString leadingNumberText(const QString& text);

} // namespace vidlark
