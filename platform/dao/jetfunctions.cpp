/*
 * Gives a SQLite connection the engine's LIKE and a few text and number functions.
 * registerJetFunctions binds each callback by name and argument count; SQLite then calls it with
 * its values, and the callback turns them into Qt strings, computes, and sets one result on the
 * context. LIKE goes through jetLike to a recursive matcher that hands bracketed sets to a helper.
 * Nothing is kept between calls.
 */
#include "platform/dao/jetfunctions.h"

#include "platform/vb/conversion.h"

#include <sqlite3.h>

namespace dao::detail {

namespace {

QChar folded(QChar c) { return c.toCaseFolded(); }

// Where the set "[...]" starting at p ends (just past "]"), and whether c is in it.
qsizetype matchSet(const QString& pattern, qsizetype p, QChar c, bool& inSet) {
    // For "[!a-c]" and "b": i skips to 2, the range a-c holds the character, the loop stops at the
    // "]" at 5, and the negation makes inSet false; the result is 6. A set left open runs to the
    // end of the pattern.
    qsizetype i = p + 1;
    const bool negated = i < pattern.size() && pattern[i] == QLatin1Char('!');
    if (negated) ++i;
    bool found = false;
    const QChar fc = folded(c);
    for (; i < pattern.size() && pattern[i] != QLatin1Char(']'); ++i) {
        // A "-" right before the "]" starts no range and counts as itself, so "[a-]" matches "a"
        // or "-".
        if (i + 2 < pattern.size() && pattern[i + 1] == QLatin1Char('-') && pattern[i + 2] != QLatin1Char(']')) {
            if (fc >= folded(pattern[i]) && fc <= folded(pattern[i + 2])) found = true;
            i += 2;
        } else if (folded(pattern[i]) == fc) {
            found = true;
        }
    }
    inSet = found != negated;
    return i + 1;
}

// Walks pattern and text together, recursing only after a star. "*b" on "abb" fails at "a",
// matches the first "b" but leaves text over, then succeeds at the last one.
bool matchFrom(const QString& pattern, qsizetype p, const QString& text, qsizetype t) {
    while (p < pattern.size()) {
        const QChar pc = pattern[p];
        if (pc == QLatin1Char('*') || pc == QLatin1Char('%')) {
            while (p < pattern.size() && (pattern[p] == QLatin1Char('*') || pattern[p] == QLatin1Char('%'))) ++p;
            // A star at the end takes whatever text is left, even none.
            if (p == pattern.size()) return true;
            for (qsizetype k = t; k <= text.size(); ++k) {
                if (matchFrom(pattern, p, text, k)) return true;
            }
            return false;
        }
        if (t >= text.size()) return false;
        if (pc == QLatin1Char('[')) {
            bool inSet = false;
            p = matchSet(pattern, p, text[t], inSet);
            if (!inSet) return false;
        } else {
            const bool one = pc == QLatin1Char('?') || pc == QLatin1Char('_');
            const bool digit = pc == QLatin1Char('#');
            // isDigit accepts any Unicode decimal digit, not just 0 to 9.
            if (digit && !text[t].isDigit()) return false;
            if (!one && !digit && folded(pc) != folded(text[t])) return false;
            ++p;
        }
        ++t;
    }
    // The pattern must use up the whole text: "ab" does not match "abc".
    return t == text.size();
}

// SQLite converts a number to text here, so LEN(123) is 3. Callers rule out NULL first.
QString textArg(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with utf8 on return.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    }
    return false;
}

// "text LIKE pattern" calls like(pattern, text).
void like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(2, argv)) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, jetLike(textArg(argv[0]), textArg(argv[1])) ? 1 : 0);
}

void ucase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toUpper());
}

void lcase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toLower());
}

void len(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    sqlite3_result_int64(ctx, textArg(argv[0]).size());
}

// MID(text, start [, length]), start counted from 1.
void mid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const qsizetype start = sqlite3_value_int64(argv[1]);
    if (start < 1) return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    const qsizetype length = argc > 2 ? sqlite3_value_int64(argv[2]) : -1;
    // MID('abcdef', 3, 2) takes 2 characters from index 2, "cd". A length of -1 takes the rest,
    // and a start past the end gives an empty text.
    resultText(ctx, textArg(argv[0]).mid(start - 1, length));
}

// NZ(value [, instead]): the value, or instead (default "") when it is NULL.
void nz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Passing the value itself on keeps its type: a number stays a number.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// VAL(text): the leading number, as VB's Val reads it ("12abc" is 12, "ENE" 0).
void val(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, vb::Val(textArg(argv[0])));
}

// ISNUMERIC(value): the engine's True (-1) for a number or a text that reads as
// one, False (0) otherwise; NULL is no number.
void isnumeric(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    // A blob or NULL stays False; unlike its neighbours, this function never returns NULL.
    bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    if (type == SQLITE_TEXT) numeric = vb::IsNumeric(QVariant(textArg(argv[0])));
    sqlite3_result_int(ctx, numeric ? -1 : 0);
}

}  // namespace

bool jetLike(const QString& pattern, const QString& text) { return matchFrom(pattern, 0, text, 0); }

void registerJetFunctions(sqlite3* db) {
    // Deterministic lets SQLite reuse a result for the same arguments, so a function added with
    // these flags must depend on nothing else.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Replaces SQLite's own two-argument LIKE on this connection; the form with ESCAPE takes three
    // arguments and keeps the built-in one.
    sqlite3_create_function(db, "like", 2, flags, nullptr, like, nullptr, nullptr);
    sqlite3_create_function(db, "ucase", 1, flags, nullptr, ucase, nullptr, nullptr);
    sqlite3_create_function(db, "lcase", 1, flags, nullptr, lcase, nullptr, nullptr);
    sqlite3_create_function(db, "len", 1, flags, nullptr, len, nullptr, nullptr);
    // SQLite tells functions apart by argument count too, so an optional argument needs a second
    // registration.
    sqlite3_create_function(db, "mid", 2, flags, nullptr, mid, nullptr, nullptr);
    sqlite3_create_function(db, "mid", 3, flags, nullptr, mid, nullptr, nullptr);
    sqlite3_create_function(db, "nz", 1, flags, nullptr, nz, nullptr, nullptr);
    sqlite3_create_function(db, "nz", 2, flags, nullptr, nz, nullptr, nullptr);
    sqlite3_create_function(db, "val", 1, flags, nullptr, val, nullptr, nullptr);
    sqlite3_create_function(db, "isnumeric", 1, flags, nullptr, isnumeric, nullptr, nullptr);
}

}  // namespace dao::detail
