#include "platform/vb/collection.h"

#include "platform/vb/error.h"

#include <QMutex>
#include <QSet>

#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

namespace vb {

namespace {

bool isAsciiCapital(char16_t u) { return unsigned(u) - u'A' < 26u; }
char16_t lowered(char16_t u) { return isAsciiCapital(u) ? char16_t(u + 0x20) : u; }

// Keys are hashed four UTF-16 units (one 64-bit word) at a time. A word of
// plain ASCII is lowered in place: every unit under 0x80 gains 0x20 when it
// lies in A-Z, found by two additions that reach bit 7 of the unit from 'A'
// on and past 'Z' respectively (no unit carries into the next).
constexpr quint64 kNotAscii = 0xFF80FF80FF80FF80ull;

quint64 loweredWord(quint64 w) {
    const quint64 desdeA = w + 0x003F003F003F003Full;
    const quint64 trasZ = w + 0x0025002500250025ull;
    return w | (((desdeA & ~trasZ) & 0x0080008000800080ull) >> 2);
}

quint64 mixWord(quint64 h, quint64 w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// The word of units from i on (fewer than four at the end, the rest 0).
[[gnu::always_inline]] inline quint64 wordAt(const QChar* data, qsizetype n, qsizetype i) {
    quint64 w = 0;
    switch (n - i) {
    case 1: return data[i].unicode();
    case 2: std::memcpy(&w, data + i, 4); return w;
    case 3: std::memcpy(&w, data + i, 4); return w | quint64(data[i + 2].unicode()) << 32;
    default: std::memcpy(&w, data + i, 8); return w;
    }
}

quint32 finish(quint64 h, qsizetype n) {
    h = mixWord(h, quint64(n));
    return quint32(h ^ (h >> 32));
}

// The hash of folded units as they stand. An ASCII key hashes as its lowered
// form, so that it meets a non-ASCII key folding to the same text ("K" and
// the Kelvin sign) in the same slot.
quint32 hashOfFolded(const QChar* data, qsizetype n) {
    quint64 h = 0;
    for (qsizetype i = 0; i < n; i += 4) h = mixWord(h, wordAt(data, n, i));
    return finish(h, n);
}

// Look-ups by a C text copy it here (and fold it beside it when it is not
// ASCII), reusing the room of earlier look-ups on the same thread.
QString& scratch() {
    thread_local QString text;
    return text;
}
QString& scratchFolded() {
    thread_local QString text;
    return text;
}

}  // namespace

// Keys are nearly always plain ASCII names ("TIPO_DATO", "K_12"). For those,
// case folding is lowering A-Z and nothing else, done unit by unit as they are
// hashed and compared, so no folded copy is made; a key with any other
// character (ñ, accented capitals, ...) goes through QString::toCaseFolded.
Collection::Folded Collection::foldedOf(const QString& key, QString& otherwise) {
    const QChar* data = key.constData();
    const qsizetype n = key.size();
    quint64 h = 0;
    bool capitals = false;
    for (qsizetype i = 0; i < n; i += 4) {
        const quint64 w = wordAt(data, n, i);
        if (w & kNotAscii) {
            otherwise = key.toCaseFolded();
            return Folded{otherwise.constData(), otherwise.size(), false,
                          hashOfFolded(otherwise.constData(), otherwise.size())};
        }
        const quint64 lowered = loweredWord(w);
        capitals |= lowered != w;
        h = mixWord(h, lowered);
    }
    return Folded{data, n, capitals, finish(h, n)};
}

Collection::Folded Collection::foldedOf(const Key& key) {
    if (!key.m_folded.isEmpty()) return Folded{key.m_folded.constData(), key.m_folded.size(), false, key.m_hash};
    return Folded{key.m_text.constData(), key.m_text.size(), key.m_lower, key.m_hash};
}

Collection::Folded Collection::foldedOf(const Entry& entry) {
    if (!entry.folded.isEmpty()) return Folded{entry.folded.constData(), entry.folded.size(), false, entry.hash};
    // Whether the key has capitals is not kept: lowering a lowered key changes nothing.
    return Folded{entry.key.constData(), entry.key.size(), true, entry.hash};
}

namespace {

template <typename F>
bool sameFolded(const F& a, const F& b) {
    if (a.hash != b.hash || a.size != b.size) return false;
    // Mostly a key is looked up as it was written: the same units match at once.
    if (sameUnits(a.data, b.data, a.size)) return true;
    if (!a.lower && !b.lower) return false;
    for (qsizetype i = 0; i < a.size; ++i) {
        const char16_t x = a.lower ? lowered(a.data[i].unicode()) : a.data[i].unicode();
        const char16_t y = b.lower ? lowered(b.data[i].unicode()) : b.data[i].unicode();
        if (x != y) return false;
    }
    return true;
}

// A slot of the table: the key's hash above, the item's position + 1 below.
quint64 slotValue(quint32 hash, size_t zeroBased) { return quint64(hash) << 32 | quint64(zeroBased + 1); }

// The table's slot for a hash (Fibonacci hashing: the top bits of the product).
size_t home(quint32 hash, size_t tableSize) {
    return size_t((hash * 0x9E3779B1u) >> (32 - std::countr_zero(tableSize)));
}

}  // namespace

qsizetype Collection::position(const Folded& key, size_t* freeSlot) const {
    if (key.size == 0) return -1;
    // With a table, the probe runs even when no item has a key: it ends on the
    // free slot where the key would go.
    if (!m_table.empty()) {
        const size_t mask = m_table.size() - 1;
        for (size_t slot = home(key.hash, m_table.size());; slot = (slot + 1) & mask) {
            const quint64 v = m_table[slot];
            if (v == 0) {
                if (freeSlot) *freeSlot = slot;
                return -1;
            }
            if (quint32(v >> 32) != key.hash) continue;
            const size_t i = size_t(quint32(v)) - 1;
            if (sameFolded(foldedOf(m_items[i]), key)) return qsizetype(i);
        }
    }
    // An item without a key has no hash, and no scan is needed.
    if (m_keyed == 0) return -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Entry& e = m_items[i];
        if (e.hash == key.hash && !e.key.isEmpty() && sameFolded(foldedOf(e), key)) return qsizetype(i);
    }
    return -1;
}

// A key is mostly looked up as it was written: in a collection small enough
// to scan, an item whose key has the same units is the one (no two keys fold
// alike), found without folding or hashing the key looked up.
qsizetype Collection::position(const QString& key) const {
    if (m_table.empty() && m_keyed > 0) {
        if (!key.isEmpty())
            for (size_t i = 0; i < m_items.size(); ++i)
                if (sameUnits(m_items[i].key, key)) return qsizetype(i);
    }
    QString folded;
    return position(foldedOf(key, folded));
}

qsizetype Collection::position(const char* key) const {
    if (!key) return -1;
    const qsizetype n = qsizetype(std::strlen(key));
    if (m_table.empty() && m_keyed > 0 && n > 0) {
        const auto sameAscii = [&](const QString& k) {
            if (k.size() != n) return false;
            const QChar* d = k.constData();
            for (qsizetype j = 0; j < n; ++j)
                if (d[j].unicode() != static_cast<unsigned char>(key[j]) || d[j].unicode() >= 0x80) return false;
            return true;
        };
        for (size_t i = 0; i < m_items.size(); ++i)
            if (sameAscii(m_items[i].key)) return qsizetype(i);
    }
    QString& text = scratch();
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(key[i]) < 0x80;
    if (!ascii) return position(foldedOf(text = QString::fromUtf8(key, n), scratchFolded()));
    text.resize(n);
    QChar* to = text.data();
    for (qsizetype i = 0; i < n; ++i) to[i] = QChar(char16_t(static_cast<unsigned char>(key[i])));
    return position(foldedOf(text, scratchFolded()));
}

// Every keyed item into a new table, kept at most half full for the room the
// items have.
void Collection::indexAll(qsizetype room) {
    size_t size = 32;
    while (size < size_t(2 * qMax(room, m_keyed))) size *= 2;
    m_table.assign(size, 0);
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i].key.isEmpty()) {
            size_t slot = home(m_items[i].hash, size);
            while (m_table[slot] != 0) slot = (slot + 1) & (size - 1);
            m_table[slot] = slotValue(m_items[i].hash, i);
        }
}

