#pragma once

#include <QString>

// Text is compared without regard to letter case, as the original engine did.
// The rule lives here and only here: every CREATE TABLE and ALTER TABLE ... ADD
// that runs through Database::Execute (the shipped schemas included, since the
// build tool runs them the same way) gets COLLATE NOCASE on each text column
// that declares no collation of its own.
namespace dao {

// The statement with the rule applied; any other statement comes back unchanged.
QString withTextCollation(const QString& statement);

// The statement's first word (after blanks and comments), as written.
QStringView leadingKeyword(const QString& statement);

}  // namespace dao
