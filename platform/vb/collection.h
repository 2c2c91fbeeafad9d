#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

// A kept block is marked unusable under the address checker until it is
// handed out again, so that a use after it was let go is seen as on the heap;
// the marks do nothing in other builds.
#include <sanitizer/asan_interface.h>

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

namespace detail {

// Blocks of collections (the collection itself, its items, its key table)
// kept by each thread when a collection lets them go and handed to the next
// that asks for a block of the same size there: small ones (up to 512 bytes)
// in a bounded list for each size, large ones (1 KiB to 64 KiB) a few at a
// time. A program that makes and drops collections per record (a record's
// values under their keys, a pair per field) then reuses the same blocks
// instead of asking the heap, which for that many at once sorts them into
// its bins and back, and for large sizes sweeps its lists of small ones.
void* takeLargeBlock(size_t bytes);
bool keepLargeBlock(void* block, size_t bytes);
bool keepFirstSmallBlock(void* block, size_t bytes);

// The small blocks' lists, one a size, taken from and given back to inline:
// the sizes are mostly known where a collection is made, and the checks
// fold away.
struct SmallBlocks {
    void* head = nullptr;  // each kept block holds the next one's address
    int count = 0;
};
inline constexpr size_t kLargestSmall = 512;
inline constexpr size_t kSmallStep = alignof(std::max_align_t) < 8 ? alignof(std::max_align_t) : 8;
inline constexpr int kSmallPerSize = 256;
extern thread_local constinit SmallBlocks smallBlocks[kLargestSmall / kSmallStep + 1];
// Set once the thread's kept blocks are gone: a collection let go later in
// the thread's (or the program's) end gives its blocks back to the heap.
extern thread_local constinit bool blocksGone;
// Set when the thread's first small block is kept (and the lists' end armed).
extern thread_local constinit bool smallKept;

inline bool isSmallBlock(size_t bytes) {
    return bytes <= kLargestSmall && bytes >= sizeof(void*) && bytes % kSmallStep == 0;
}

inline void* takeBlock(size_t bytes) {
    if (!isSmallBlock(bytes)) return takeLargeBlock(bytes);
    SmallBlocks& list = smallBlocks[bytes / kSmallStep];
    void* b = list.head;
    if (!b || blocksGone) return nullptr;
    ASAN_UNPOISON_MEMORY_REGION(b, bytes);
    list.head = *static_cast<void**>(b);
    --list.count;
    return b;
}

inline bool keepBlock(void* block, size_t bytes) {
    if (!isSmallBlock(bytes)) return keepLargeBlock(block, bytes);
    if (!smallKept || blocksGone) return keepFirstSmallBlock(block, bytes);
    SmallBlocks& list = smallBlocks[bytes / kSmallStep];
    if (list.count == kSmallPerSize) return false;
    *static_cast<void**>(block) = list.head;
    ASAN_POISON_MEMORY_REGION(block, bytes);
    list.head = block;
    ++list.count;
    return true;
}

template <typename T>
struct Recycled {
    using value_type = T;
    Recycled() = default;
    template <typename U>
    Recycled(const Recycled<U>&) {}
    T* allocate(size_t n) {
        if (void* block = takeBlock(n * sizeof(T))) return static_cast<T*>(block);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* block, size_t n) {
        if (!keepBlock(block, n * sizeof(T))) std::allocator<T>().deallocate(block, n);
    }
    friend bool operator==(const Recycled&, const Recycled&) { return true; }
};

}  // namespace detail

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

