/*
 * Keeps the values in one list searched from the front with case ignored, so a name has at most
 * one entry.
 */
#include "libs/tools/VovPropertyBag.h"

#include <QStringList>

QVariant VovPropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const {
    for (const auto& entry : m_values)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return entry.second;
    return defaultValue;
}

void VovPropertyBag::WriteProperty(const QString& name, const QVariant& value) {
    for (auto& entry : m_values) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Replacing only the value keeps the entry's place and first spelling: after writing
            // "Width" and then "WIDTH", names() still gives "Width".
            entry.second = value;
            return;
        }
    }
    m_values.append({name, value});
}

bool VovPropertyBag::contains(const QString& name) const {
    for (const auto& entry : m_values)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList VovPropertyBag::names() const {
    QStringList out;
    for (const auto& entry : m_values) out << entry.first;
    return out;
}
