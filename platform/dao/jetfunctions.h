#pragma once

#include <QString>

struct sqlite3;

namespace dao::detail {

// What the original engine's SQL offered and SQLite lacks, added to each
// connection: LIKE with the engine's wildcards (see jetLike) and the text
// functions UCASE, LCASE, LEN, MID and NZ, and VAL and ISNUMERIC with VB's
// reading of numbers.
void registerJetFunctions(sqlite3* db);

// The engine's LIKE: "*" or "%" any run of characters, "?" or "_" any one
// character, "#" one digit, "[abc]", "[a-z]" and "[!abc]" one character of (or
// not of) a set; letter case does not count.
bool jetLike(const QString& pattern, const QString& text);

}  // namespace dao::detail
