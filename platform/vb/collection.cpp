#include "platform/vb/collection.h"

#include "platform/vb/error.h"

#include <cstring>

namespace vb {

namespace {

// Keys are nearly always plain ASCII names ("TIPO_DATO", "K_12"). For those,
// case folding is lowering A-Z and nothing else, so they skip the Unicode
// tables; any other character (ñ, accented capitals, ...) goes through
// QString::toCaseFolded as a whole.
enum class Shape { Folded, AsciiCapitals, Other };

bool isAsciiCapital(char16_t u) { return unsigned(u) - u'A' < 26u; }

Shape shapeOf(const QString& key) {
    Shape shape = Shape::Folded;
    for (QChar c : key) {
        if (c.unicode() >= 0x80) return Shape::Other;
        if (isAsciiCapital(c.unicode())) shape = Shape::AsciiCapitals;
    }
    return shape;
}

char16_t unitOf(QChar c) { return c.unicode(); }
char16_t unitOf(unsigned char c) { return c; }

template <typename Char>
void lowerAscii(const Char* from, qsizetype n, QChar* to) {
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = unitOf(from[i]);
        to[i] = QChar(isAsciiCapital(u) ? char16_t(u + 0x20) : u);
    }
}

// Reused by look-ups so that folding a key allocates only when it outgrows
// the text of earlier keys on the same thread.
QString& scratch() {
    thread_local QString text;
    return text;
}

QString& scratchOfSize(qsizetype n) {
    QString& text = scratch();
    text.resize(n);
    return text;
}

}  // namespace

QString Collection::fold(const QString& key) {
    switch (shapeOf(key)) {
    case Shape::Folded: return key;
    case Shape::AsciiCapitals: {
        QString folded(key.size(), Qt::Uninitialized);
        lowerAscii(key.constData(), key.size(), folded.data());
        return folded;
    }
    case Shape::Other: break;
    }
    return key.toCaseFolded();
}

const QString& Collection::probe(const QString& key) {
    switch (shapeOf(key)) {
    case Shape::Folded: return key;
    case Shape::AsciiCapitals: {
        QString& text = scratchOfSize(key.size());
        lowerAscii(key.constData(), key.size(), text.data());
        return text;
    }
    case Shape::Other: break;
    }
    return scratch() = key.toCaseFolded();
}

const QString& Collection::probe(const char* key) {
    if (!key) key = "";
    const qsizetype n = qsizetype(std::strlen(key));
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(key[i]) >= 0x80) return scratch() = QString::fromUtf8(key, n).toCaseFolded();
    QString& text = scratchOfSize(n);
    lowerAscii(reinterpret_cast<const unsigned char*>(key), n, text.data());
    return text;
}

qsizetype Collection::position(const QString& folded) const {
    auto it = m_index.constFind(folded);
    return it == m_index.constEnd() ? -1 : it.value();
}

qsizetype Collection::checkedIndex(qsizetype index) const {
    if (index < 1 || index > Count()) throw Error::standard(err::SubscriptOutOfRange);
    return index - 1;
}

qsizetype Collection::checkedKey(const QString& key) const {
    const qsizetype i = position(probe(key));
    if (i < 0) throw Error::standard(err::InvalidProcedureCall);
    return i;
}

qsizetype Collection::resolve(const Position& where) const {
    return where.isKey() ? checkedKey(where.key()) : checkedIndex(where.index());
}

void Collection::reindexFrom(qsizetype zeroBased) {
    for (qsizetype i = zeroBased; i < Count(); ++i)
        if (!m_items[size_t(i)].key.isEmpty()) m_index[m_items[size_t(i)].folded] = i;
}

