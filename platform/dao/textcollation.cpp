/*
 * Rewrites the column definitions of CREATE TABLE and ALTER TABLE ... ADD statements so that those
 * recognised as text end in COLLATE NOCASE, which makes SQLite compare them without regard to
 * ASCII case. withTextCollation recognises the statement on a copy with quotes and comments
 * blanked, then cuts and edits the original text at the same offsets. A CREATE TABLE is split into
 * its items, an added column is one item, and both end in withRule. The scanners step over quoted
 * runs and comments through skipInert, so a comma or parenthesis inside a literal never counts.
 */
#include "platform/dao/textcollation.h"

#include <QRegularExpression>
#include <QStringList>

namespace dao {

namespace {

const QRegularExpression::PatternOption nocase = QRegularExpression::CaseInsensitiveOption;

// Where the run of quoted text ('...', "...", [...], `...`) or comment that
// starts at i ends; i itself when none starts there.
qsizetype skipInert(const QString& s, qsizetype i) {
    const QChar c = s[i];
    const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        // The newline is left out of the run, so it still counts as a blank after the comment; a
        // comment without one runs to the end of the text.
        const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? s.size() : end;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    if (c != QLatin1Char('\'') && c != QLatin1Char('"') && c != QLatin1Char('[') && c != QLatin1Char('`')) return i;
    const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s[j] == close) {
            // Only the quotes that close with their own character can be doubled: 'it''s' is one
            // run of seven characters, while a bracketed name ends at its first ].
            if (close != QLatin1Char(']') && j + 1 < s.size() && s[j + 1] == close) {
                j += 2;  // doubled quote inside
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return j;
}

// The text with every quoted run and comment blanked out, so that words inside
// names, literals and comments are not mistaken for keywords.
QString unquoted(const QString& s) {
    QString out = s;
    for (qsizetype i = 0; i < out.size();) {
        const qsizetype end = skipInert(s, i);
        if (end == i) {
            ++i;
            continue;
        }
        // One space for each character keeps the length, so an offset found in the blanked text
        // holds in the original; withTextCollation cuts the statement by it.
        for (qsizetype k = i; k < end; ++k) out[k] = QLatin1Char(' ');
        i = end;
    }
    return out;
}

// The items of a parenthesised list, split at its top-level commas.
QStringList splitTopLevel(const QString& body) {
    QStringList items;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size();) {
        const qsizetype skipped = skipInert(body, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = body[i];
        if (c == QLatin1Char('(')) ++depth;
        if (c == QLatin1Char(')')) --depth;
        // Commas inside parentheses stay with their item: "A DECIMAL(10,2), B TEXT" gives two
        // items, not three.
        if (c == QLatin1Char(',') && depth == 0) {
            items.append(body.mid(start, i - start));
            start = i + 1;
        }
        ++i;
    }
    items.append(body.mid(start));
    return items;
}

bool isTextType(const QString& typeWord) {
    const QString t = typeWord.toUpper();
    // The first three match inside a longer word, so VARCHAR and LONGTEXT count; MEMO and STRING
    // must be the whole word.
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
           t.contains(QLatin1String("TEXT")) || t == QLatin1String("MEMO") || t == QLatin1String("STRING");
}

bool isComment(const QString& s, qsizetype i) {
    return i + 1 < s.size() && ((s[i] == QLatin1Char('-') && s[i + 1] == QLatin1Char('-')) ||
                                (s[i] == QLatin1Char('/') && s[i + 1] == QLatin1Char('*')));
}

// Just past the last part of a definition that is neither blank nor comment.
qsizetype endOfDefinition(const QString& item) {
    qsizetype end = 0;
    for (qsizetype i = 0; i < item.size();) {
        const qsizetype skipped = skipInert(item, i);
        if (skipped != i) {
            // A quoted run belongs to the definition, as in DEFAULT 'x', but a comment does not.
            // For "A TEXT -- name" the end is 6, so the clause goes before the comment instead of
            // being swallowed by it.
            if (!isComment(item, i)) end = skipped;
            i = skipped;
            continue;
        }
        if (!item[i].isSpace()) end = i + 1;
        ++i;
    }
    return end;
}

// One column definition with the rule applied; a table constraint stays as it is.
QString withRule(const QString& item) {
    static const QRegularExpression constraint(
        QStringLiteral("^\\s*(CONSTRAINT|PRIMARY|UNIQUE|CHECK|FOREIGN)\\b"), nocase);
    static const QRegularExpression collate(QStringLiteral("\\bCOLLATE\\b"), nocase);
    // Keywords are looked for in the blanked copy, so a column named [CHECK] is not taken for a
    // constraint, nor a default of 'COLLATE' for a collation.
    const QString plain = unquoted(item);
    if (constraint.match(plain).hasMatch() || collate.match(plain).hasMatch()) return item;
    // The type is the word after the column's name (which may be quoted).
    qsizetype afterName = 0;
    while (afterName < item.size() && (item[afterName].isSpace() || skipInert(item, afterName) != afterName)) {
        const qsizetype skipped = skipInert(item, afterName);
        if (skipped != afterName && isComment(item, afterName))
            afterName = skipped;  // a comment before the name
        else if (item[afterName].isSpace())
            ++afterName;
        else
            break;
    }
    const qsizetype quotedEnd = afterName < item.size() ? skipInert(item, afterName) : afterName;
    if (quotedEnd != afterName) afterName = quotedEnd;
    else while (afterName < item.size() && !item[afterName].isSpace()) ++afterName;
    static const QRegularExpression typeWord(QStringLiteral("^\\s+([A-Za-z_]+)"));
    const auto m = typeWord.match(item.mid(afterName));
    if (!m.hasMatch() || !isTextType(m.captured(1))) return item;
    // The clause goes after the whole definition, not after the type: "NIF VARCHAR(9) NOT NULL"
    // becomes "NIF VARCHAR(9) NOT NULL COLLATE NOCASE".
    const qsizetype end = endOfDefinition(item);
    return item.left(end) + QStringLiteral(" COLLATE NOCASE") + item.mid(end);
}

// Expects open to be the index of a "(", which brings the depth to 1 on the first step; gives -1
// when it is never closed.
qsizetype matchingParen(const QString& s, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < s.size();) {
        const qsizetype skipped = skipInert(s, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (s[i] == QLatin1Char('(')) ++depth;
        if (s[i] == QLatin1Char(')') && --depth == 0) return i;
        ++i;
    }
    return -1;
}

QString createTable(const QString& statement) {
    qsizetype open = -1;
    for (qsizetype i = 0; i < statement.size();) {  // the first parenthesis outside quotes
        const qsizetype skipped = skipInert(statement, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (statement[i] == QLatin1Char('(')) {
            open = i;
            break;
        }
        ++i;
    }
    if (open < 0) return statement;  // CREATE TABLE ... AS SELECT
    const qsizetype close = matchingParen(statement, open);
    if (close < 0) return statement;  // let the engine report the error
    QStringList items = splitTopLevel(statement.mid(open + 1, close - open - 1));
    for (QString& item : items) item = withRule(item);
    // The items kept their own blanks and comments, so joining them with the bare commas restores
    // the rest of the text exactly; what follows the closing parenthesis, such as WITHOUT ROWID,
    // is kept.
    return statement.left(open + 1) + items.join(QLatin1Char(',')) + statement.mid(close);
}

}  // namespace

// The result is a view into the statement, so the string passed must outlive it; it is empty when
// the first thing after blanks and comments is not a letter.
QStringView leadingKeyword(const QString& statement) {
    qsizetype i = 0;
    while (i < statement.size()) {
        if (statement[i].isSpace()) {
            ++i;
        } else if (isComment(statement, i)) {
            i = skipInert(statement, i);
        } else {
            break;
        }
    }
    qsizetype end = i;
    while (end < statement.size() && statement[end].isLetter()) ++end;
    return QStringView(statement).mid(i, end - i);
}

QString withTextCollation(const QString& statement) {
    const QStringView first = leadingKeyword(statement);
    // Other statements leave here before any pattern is run or copy blanked.
    if (first.compare(QLatin1String("CREATE"), Qt::CaseInsensitive) != 0 &&
        first.compare(QLatin1String("ALTER"), Qt::CaseInsensitive) != 0)
        return statement;
    static const QRegularExpression create(
        QStringLiteral("^\\s*CREATE\\s+((TEMP|TEMPORARY)\\s+)?TABLE\\b"), nocase);
    static const QRegularExpression addColumn(
        QStringLiteral("^(\\s*ALTER\\s+TABLE\\s+.+?\\s+ADD\\s+(COLUMN\\s+)?)(.*)$"),
        nocase | QRegularExpression::DotMatchesEverythingOption);
    const QString plain = unquoted(statement);
    if (create.match(plain).hasMatch()) return createTable(statement);
    const auto m = addColumn.match(plain);
    if (m.hasMatch()) {
        const qsizetype at = m.capturedStart(3);
        return statement.left(at) + withRule(statement.mid(at));
    }
    return statement;
}

}  // namespace dao
