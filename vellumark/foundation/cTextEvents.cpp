#include "vellumark/foundation/cTextEvents.h"

#include <algorithm>
#include <set>

namespace vellumark {

namespace {

constexpr int16_t KeyBackspace = 8;
constexpr int16_t KeyDelete = 46;

// The typed text as a literal LIKE prefix, with "!" as the escape character
// (a backslash would need doubling on MariaDB and not on SQLite).
QString likePrefix(const QString& typed)
{
    QString pattern;
    pattern.reserve(typed.size() + 1);
    for (QChar c : typed) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('!');
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return pattern;
}

// [A-Za-z_][A-Za-z0-9_]*: the only table and column names that go into the
// statements' text.
bool isIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// Backquotes name an identifier on SQLite and MariaDB alike.
QString quoted(const QString& identifier)
{
    return QLatin1Char('`') + identifier + QLatin1Char('`');
}

} // namespace

cTextEvents::~cTextEvents()
{
    Texto_Finalizar();
}

void cTextEvents::Texto_Inicializar(plat::data::Connection* BaseDados, const QString& Tabela, const QString& CampoTabela)
{
    m_connection = BaseDados;
    m_table.clear();
    m_columns.clear();
    // Anything but plain names leaves the object without records, as a
    // failed open does.
    QStringList columns = CampoTabela.split(QLatin1Char(','));
    for (QString& column : columns)
        column = column.trimmed();
    if (isIdentifier(Tabela) && std::all_of(columns.cbegin(), columns.cend(), isIdentifier)) {
        m_table = Tabela;
        m_columns = columns;
    }
    open();
}

void cTextEvents::open()
{
    m_recordset.reset();
    if (!m_connection || !m_connection->isOpen() || m_columns.isEmpty())
        return;
    QStringList names;
    for (const QString& column : m_columns)
        names << quoted(column);
    auto result = m_connection->execute(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(names.join(QLatin1Char(',')), quoted(m_table)));
    if (result)
        m_recordset = std::move(result).value();
}

void cTextEvents::Texto_Verificar(int16_t TeclaCode)
{
    m_suspended = TeclaCode == KeyDelete || TeclaCode == KeyBackspace;
}

void cTextEvents::Texto_AtualizarDados()
{
    open();
}

void cTextEvents::Texto_Finalizar()
{
    m_recordset.reset();
}

qint64 cTextEvents::currentPosition() const
{
    return m_recordset ? m_recordset->absolutePosition() : 0;
}

bool cTextEvents::find(const QString& field, const QString& typed, QString* found)
{
    if (!m_recordset || !m_connection)
        return false;
    const int column = m_recordset->fieldIndex(field);
    if (column < 0)
        return false;
    // The values that start with the typed text...
    auto matches = m_connection->execute(
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 LIKE ? ESCAPE '!'").arg(quoted(field), quoted(m_table)), {likePrefix(typed)});
    if (!matches)
        return false;
    std::set<QString> matching;
    auto& rows = *matches.value();
    for (bool more = rows.moveFirst(); more; more = rows.moveNext())
        if (!rows.isNull(0))
            matching.insert(rows.text(0));
    // ...and the first of them from the current record on.
    for (; !m_recordset->eof(); m_recordset->moveNext()) {
        if (m_recordset->bof())
            continue;
        if (!m_recordset->isNull(column) && matching.count(m_recordset->text(column))) {
            *found = m_recordset->text(column);
            return true;
        }
    }
    return false;
}

void cTextEvents::Texto_AutoCompletar(plat::forms::EditText& ObjetoTexto)
{
    plat::guard(0, [&] {
        const QString typedText = ObjetoTexto.Text();
        if (m_suspended || typedText.isEmpty() || !m_recordset)
            return 0;
        const int32_t typed = static_cast<int32_t>(typedText.size());
        for (const QString& field : m_columns) {
            QString value;
            if (!find(field, typedText, &value)) {
                // Nothing from here on: the next search starts at the top.
                m_recordset->moveFirst();
                continue;
            }
            ObjetoTexto.setText(value);
            const QString selected = ObjetoTexto.SelText();
            if (selected.isEmpty())
                ObjetoTexto.setSelStart(typed);
            else
                ObjetoTexto.setSelStart(static_cast<int32_t>(value.indexOf(selected) + 1));
            ObjetoTexto.setSelLength(static_cast<int32_t>(value.size()));
            break;
        }
        return 0;
    });
}

} // namespace vellumark
