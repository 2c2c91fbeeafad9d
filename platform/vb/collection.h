#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstring>

#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace vb {

class Collection;
// Collections are held by shared pointer, as VB holds objects by reference:
// a collection stored as an item of another is the same collection for every
// holder. Scalars (QVariant values) are copied.
using CollectionPtr = std::shared_ptr<Collection>;

}  // namespace vb

// A shared pointer moves as its bytes: declared so, a QVariant keeps it inside
// itself instead of allocating a holder for every collection it carries. Seen
// before any use of the pointer in a list or a QVariant.
Q_DECLARE_TYPEINFO(vb::CollectionPtr, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(vb::CollectionPtr)

namespace vb {

// A key folded and hashed once, for a key that goes into collection after
// collection (a field's counter key, into every record read). Its text is
// kept as a lasting key (see lastingKey below).
class Key {
public:
    Key() = default;
    explicit Key(const QString& text);
    const QString& text() const { return m_text; }

private:
    friend class Collection;
    QString m_text;
    QString m_folded;  // the text case-folded, only when it is not plain ASCII
    quint32 m_hash = 0;
    bool m_lower = false;  // plain ASCII with capitals, lowered as it is compared
};

// Where to insert: a 1-based position or a key.
class Position {
public:
    Position(qsizetype index) : m_index(index) {}
    Position(int index) : m_index(index) {}
    Position(const QString& key) : m_key(key), m_isKey(true) {}
    Position(const char* key) : m_key(QString::fromUtf8(key)), m_isKey(true) {}
    bool isKey() const { return m_isKey; }
    qsizetype index() const { return m_index; }
    const QString& key() const { return m_key; }

private:
    qsizetype m_index = 0;
    QString m_key;
    bool m_isKey = false;
};

// The same n units at two places.
inline bool sameUnits(const QChar* x, const QChar* y, qsizetype n) {
    if (x == y) return true;
    // Keys are short names: compared here four units at a time, which costs
    // less than the call a general comparison of bytes would be.
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 p, q;
        std::memcpy(&p, x + i, sizeof p);
        std::memcpy(&q, y + i, sizeof q);
        if (p != q) return false;
    }
    for (; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

// Two texts written with the same units, letter case included: a key looked
// up as it was written, found without folding.
inline bool sameUnits(const QString& a, const QString& b) {
    return a.size() == b.size() && sameUnits(a.constData(), b.constData(), a.size());
}

// VB's Collection: ordered, 1-based, each item optionally under a text key
// compared without regard to case (also of ñ/Ñ and accented letters: "Camión"
// and "CAMIÓN" are one key; "camion" is another). A failed call changes
// nothing: a duplicate key raises vb::Error 457, a missing key error 5, a
// position out of range error 9. Copying a Collection copies its items
// (nested collections stay shared, as their pointers are copied).
class Collection {
    struct Entry {
        QVariant item;
        QString key;
        QString folded;    // the key case-folded, kept only when the key is not plain ASCII
        quint32 hash = 0;  // of the folded key, when there is a key

        template <typename Item>
        Entry(Item&& item_, const QString& key_, QString&& folded_, quint32 hash_)
            : item(std::forward<Item>(item_)), key(key_), folded(std::move(folded_)), hash(hash_) {}
    };
    using Entries = std::vector<Entry>;

public:
    Collection() = default;
    // Made in one place, out of line: the items' copy and drop are larger
    // than a call, and every file that drops a collection would carry them.
    Collection(const Collection& other);
    Collection(Collection&& other) noexcept;
    Collection& operator=(const Collection& other);
    Collection& operator=(Collection&& other) noexcept;
    ~Collection();
    // A new collection, or a copy of one, held as collections are held.
    static CollectionPtr create() { return std::make_shared<Collection>(); }
    static CollectionPtr create(const Collection& from) { return std::make_shared<Collection>(from); }

    qsizetype Count() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

    // Appends. An empty key means no key (as VB's omitted argument).
    void Add(const QVariant& item, const QString& key = QString());
    void Add(QVariant&& item, const QString& key = QString());
    // A text made for the collection moves into it (a record's values).
    template <typename T>
        requires std::is_same_v<T, QString>
    void Add(T&& item, const QString& key = QString()) {
        addText(std::move(item), key);
    }
    template <typename T>
        requires std::is_same_v<T, QString>
    void Add(T&& item, const Key& key) {
        addText(std::move(item), key);
    }
    // Appends a text under a key the caller knows no item has (the counter
    // keys of one record, found distinct where its format was laid out),
    // without looking the key up first. A key already there is the caller's
    // fault: the collection would then hold it twice.
    template <typename T>
        requires std::is_same_v<T, QString>
    void AddUnique(T&& item, const Key& key) {
        addTextUnique(std::move(item), key);
    }
    void AddBefore(const QVariant& item, const QString& key, const Position& before);
    void AddAfter(const QVariant& item, const QString& key, const Position& after);
    // Convenience for the common case of a collection item.
    void Add(const CollectionPtr& item, const QString& key = QString());
    void Add(CollectionPtr&& item, const QString& key = QString());

    const QVariant& Item(qsizetype index) const;        // 1-based; error 9
    const QVariant& Item(const QString& key) const;     // error 5
    const QVariant& Item(const char* key) const;        // error 5
    const QVariant& Item(int index) const { return Item(qsizetype(index)); }
    // A VB index argument: a number is a position, a text a key.
    const QVariant& Item(const QVariant& indexOrKey) const;
    const QVariant& operator[](qsizetype index) const { return Item(index); }
    const QVariant& operator[](const QString& key) const { return Item(key); }

    // The item, or nothing, without raising.
    std::optional<QVariant> find(const QString& key) const;
    bool Exists(const QString& key) const;
    // 1-based position of the key, 0 when absent.
    qsizetype IndexOf(const QString& key) const;
    qsizetype IndexOf(const Key& key) const;
    // The key an item was added with (empty when none); error 9 out of range.
    QString KeyAt(qsizetype index) const;
    // Whether the item at the 1-based position was added under this very key
    // (the same units, letter case included); false out of range.
    // Asked before most reads by place, so written here to be inlined.
    bool HasKeyAt(qsizetype index, const QString& key) const {
        if (index < 1 || index > qsizetype(m_items.size())) return false;
        return sameUnits(m_items[size_t(index - 1)].key, key);
    }
    QStringList Keys() const;

    void Remove(qsizetype index);                        // error 9
    void Remove(int index) { Remove(qsizetype(index)); }
    void Remove(const QString& key);                    // error 5
    void Remove(const char* key) { Remove(QString::fromUtf8(key)); }
    void Clear();
    // Fills the collection again with texts under the keys it holds, in the
    // same order (a map of values made anew for each record of a run): a text
    // whose key is the very key at its place takes that entry, its value
    // replaced in place; from the first that differs, the entries from there
    // on are dropped and the texts go in as Add puts them. Entries not filled
    // again are dropped when the filling ends. The collection ends as Clear
    // and the same Adds would leave it.
    class Refill {
    public:
        explicit Refill(Collection& collection) : m_collection(collection) {}
        ~Refill() { m_collection.truncate(m_filled); }
        Refill(const Refill&) = delete;
        Refill& operator=(const Refill&) = delete;
        const Collection& collection() const { return m_collection; }
        void Add(QString&& item, const Key& key);
        void Add(QString&& item, const QString& key);
        void Add(QVariant&& item, const QString& key);

    private:
        // The entry at the next place takes the item (`replace`) when it is
        // under the key; else what follows goes and the item is added.
        template <typename InPlace, typename Append>
        void fill(const QString& key, InPlace&& replace, Append&& append);
        Collection& m_collection;
        qsizetype m_filled = 0;
    };
    // Room for n items without regrowing (a hint, as for std::vector).
    void reserve(qsizetype n);

    // Replaces the item at a position or key keeping its place and key (VB
    // code does Remove + Add for this, which moves the item to the end).
    void Replace(qsizetype index, const QVariant& item);
    void Replace(const QString& key, const QVariant& item);
    void Replace(qsizetype index, QVariant&& item);
    template <typename T>
        requires std::is_same_v<T, QString>
    void Replace(qsizetype index, T&& item) {
        replaceText(index, std::move(item));
    }
    // The item at a position becomes a text of these units (null for a null
    // view). An item that is a text held by no one else takes them in its
    // own block, which is made anew only when too small: a value read into
    // the same place record after record needs no block of its own each time.
    // A text a caller copied out shares its block, and keeps what it read.
    void ReplaceText(qsizetype index, QStringView text);

    // Items as a nested collection; error 13 when the item is not a collection.
    CollectionPtr collection(qsizetype index) const;
    CollectionPtr collection(const QString& key) const;

    // Iteration over the items in order (for (const QVariant& v : col)).
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QVariant;
        using difference_type = std::ptrdiff_t;
        using pointer = const QVariant*;
        using reference = const QVariant&;
        const_iterator() = default;
        reference operator*() const { return m_it->item; }
        pointer operator->() const { return &m_it->item; }
        const_iterator& operator++() { ++m_it; return *this; }
        const_iterator operator++(int) { auto copy = *this; ++m_it; return copy; }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }
        // The key of the current item (empty when none).
        const QString& key() const { return m_it->key; }

    private:
        friend class Collection;
        explicit const_iterator(Entries::const_iterator it) : m_it(it) {}
        Entries::const_iterator m_it;
    };
    const_iterator begin() const;
    const_iterator end() const;

private:
    friend class Key;
    // A key as it is compared: its case-folded units, read from the key itself
    // (lowering A-Z on the way) when the key is plain ASCII.
    struct Folded {
        const QChar* data = nullptr;
        qsizetype size = 0;
        bool lower = false;
        quint32 hash = 0;
    };
    static Folded foldedOf(const QString& key, QString& otherwise);
    static Folded foldedOf(const Entry& entry);
    static Folded foldedOf(const Key& key);
    // A value made for the collection (a text, a collection), moved into a
    // holder made empty for its type: copied in, it would be counted up and
    // its own drop counted down again. The holder is a copy of one kept
    // holding an empty value (copying an empty value counts nothing, and a
    // copy of a holder costs less than one made for the type by its
    // description), not a default one: that one would say it holds no value.
    template <typename T>
    static QVariant movedIn(T&& value) {
        using V = std::decay_t<T>;
        static const QVariant vacio = QVariant::fromValue(V{});
        QVariant v(vacio);
        // data() leaves a holder kept in place as it is; one that shares its
        // room with the kept one gets its own first.
        *static_cast<V*>(v.data()) = std::forward<T>(value);
        return v;
    }

    // The item is made by `make` right in its entry, once the key is known
    // to be free (moving a QVariant on through temporaries costs more than
    // the rest of an append).
    template <typename Make>
    void insertMade(qsizetype zeroBased, const QString& key, Make&& make);
    template <typename Make>
    void insertFolded(qsizetype zeroBased, const QString& key, const Folded& folded, QString&& foldedText,
                      Make&& make);
    void addText(QString&& text, const QString& key);
    void addText(QString&& text, const Key& key);
    void addTextUnique(QString&& text, const Key& key);
    // Keeps the first n items, dropping those after them.
    void truncate(qsizetype n);
    void replaceText(qsizetype index, QString&& text);
    qsizetype resolve(const Position& where) const;      // 0-based; raises 5 or 9
    qsizetype checkedIndex(qsizetype index) const;       // 0-based; raises 9
    qsizetype checkedKey(const QString& key) const;      // 0-based; raises 5
    // 0-based; -1 when absent, and then the table's free slot where the
    // probe ended goes to `freeSlot` (when there is a table).
    qsizetype position(const Folded& key, size_t* freeSlot = nullptr) const;
    qsizetype position(const QString& key) const;
    qsizetype position(const char* key) const;
    void indexAll(qsizetype room);
    void indexOne(qsizetype zeroBased, size_t freeSlot);

    // Most collections are small (a record's pair, a definition row): for
    // them a scan of the keys' hashes is cheapest. Past kIndexFrom items, once
    // some item has a key, the positions of the keyed items are also kept in
    // an open-addressed table by hash (0 an empty slot, else the key's hash
    // and the position + 1).
    static constexpr qsizetype kIndexFrom = 12;
    Entries m_items;
    std::vector<quint64> m_table;
    qsizetype m_keyed = 0;
};

// The same text as a key kept for the rest of the run: copying it into a
// collection and dropping it there touch no reference count. For the few
// names that key every record or instance (a field's counter key, a
// property's name), never for keys that come from the data, as the texts
// kept are never freed. An empty or built-in text comes back as it is.
QString lastingKey(const QString& key);

// A collection held in a QVariant (the form every VB Variant slot takes).
QVariant toVariant(const CollectionPtr& collection);
bool isCollection(const QVariant& value);
// The collection a QVariant holds; error 13 (type mismatch) when it holds
// something else, nullptr for an empty holder (Nothing).
CollectionPtr toCollection(const QVariant& value);

}  // namespace vb