void Collection::insertAt(qsizetype zeroBased, const QVariant& item, const QString& key) {
    const QString folded = key.isEmpty() ? QString() : fold(key);
    if (!key.isEmpty() && m_index.contains(folded)) throw Error::standard(err::KeyAlreadyAssociated);
    m_items.insert(m_items.begin() + zeroBased, Entry{item, key, folded});
    if (!key.isEmpty()) m_index.insert(folded, zeroBased);
    if (zeroBased + 1 < Count()) reindexFrom(zeroBased + 1);
}

void Collection::Add(const QVariant& item, const QString& key) { insertAt(Count(), item, key); }

void Collection::Add(const CollectionPtr& item, const QString& key) { Add(toVariant(item), key); }

void Collection::AddBefore(const QVariant& item, const QString& key, const Position& before) {
    insertAt(resolve(before), item, key);
}

void Collection::AddAfter(const QVariant& item, const QString& key, const Position& after) {
    insertAt(resolve(after) + 1, item, key);
}

const QVariant& Collection::Item(qsizetype index) const { return m_items[size_t(checkedIndex(index))].item; }

const QVariant& Collection::Item(const QString& key) const { return m_items[size_t(checkedKey(key))].item; }

const QVariant& Collection::Item(const char* key) const {
    const qsizetype i = position(probe(key));
    if (i < 0) throw Error::standard(err::InvalidProcedureCall);
    return m_items[size_t(i)].item;
}

const QVariant& Collection::Item(const QVariant& indexOrKey) const {
    switch (indexOrKey.typeId()) {
    case QMetaType::QString: return Item(indexOrKey.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UChar: return Item(qsizetype(indexOrKey.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return Item(qsizetype(qRound64(indexOrKey.toDouble())));
    default: throw Error::standard(err::TypeMismatch);
    }
}

std::optional<QVariant> Collection::find(const QString& key) const {
    const qsizetype i = position(probe(key));
    if (i < 0) return std::nullopt;
    return m_items[size_t(i)].item;
}

bool Collection::Exists(const QString& key) const { return position(probe(key)) >= 0; }

qsizetype Collection::IndexOf(const QString& key) const { return position(probe(key)) + 1; }

QString Collection::KeyAt(qsizetype index) const { return m_items[size_t(checkedIndex(index))].key; }

QStringList Collection::Keys() const {
    QStringList keys;
    keys.reserve(Count());
    for (const Entry& e : m_items) keys << e.key;
    return keys;
}

void Collection::Remove(qsizetype index) {
    qsizetype i = checkedIndex(index);
    if (!m_items[size_t(i)].key.isEmpty()) m_index.remove(m_items[size_t(i)].folded);
    m_items.erase(m_items.begin() + i);
    reindexFrom(i);
}

void Collection::Remove(const QString& key) { Remove(checkedKey(key) + 1); }

void Collection::Clear() {
    m_items.clear();
    m_index.clear();
}

void Collection::reserve(qsizetype n) {
    m_items.reserve(size_t(qMax<qsizetype>(n, 0)));
    if (n > m_index.capacity()) m_index.reserve(n);
}

void Collection::Replace(qsizetype index, const QVariant& item) { m_items[size_t(checkedIndex(index))].item = item; }

void Collection::Replace(const QString& key, const QVariant& item) { m_items[size_t(checkedKey(key))].item = item; }

CollectionPtr Collection::collection(qsizetype index) const { return toCollection(Item(index)); }

CollectionPtr Collection::collection(const QString& key) const { return toCollection(Item(key)); }

Collection::const_iterator Collection::begin() const { return const_iterator(m_items.cbegin()); }

Collection::const_iterator Collection::end() const { return const_iterator(m_items.cend()); }

QVariant toVariant(const CollectionPtr& collection) { return QVariant::fromValue(collection); }

bool isCollection(const QVariant& value) { return value.metaType() == QMetaType::fromType<CollectionPtr>(); }

CollectionPtr toCollection(const QVariant& value) {
    if (!isCollection(value)) throw Error::standard(err::TypeMismatch);
    return value.value<CollectionPtr>();
}

}  // namespace vb
