#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The persisted property set of a user control: named values kept in the order
// they were written, so that a stored set reads back as it was saved.
class VovPropertyBag {
public:
    // The stored value, or the default when the name was never written.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const;
    // Stores a value, replacing one of the same name in its place.
    void WriteProperty(const QString& name, const QVariant& value);

    bool contains(const QString& name) const;
    // The names in the order they were first written.
    QStringList names() const;

private:
    QList<QPair<QString, QVariant>> m_values;
};