// The new item's key goes to the slot where the look-up for it ended.
void Collection::indexOne(qsizetype zeroBased, size_t freeSlot) {
    if (size_t(2 * m_keyed) > m_table.size()) {
        indexAll(qsizetype(m_items.capacity()));
        return;
    }
    m_table[freeSlot] = slotValue(m_items[size_t(zeroBased)].hash, size_t(zeroBased));
}

Collection::Collection(const Collection& other) = default;
Collection::Collection(Collection&& other) noexcept = default;
Collection& Collection::operator=(const Collection& other) = default;
Collection& Collection::operator=(Collection&& other) noexcept = default;
Collection::~Collection() = default;

qsizetype Collection::checkedIndex(qsizetype index) const {
    if (index < 1 || index > Count()) throw Error::standard(err::SubscriptOutOfRange);
    return index - 1;
}

qsizetype Collection::checkedKey(const QString& key) const {
    const qsizetype i = position(key);
    if (i < 0) throw Error::standard(err::InvalidProcedureCall);
    return i;
}

qsizetype Collection::resolve(const Position& where) const {
    return where.isKey() ? checkedKey(where.key()) : checkedIndex(where.index());
}

namespace {

// Hands the item made by a function to the entry being built, so that it is
// made in the entry's own place.
template <typename Make>
struct Made {
    Make& make;
    operator QVariant() const { return make(); }
};

}  // namespace

