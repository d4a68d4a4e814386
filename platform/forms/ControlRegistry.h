#pragma once
// The control classes that form files and Controls.Add can create, by class
// name ("VB.PictureBox", "Vellumark2013.USButton"), compared without regard
// to case. The runtime registers its standard controls; the control library
// registers its own.

#include <functional>
#include <map>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/forms/Control.h"

namespace plat::forms {

class ControlRegistry {
public:
    using Factory = std::function<std::unique_ptr<Control>()>;

    // The process-wide registry.
    static ControlRegistry& global();

    // False (and nothing changed) when the name is empty or taken.
    bool add(const QString& className, Factory factory);
    bool contains(const QString& className) const;
    // Null for an unknown class.
    std::unique_ptr<Control> create(const QString& className) const;
    QStringList classNames() const;

private:
    std::map<QString, std::pair<QString, Factory>> m_classes; // lower-case key -> (name, factory)
};

} // namespace plat::forms