// Two texts written with the same units, letter case included: a key looked
// up as it was written, found without folding.
inline bool sameUnits(const QString& a, const QString& b) {
    return a.size() == b.size() &&
           (a.constData() == b.constData() ||
            std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
}

// VB's Collection: ordered, 1-based, each item optionally under a text key
// compared without regard to case (also of ñ/Ñ and accented letters: "Camión"
// and "CAMIÓN" are one key; "camion" is another). A failed call changes
// nothing: a duplicate key raises vb::Error 457, a missing key error 5, a
// position out of range error 9. Copying a Collection copies its items
// (nested collections stay shared, as their pointers are copied).
class Collection {
    // Texts and collections, the items nearly every collection holds, are
    // copied into and dropped from their holders right here: the holder's own
    // copy and drop are calls into Qt that go through its type table for
    // every item, which for a record's pairs cost more than the rest.
    struct Held {
        static bool isCollection(const QtPrivate::QMetaTypeInterface* type) {
            return type == QMetaType::fromType<CollectionPtr>().iface();
        }
        // A text's type has the same number in every library, whichever
        // library's copy of its description the holder points to.
        static bool isText(const QtPrivate::QMetaTypeInterface* type) {
            return type && type->typeId.loadRelaxed() == QMetaType::QString;
        }
        // A holder of a value of type T, made in the holder's own room. Only
        // the word of the holder's type and flags is written after: a holder
        // assigned whole goes through a copy on the stack, read back in wider
        // pieces than it was written, which stalls the processor each time.
        template <typename T, typename V>
        static QVariant made(V&& value, bool isNull = false) {
            static_assert(QVariant::Private::CanUseInternalSpace<T>);
            QVariant v;
            QVariant::Private& d = v.data_ptr();
            new (&d.data.data) T(std::forward<V>(value));
            d.is_null = isNull;
            d.packedType = quintptr(QMetaType::fromType<T>().iface()) >> 2;
            return v;
        }
        static QVariant copied(const QVariant& from) {
            const QVariant::Private& d = from.data_ptr();
            if (!d.is_shared) {
                const QtPrivate::QMetaTypeInterface* type = d.typeInterface();
                if (isCollection(type)) return made<CollectionPtr>(d.get<CollectionPtr>(), d.is_null);
                if (isText(type)) return made<QString>(d.get<QString>(), d.is_null);
            }
            return from;
        }
        // A text held by no one else is freed without the locked count down
        // that a shared one needs: no other holder can copy it meanwhile.
        static void dropText(QString& text) noexcept {
            QTypedArrayData<char16_t>* block = text.data_ptr().d_ptr();
            if (block && block->ref_.loadRelaxed() == 1) QTypedArrayData<char16_t>::deallocate(block);
            else std::destroy_at(&text);
        }
        // Ends a holder's life: a text or a collection is dropped here, the
        // rest by the holder's own drop.
        static void destroy(QVariant& item) noexcept {
            QVariant::Private& d = item.data_ptr();
            if (!d.is_shared) {
                const QtPrivate::QMetaTypeInterface* type = d.typeInterface();
                if (isCollection(type)) return std::destroy_at(reinterpret_cast<CollectionPtr*>(&d.data.data));
                if (isText(type)) return dropText(*reinterpret_cast<QString*>(&d.data.data));
            }
            std::destroy_at(&item);
        }
    };

    struct Entry {
        union {
            QVariant item;  // its life ends in Held::destroy
        };
        QString key;
        QString folded;    // the key case-folded, kept only when the key is not plain ASCII
        quint32 hash = 0;  // of the folded key, when there is a key

        template <typename Item>
        Entry(Item&& item_, const QString& key_, QString&& folded_, quint32 hash_)
            : item(std::forward<Item>(item_)), key(key_), folded(std::move(folded_)), hash(hash_) {}
        Entry(const Entry& o) : item(Held::copied(o.item)), key(o.key), folded(o.folded), hash(o.hash) {}
        Entry(Entry&& o) noexcept
            : item(std::move(o.item)), key(std::move(o.key)), folded(std::move(o.folded)), hash(o.hash) {}
        Entry& operator=(const Entry& o) {
            if (this != &o) *this = Entry(o);
            return *this;
        }
        Entry& operator=(Entry&& o) noexcept {
            item = std::move(o.item);
            key = std::move(o.key);
            folded = std::move(o.folded);
            hash = o.hash;
            return *this;
        }
        ~Entry() { Held::destroy(item); }
    };
    using Entries = std::vector<Entry, detail::Recycled<Entry>>;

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
    static CollectionPtr create() { return std::allocate_shared<Collection>(detail::Recycled<Collection>()); }
    static CollectionPtr create(const Collection& from) {
        return std::allocate_shared<Collection>(detail::Recycled<Collection>(), from);
    }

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
    // QVariant without a copy.
    template <typename T>
    static QVariant movedIn(T&& value) {
        return Held::made<std::decay_t<T>>(std::forward<T>(value));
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
    std::vector<quint64, detail::Recycled<quint64>> m_table;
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