template <typename Make>
void Collection::insertMade(qsizetype zeroBased, const QString& key, Make&& make) {
    QString folded;
    const Folded f = key.isEmpty() ? Folded{} : foldedOf(key, folded);
    insertFolded(zeroBased, key, f, std::move(folded), make);
}

template <typename Make>
void Collection::insertFolded(qsizetype zeroBased, const QString& key, const Folded& folded, QString&& foldedText,
                              Make&& make) {
    size_t freeSlot = 0;
    if (!key.isEmpty() && position(folded, &freeSlot) >= 0) throw Error::standard(err::KeyAlreadyAssociated);
    const bool appended = zeroBased == Count();
    const Made<Make> item{make};
    if (appended) m_items.emplace_back(item, key, std::move(foldedText), folded.hash);
    else m_items.emplace(m_items.begin() + zeroBased, item, key, std::move(foldedText), folded.hash);
    if (!key.isEmpty()) ++m_keyed;
    if (m_table.empty()) {
        if (m_keyed > 0 && Count() > kIndexFrom) indexAll(qsizetype(m_items.capacity()));
        return;
    }
    // The items after an insertion move one place on.
    if (!appended)
        for (quint64& v : m_table)
            if (quint32(v) > quint32(zeroBased)) ++v;
    if (!key.isEmpty()) indexOne(zeroBased, freeSlot);
}

void Collection::addText(QString&& text, const QString& key) {
    insertMade(Count(), key, [&] { return movedIn(std::move(text)); });
}

void Collection::addText(QString&& text, const Key& key) {
    insertFolded(Count(), key.m_text, foldedOf(key), QString(key.m_folded), [&] { return movedIn(std::move(text)); });
}

void Collection::addTextUnique(QString&& text, const Key& key) {
    if (key.m_text.isEmpty()) {
        addText(std::move(text), key);
        return;
    }
    // No look-up for the key: only the free slot of the table, when there is one.
    size_t freeSlot = 0;
    if (!m_table.empty()) {
        const size_t mask = m_table.size() - 1;
        freeSlot = home(key.m_hash, m_table.size());
        while (m_table[freeSlot] != 0) freeSlot = (freeSlot + 1) & mask;
    }
    const auto make = [&] { return movedIn(std::move(text)); };
    const Made<decltype(make)> item{make};
    m_items.emplace_back(item, key.m_text, QString(key.m_folded), key.m_hash);
    ++m_keyed;
    if (m_table.empty()) {
        if (Count() > kIndexFrom) indexAll(qsizetype(m_items.capacity()));
        return;
    }
    indexOne(Count() - 1, freeSlot);
}

