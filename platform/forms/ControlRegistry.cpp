/*
 * Maps lower-cased class names to factories, keeping the spelling each was registered with for
 * classNames. The shared registry is filled with the standard controls on first use, so a later
 * add under one of their names is refused.
 */
#include "platform/forms/ControlRegistry.h"

#include "platform/forms/StandardControls.h"

namespace plat::forms {

ControlRegistry& ControlRegistry::global()
{
    static ControlRegistry registry = [] {
        ControlRegistry r;
        registerStandardControls(r);
        return r;
    }();
    return registry;
}

bool ControlRegistry::add(const QString& className, Factory factory)
{
    if (className.isEmpty() || !factory)
        return false;
    return m_classes.try_emplace(className.toLower(), className, std::move(factory)).second;
}

bool ControlRegistry::contains(const QString& className) const
{
    return m_classes.count(className.toLower()) != 0;
}

std::unique_ptr<Control> ControlRegistry::create(const QString& className) const
{
    const auto it = m_classes.find(className.toLower());
    if (it == m_classes.end())
        return nullptr;
    try {
        return it->second.second();
    } catch (...) {
        // A factory that throws gives the same null as an unknown class, so callers have one
        // failure to check.
        return nullptr;
    }
}

QStringList ControlRegistry::classNames() const
{
    QStringList names;
    for (const auto& entry : m_classes)
        names << entry.second.first;
    return names;
}

} // namespace plat::forms
