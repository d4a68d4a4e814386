/*
 * Holds what a drag carries: text, given outright or only declared and fetched from the source on
 * demand, and a list of file names numbered from 1. fromDrop fills the files from a drop handle
 * and gives null when it holds none.
 */
#include "platform/forms/DataObject.h"

namespace plat::forms {

QString DataObjectFiles::Item(int index) const
{
    if (index < 1 || index > Count())
        return {};
    return m_names.at(index - 1);
}

bool DataObjectFiles::Add(const QString& name, int index)
{
    if (name.isEmpty())
        return false;
    if (index == 0)
        index = Count() + 1;
    // With 2 files, 1 to 3 are accepted, and 0 has become 3, the end.
    if (index < 1 || index > Count() + 1)
        return false;
    m_names.insert(index - 1, name);
    return true;
}

std::shared_ptr<DataObject> DataObject::fromDrop(plat::HDROP drop)
{
    const UINT count = plat::DragQueryFile(drop, 0xFFFFFFFFu, nullptr);
    if (count == 0)
        return nullptr;
    auto data = std::make_shared<DataObject>();
    for (UINT i = 0; i < count; ++i) {
        QString name;
        if (plat::DragQueryFile(drop, i, &name) > 0) {
            data->m_dropped << name;
            data->m_files.Add(name);
        }
    }
    return data;
}

bool DataObject::GetFormat(int format) const
{
    if (format == vbCFText || format == 0)
        return m_hasText || m_textDeclared;
    // Rests on the names that were dropped, so later changes to the Files list do not alter the
    // answer.
    return format == vbCFFiles && !m_dropped.isEmpty();
}

QString DataObject::GetData(int format)
{
    if (format != vbCFText && format != 0)
        return {};
    // The callback is expected to call SetData with the text. m_asking keeps a GetData made inside
    // it from asking again; that inner call returns the text as it stands.
    if (m_textDeclared && !m_hasText && m_setData && !m_asking) {
        m_asking = true;
        int16_t asked = vbCFText;
        m_setData(*this, asked);
        m_asking = false;
        m_textDeclared = false; // asked once: what the source gave is the data
    }
    return m_text;
}

bool DataObject::SetData(const QString& value, int format)
{
    if (format != vbCFText && format != 0)
        return false;
    m_text = value;
    m_hasText = true;
    return true;
}

bool DataObject::SetData(int format)
{
    if (format != vbCFText && format != 0)
        return false;
    if (!m_hasText)
        m_textDeclared = true;
    return true;
}

void DataObject::Clear()
{
    m_files.Clear();
    m_dropped.clear();
    m_textDeclared = m_hasText = false;
    m_text.clear();
}

} // namespace plat::forms