void Collection::Add(const QVariant& item, const QString& key) {
    insertMade(Count(), key, [&] { return item; });
}

void Collection::Add(QVariant&& item, const QString& key) {
    insertMade(Count(), key, [&] { return std::move(item); });
}

void Collection::Add(const CollectionPtr& item, const QString& key) { Add(CollectionPtr(item), key); }

void Collection::Add(CollectionPtr&& item, const QString& key) {
    const auto held = [&] { return movedIn(std::move(item)); };
    // Appended without a key (a record's pairs into its list), it needs no
    // look-up, and no table is made for it.
    if (key.isEmpty() && (m_keyed == 0 || !m_table.empty())) {
        m_items.emplace_back(Made<decltype(held)>{held}, QString(), QString(), 0u);
        return;
    }
    insertMade(Count(), key, held);
}

void Collection::AddBefore(const QVariant& item, const QString& key, const Position& before) {
    insertMade(resolve(before), key, [&] { return item; });
}

void Collection::AddAfter(const QVariant& item, const QString& key, const Position& after) {
    insertMade(resolve(after) + 1, key, [&] { return item; });
}

const QVariant& Collection::Item(qsizetype index) const { return m_items[size_t(checkedIndex(index))].item; }

const QVariant& Collection::Item(const QString& key) const { return m_items[size_t(checkedKey(key))].item; }

const QVariant& Collection::Item(const char* key) const {
    const qsizetype i = position(key);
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
    const qsizetype i = position(key);
    if (i < 0) return std::nullopt;
    return m_items[size_t(i)].item;
}

bool Collection::Exists(const QString& key) const { return position(key) >= 0; }

qsizetype Collection::IndexOf(const QString& key) const { return position(key) + 1; }

qsizetype Collection::IndexOf(const Key& key) const { return position(foldedOf(key)) + 1; }

QString Collection::KeyAt(qsizetype index) const { return m_items[size_t(checkedIndex(index))].key; }

QStringList Collection::Keys() const {
    QStringList keys;
    keys.reserve(Count());
    for (const Entry& e : m_items) keys << e.key;
    return keys;
}

void Collection::Remove(qsizetype index) {
    const qsizetype i = checkedIndex(index);
    if (!m_items[size_t(i)].key.isEmpty()) --m_keyed;
    m_items.erase(m_items.begin() + i);
    if (!m_table.empty()) indexAll(qsizetype(m_items.capacity()));
}

void Collection::Remove(const QString& key) { Remove(checkedKey(key) + 1); }

void Collection::Clear() {
    m_items.clear();
    m_table.clear();
    m_keyed = 0;
}

void Collection::truncate(qsizetype n) {
    if (n >= Count()) return;
    for (size_t i = size_t(qMax<qsizetype>(n, 0)); i < m_items.size(); ++i)
        if (!m_items[i].key.isEmpty()) --m_keyed;
    m_items.erase(m_items.begin() + qMax<qsizetype>(n, 0), m_items.end());
    if (!m_table.empty()) indexAll(qsizetype(m_items.capacity()));
}

template <typename InPlace, typename Append>
void Collection::Refill::fill(const QString& key, InPlace&& replace, Append&& append) {
    Collection& c = m_collection;
    if (m_filled < c.Count() && c.HasKeyAt(m_filled + 1, key)) {
        replace(c, m_filled + 1);
    } else {
        c.truncate(m_filled);
        append(c);
    }
    ++m_filled;
}

void Collection::Refill::Add(QString&& item, const Key& key) {
    fill(key.text(), [&](Collection& c, qsizetype i) { c.replaceText(i, std::move(item)); },
         [&](Collection& c) { c.addText(std::move(item), key); });
}

