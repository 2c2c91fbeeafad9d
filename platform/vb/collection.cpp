#include "platform/vb/collection.h"

#include "platform/vb/error.h"

namespace vb {

QString Collection::fold(const QString& key) { return key.toCaseFolded(); }

qsizetype Collection::checkedIndex(qsizetype index) const {
    if (index < 1 || index > Count()) throw Error::standard(err::SubscriptOutOfRange);
    return index - 1;
}

qsizetype Collection::checkedKey(const QString& key) const {
    auto it = m_index.constFind(fold(key));
    if (it == m_index.constEnd()) throw Error::standard(err::InvalidProcedureCall);
    return it.value();
}

qsizetype Collection::resolve(const Position& where) const {
    return where.isKey() ? checkedKey(where.key()) : checkedIndex(where.index());
}

void Collection::reindexFrom(qsizetype zeroBased) {
    for (qsizetype i = zeroBased; i < Count(); ++i)
        if (!m_items[size_t(i)].key.isEmpty()) m_index[fold(m_items[size_t(i)].key)] = i;
}

void Collection::insertAt(qsizetype zeroBased, const QVariant& item, const QString& key) {
    if (!key.isEmpty() && m_index.contains(fold(key))) throw Error::standard(err::KeyAlreadyAssociated);
    m_items.insert(m_items.begin() + zeroBased, Entry{item, key});
    if (!key.isEmpty()) m_index.insert(fold(key), zeroBased);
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
    auto it = m_index.constFind(fold(key));
    if (it == m_index.constEnd()) return std::nullopt;
    return m_items[size_t(it.value())].item;
}

bool Collection::Exists(const QString& key) const { return m_index.contains(fold(key)); }

qsizetype Collection::IndexOf(const QString& key) const {
    auto it = m_index.constFind(fold(key));
    return it == m_index.constEnd() ? 0 : it.value() + 1;
}

QString Collection::KeyAt(qsizetype index) const { return m_items[size_t(checkedIndex(index))].key; }

QStringList Collection::Keys() const {
    QStringList keys;
    for (const Entry& e : m_items) keys << e.key;
    return keys;
}

void Collection::Remove(qsizetype index) {
    qsizetype i = checkedIndex(index);
    if (!m_items[size_t(i)].key.isEmpty()) m_index.remove(fold(m_items[size_t(i)].key));
    m_items.erase(m_items.begin() + i);
    reindexFrom(i);
}

void Collection::Remove(const QString& key) { Remove(checkedKey(key) + 1); }

void Collection::Clear() {
    m_items.clear();
    m_index.clear();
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
