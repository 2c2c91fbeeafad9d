#pragma once

#include <QString>

// Object names as the engine's collections compare them: a name written
// between square brackets stands for the name inside them, and letter case
// does not count.
namespace dao {

QString unbracketed(const QString& name);
bool sameName(const QString& a, const QString& b);
// The name quoted for use inside SQL text: [name] (or "name" when it holds a "]").
QString bracketed(const QString& name);

}  // namespace dao
