#include "platform/forms/Control.h"

namespace plat::forms {

QString Control::displayName() const
{
    if (m_index < 0)
        return m_name;
    return QStringLiteral("%1(%2)").arg(m_name).arg(m_index);
}

void Control::Move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    m_left = left;
    m_top = top;
    m_width = width < 0 ? 0 : width;
    m_height = height < 0 ? 0 : height;
}

void Control::site(const QString& className, const QString& name, int32_t index, Control* container)
{
    m_className = className;
    m_name = name;
    m_index = index;
    m_container = container;
}

} // namespace plat::forms