void Collection::Refill::Add(QString&& item, const QString& key) {
    fill(key, [&](Collection& c, qsizetype i) { c.replaceText(i, std::move(item)); },
         [&](Collection& c) { c.addText(std::move(item), key); });
}

void Collection::Refill::Add(QVariant&& item, const QString& key) {
    fill(key, [&](Collection& c, qsizetype i) { c.Replace(i, std::move(item)); },
         [&](Collection& c) { c.Add(std::move(item), key); });
}

void Collection::reserve(qsizetype n) {
    m_items.reserve(size_t(qMax<qsizetype>(n, 0)));
    // The table, once made, is sized by the room kept for the items.
    if (!m_table.empty() && size_t(2 * n) > m_table.size()) indexAll(n);
}

void Collection::Replace(qsizetype index, const QVariant& item) { m_items[size_t(checkedIndex(index))].item = item; }

void Collection::Replace(qsizetype index, QVariant&& item) {
    m_items[size_t(checkedIndex(index))].item = std::move(item);
}

void Collection::replaceText(qsizetype index, QString&& text) {
    QVariant& item = m_items[size_t(checkedIndex(index))].item;
    // A text's holder takes the new text in its place.
    if (item.metaType() == QMetaType::fromType<QString>()) *static_cast<QString*>(item.data()) = std::move(text);
    else item = movedIn(std::move(text));
}

void Collection::ReplaceText(qsizetype index, QStringView text) {
    QVariant& item = m_items[size_t(checkedIndex(index))].item;
    if (item.metaType() != QMetaType::fromType<QString>()) {
        item = movedIn(text.toString());
        return;
    }
    QString& held = *static_cast<QString*>(item.data());
    // Units read from the held text itself go through a copy: written in
    // place, they would overlap their own destination.
    const std::less<const QChar*> before;
    const bool own = !held.isNull() && !before(text.data(), held.constData()) &&
                     before(text.data(), held.constData() + held.capacity());
    if (text.isNull() || own || !held.isDetached()) held = text.toString();
    else held.setUnicode(text.data(), text.size());
}

void Collection::Replace(const QString& key, const QVariant& item) { m_items[size_t(checkedKey(key))].item = item; }

CollectionPtr Collection::collection(qsizetype index) const { return toCollection(Item(index)); }

CollectionPtr Collection::collection(const QString& key) const { return toCollection(Item(key)); }

Collection::const_iterator Collection::begin() const { return const_iterator(m_items.cbegin()); }

Collection::const_iterator Collection::end() const { return const_iterator(m_items.cend()); }

QString lastingKey(const QString& key) {
    // A text held in no block of its own (a literal, or a key already made
    // lasting) has no room to count: it stays as it is.
    if (key.isEmpty() || key.capacity() == 0) return key;
    static QMutex guard;
    static QSet<QString> kept;
    QMutexLocker lock(&guard);
    auto it = kept.constFind(key);
    if (it == kept.constEnd()) it = kept.insert(QString(key.constData(), key.size()));
    return QString::fromRawData(it->constData(), it->size());
}

Key::Key(const QString& text) : m_text(lastingKey(text)) {
    if (m_text.isEmpty()) return;
    const Collection::Folded f = Collection::foldedOf(m_text, m_folded);
    m_hash = f.hash;
    m_lower = f.lower;
    // A folded copy of a key that is not plain ASCII is kept lasting as well.
    if (!m_folded.isEmpty()) m_folded = lastingKey(m_folded);
}

QVariant toVariant(const CollectionPtr& collection) { return QVariant::fromValue(collection); }

bool isCollection(const QVariant& value) { return value.metaType() == QMetaType::fromType<CollectionPtr>(); }

CollectionPtr toCollection(const QVariant& value) {
    if (!isCollection(value)) throw Error::standard(err::TypeMismatch);
    return value.value<CollectionPtr>();
}

}  // namespace vb
