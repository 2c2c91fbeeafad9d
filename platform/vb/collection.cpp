#include "platform/vb/collection.h"

#include "platform/vb/error.h"

#include <array>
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

QString foldNow(const QString& key, Shape shape) {
    if (shape == Shape::AsciiCapitals) {
        QString folded(key.size(), Qt::Uninitialized);
        lowerAscii(key.constData(), key.size(), folded.data());
        return folded;
    }
    return key.toCaseFolded();
}

// The same few keys are added over and over ("CAMPO", "VALOR", "K_12"): their
// folded forms are kept per thread, so that each added key shares one text
// instead of making its own. A slot keeps its own copy of the key's
// characters, and a kept form is given only for a key whose characters equal
// that copy, whatever text the key comes in.
constexpr qsizetype kLongestKeptKey = 32;
constexpr size_t kFoldSlots = 256;
constexpr size_t kSeenSlots = 256;

struct KeptFold {
    QString key, folded;
};

// Where a key's characters were last seen and the slot that matched them: a
// literal given again finds its slot without hashing (the slot's copy is still
// compared, so a reused address cannot give another key's form).
struct SeenKey {
    const QChar* data = nullptr;
    qsizetype size = 0;
    size_t slot = 0;
};

bool sameCharacters(const QString& a, const QChar* data, qsizetype n) {
    return a.size() == n && std::memcmp(a.constData(), data, size_t(n) * sizeof(QChar)) == 0;
}

// The folded form of a short key: the key itself when already folded, else
// the form kept in the key's slot (valid until the slot is taken by another
// key on the same thread). A look-up (keep false) takes a kept form but never
// replaces one: its key's form is folded into the scratch text instead, so
// that looking up more keys than there are slots allocates nothing.
const QString& keptFold(const QString& key, bool keep) {
    const qsizetype n = key.size();
    thread_local std::array<KeptFold, kFoldSlots> kept;
    thread_local std::array<SeenKey, kSeenSlots> seen;
    const QChar* data = key.constData();
    // Texts made one after another lie a fixed step apart: the address is
    // mixed so that the keys of a layout do not share a few places.
    const quint64 mixed = quint64(reinterpret_cast<quintptr>(data) >> 3) * 0x9E3779B97F4A7C15ull;
    SeenKey& last = seen[size_t(mixed >> 56) % kSeenSlots];
    if (last.data == data && last.size == n && sameCharacters(kept[last.slot].key, data, n))
        return kept[last.slot].folded;
    const Shape shape = shapeOf(key);
    if (shape == Shape::Folded) return key;
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i) h = (h ^ data[i].unicode()) * 16777619u;
    const size_t j = (h ^ (h >> 16)) % kFoldSlots;
    KeptFold& slot = kept[j];
    if (!sameCharacters(slot.key, data, n)) {
        if (!keep) {
            if (shape == Shape::AsciiCapitals) {
                QString& text = scratchOfSize(n);
                lowerAscii(data, n, text.data());
                return text;
            }
            return scratch() = key.toCaseFolded();
        }
        slot.folded = foldNow(key, shape);
        slot.key = QString(data, n);
    }
    last = SeenKey{data, n, j};
    return slot.folded;
}

}  // namespace

QString Collection::fold(const QString& key) {
    const qsizetype n = key.size();
    if (n == 0 || n > kLongestKeptKey) {
        const Shape shape = shapeOf(key);
        return shape == Shape::Folded ? key : foldNow(key, shape);
    }
    return keptFold(key, true);
}

const QString& Collection::probe(const QString& key) {
    // A short key's folded form is kept, as when keys are added: the same
    // few keys are looked up record after record ("K_12").
    if (key.size() > 0 && key.size() <= kLongestKeptKey) return keptFold(key, false);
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
    if (m_indexed) {
        auto it = m_index.constFind(folded);
        return it == m_index.constEnd() ? -1 : it.value();
    }
    // An item without a key has an empty folded key, which no probe may match.
    if (folded.isEmpty()) return -1;
    const qsizetype n = folded.size();
    const QChar* probeData = folded.constData();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const QString& f = m_items[i].folded;
        if (f.size() == n && std::memcmp(f.constData(), probeData, size_t(n) * sizeof(QChar)) == 0)
            return qsizetype(i);
    }
    return -1;
}

void Collection::buildIndex() {
    m_indexed = true;
    // A long list without keys (a parsed record's fields) never needs the
    // hash: it is made with the first key.
    qsizetype keyed = 0;
    for (const Entry& e : m_items)
        if (!e.key.isEmpty()) ++keyed;
    if (keyed == 0) return;
    m_index.reserve(qMax(qsizetype(m_items.capacity()), kIndexFrom * 2));
    for (qsizetype i = 0; i < Count(); ++i)
        if (!m_items[size_t(i)].key.isEmpty()) m_index.insert(m_items[size_t(i)].folded, i);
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
    if (!m_indexed) return;
    for (qsizetype i = zeroBased; i < Count(); ++i)
        if (!m_items[size_t(i)].key.isEmpty()) m_index[m_items[size_t(i)].folded] = i;
}

void Collection::insertAt(qsizetype zeroBased, const QVariant& item, const QString& key) {
    QString folded = key.isEmpty() ? QString() : fold(key);
    if (!key.isEmpty() && position(folded) >= 0) throw Error::standard(err::KeyAlreadyAssociated);
    if (zeroBased == Count()) m_items.push_back(Entry{item, key, std::move(folded)});
    else m_items.insert(m_items.begin() + zeroBased, Entry{item, key, std::move(folded)});
    if (!m_indexed) {
        if (Count() > kIndexFrom) buildIndex();
        return;
    }
    if (!key.isEmpty()) {
        if (m_index.isEmpty()) m_index.reserve(qMax(qsizetype(m_items.capacity()), kIndexFrom * 2));
        m_index.insert(m_items[size_t(zeroBased)].folded, zeroBased);
    }
    if (zeroBased + 1 < Count()) reindexFrom(zeroBased + 1);
}

void Collection::Add(const QVariant& item, const QString& key) { insertAt(Count(), item, key); }

void Collection::Add(const CollectionPtr& item, const QString& key) {
    if (!key.isEmpty()) {
        Add(toVariant(item), key);
        return;
    }
    // Appending without a key needs no look-up: the holder is moved in.
    m_items.push_back(Entry{toVariant(item), QString(), QString()});
    if (!m_indexed && Count() > kIndexFrom) buildIndex();
}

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
    if (m_indexed && !m_items[size_t(i)].key.isEmpty()) m_index.remove(m_items[size_t(i)].folded);
    m_items.erase(m_items.begin() + i);
    reindexFrom(i);
}

void Collection::Remove(const QString& key) { Remove(checkedKey(key) + 1); }

void Collection::Clear() {
    m_items.clear();
    m_index.clear();
    m_indexed = false;
}

void Collection::reserve(qsizetype n) {
    m_items.reserve(size_t(qMax<qsizetype>(n, 0)));
    // The hash, once made, is sized by the room kept for the items.
    if (n > kIndexFrom && !m_index.isEmpty() && n > m_index.capacity()) m_index.reserve(n);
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
