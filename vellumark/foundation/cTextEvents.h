#pragma once
// Completes what the user types in a text box from the distinct values of
// one or more columns of a table. The owning text box passes every key code
// to Texto_Verificar and itself to Texto_AutoCompletar on every change.
//
// The prefix search is a parameterised LIKE query: the typed text is a
// literal prefix ("'", "%", "_" and the like match only themselves). The
// search starts at the record set's current record, as a forward find does,
// and stays on the last hit.

#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/data/Connection.h"
#include "platform/forms/EditText.h"

namespace vellumark {

class cTextEvents {
public:
    cTextEvents() = default;
    ~cTextEvents();
    cTextEvents(const cTextEvents&) = delete;
    cTextEvents& operator=(const cTextEvents&) = delete;

    void Texto_AutoCompletar(plat::forms::EditText& ObjetoTexto);
    void Texto_Finalizar();
    // The connection must stay open while completion runs. Tabela and
    // CampoTabela (one column, or several separated by ",") are taken only
    // as plain identifiers ([A-Za-z_][A-Za-z0-9_]*); other names leave the
    // object without records.
    void Texto_Inicializar(plat::data::Connection* BaseDados, const QString& Tabela, const QString& CampoTabela);
    void Texto_Verificar(int16_t TeclaCode);
    void Texto_AtualizarDados();

    // The record set's current position (1-based; for tests and hosts).
    qint64 currentPosition() const;

private:
    bool find(const QString& field, const QString& typed, QString* found);
    void open();

    plat::data::Connection* m_connection = nullptr;
    QString m_table;
    QStringList m_columns;
    std::unique_ptr<plat::data::Recordset> m_recordset;
    bool m_suspended = false;
};

} // namespace vellumark
