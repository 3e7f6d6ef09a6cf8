// list_store.h: host lists (named items of numbers, texts, sub-lists and
// pointers) and the process-wide store that hands out their ids.
//
// Index
//   1. Items: kinds, values, attributes
//   2. host_list: one list and its name index
//   3. ListStore: ids, lifetime, fault injection
#pragma once

#include "host_types.h"
#include "core/id_table.h"
#include "core/pointer_set.h"
#include "lists/name_index.h"
#include "lists/short_text.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace duv {

class ListStore;

// ---- 1. Items ---------------------------------------------------------------

// What an item holds; the values are the HOST_T_ codes host_list_item_info reports.
enum class ItemKind : int32_t {
    character = HOST_T_CHAR,
    numeric = HOST_T_NUM,
    list = HOST_T_LIST,
    pointer = HOST_T_PTR,
    reference = HOST_T_REF,
};

// Longest character item: texts carry a 16-bit length in the host.
inline constexpr size_t kMaxTextLength = 0xFFFF;

// An item's value. Only the field of its kind is meaningful: the number,
// list id and pointer share their storage (items are stored by the million).
struct ItemValue {
    ItemKind kind = ItemKind::numeric;
    union {
        double number = 0;    // numeric
        host_list_id list;    // sub-list: an id (0 or a deleted list's id are kept as given)
        void *pointer;        // pointer or reference: not owned
    };
    ShortText text;           // character: bytes, at most kMaxTextLength

    static ItemValue of_number(double value);
    static ItemValue of_text(std::string_view value);
    static ItemValue of_list(host_list_id value);
    static ItemValue of_pointer(void *value);
    static ItemValue of_reference(void *value);
};

// Two numbers and a text the host keeps beside an item (or a list) for the
// caller; host_list_set_attr sets them, nothing in the host reads them.
struct ItemAttributes {
    int32_t a = 0;
    int32_t b = 0;
    std::string text;  // at most kMaxTextLength bytes
};

// An item's attributes, kept out of line: they are seldom set, and items are
// stored, copied and walked by the million. Copied with the item.
class AttributesBox {
public:
    AttributesBox() = default;
    AttributesBox(std::nullptr_t) {}  // NOLINT: an item made without attributes
    AttributesBox(const AttributesBox &other)
        : held_(other.held_ ? std::make_unique<const ItemAttributes>(*other.held_) : nullptr)
    {
    }
    AttributesBox(AttributesBox &&) noexcept = default;
    AttributesBox &operator=(const AttributesBox &other)
    {
        AttributesBox copy(other);
        held_.swap(copy.held_);
        return *this;
    }
    AttributesBox &operator=(AttributesBox &&) noexcept = default;
    ~AttributesBox() = default;

    explicit operator bool() const { return held_ != nullptr; }
    const ItemAttributes &operator*() const { return *held_; }
    // Replaces the attributes; throws std::bad_alloc leaving them as they were.
    void set(ItemAttributes attributes) { held_ = std::make_unique<const ItemAttributes>(std::move(attributes)); }

private:
    std::unique_ptr<const ItemAttributes> held_;
};

struct ListItem {
    ShortText name;            // as given (at most kMaxNameLength significant bytes); empty: unnamed
    ItemValue value;
    AttributesBox extra;

    // The attributes set on the item; zeros and no text when none were.
    const ItemAttributes &attributes() const;
};
static_assert(sizeof(ListItem) <= 56, "items are stored by the million: every byte counts");

}  // namespace duv

// ---- 2. host_list -----------------------------------------------------------

// A list (the record behind the C header's opaque host_list). Positions in this
// C++ interface are 0-based indexes; the operations translate their 1-based
// positions. Methods that take a name or a value check them (HOST_E_RANGE for
// a name over kMaxNameLength significant characters, a text over
// kMaxTextLength bytes or a negative list id) and throw std::bad_alloc when
// storage is refused; a throwing call leaves the list as it was.
struct host_list {
public:
    host_list(duv::ListStore &store, host_list_id id) : store_(store), id_(id) {}
    host_list(const host_list &) = delete;
    host_list &operator=(const host_list &) = delete;

    host_list_id id() const { return id_; }
    uint32_t flags = 0;                 // flag word: set by host code, reported by host_list_info
    // The list's own attributes (host_list_set_attr at HOST_POS_END).
    const duv::ItemAttributes &attributes() const { return attributes_; }

    // Who the first item is: a number unique for the life of the process,
    // kept while the first item stays (its value may change) and new when
    // another item comes first; 0 for an empty list.
    uint64_t first_identity() const { return first_identity_; }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    std::span<const duv::ListItem> items() const { return items_; }
    const duv::ListItem &at(size_t index) const { return items_.at(index); }

    // Index of the first item of that name, or npos (also for no name). These
    // two may throw std::bad_alloc: they rebuild the name index when needed.
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t find(std::string_view name) const;
    const duv::ListItem *find_item(std::string_view name) const;
    // Number of distinct names among the items (for telling whether names repeat).
    size_t distinct_names() const;

    // Room for `count` items in all, so that adding them moves nothing.
    // Throws std::bad_alloc.
    void reserve(size_t count)
    {
        items_.reserve(count);
        fingerprints_.reserve(count);
    }

    // Replace the value of the first item of that name, keeping its position,
    // name and attributes; or append a new item. No name: appends.
    int32_t set(std::string_view name, duv::ItemValue value);
    // Insert a new item before `index` (index == size() appends).
    int32_t insert(size_t index, std::string_view name, duv::ItemValue value);
    // Append a new item, taking the name's storage (readers that decode
    // each name into a string of its own).
    int32_t append(std::string &&name, duv::ItemValue &&value);
    // The same for a name already cut to its stored form, with its
    // name_fingerprint() (readers that decode a recurring name once).
    int32_t append_stored(std::string &&stored, uint32_t fingerprint, duv::ItemValue &&value);
    // A new item of that stored name (and its fingerprint) holding the number
    // 0, for a reader to put its value into where it lies. The reader sees
    // to it that the value passes check_value(); nothing else may change the
    // list while it does. Throws std::bad_alloc, leaving the list as it was.
    // `held`: whether an item of that name is in the list already
    // (holds_name(), or the answer for another list the reader gave the same
    // names in the same order). A wrong `held` makes lookups by that name
    // find a later item of it.
    duv::ItemValue &append_in_place(std::string_view stored, uint32_t fingerprint, bool held);
    // Whether an item of that stored name (and its name_fingerprint()) is in
    // the list; a long list may answer true when none is.
    bool holds_name(std::string_view stored, uint32_t fingerprint) const
    {
        return name_taken(fingerprint, stored, npos);
    }
    // Put a new item (no attributes) in place of the one at `index`.
    int32_t replace(size_t index, std::string_view name, duv::ItemValue value);
    int32_t set_attributes(size_t index, int32_t a, int32_t b, std::string_view text);
    int32_t set_own_attributes(int32_t a, int32_t b, std::string_view text);
    void erase(size_t index);
    void clear();
    // Replace every item by a copy of the source's (a new first item). A sub-list
    // item copies the id, not the list: both lists then refer to the same
    // sub-list. Flags and the list's own attributes stay.
    void copy_items_from(const host_list &source);

private:
    // Lists up to this long are searched by scanning their name fingerprints;
    // longer ones keep a hash index. Most lists are short (one per stored
    // object, a few dozen items): building an index for each would cost more
    // than every lookup it saves.
    static constexpr size_t kScanMost = 64;

    duv::ListItem make_item(std::string_view name, duv::ItemValue &&value);
    void index_appended();
    void drop_index() { index_valid_ = false; index_.clear(); }
    const duv::NameIndex &index() const;
    void file_name(size_t index) const;
    size_t scan(std::string_view folded) const;
    template <class Same>
    size_t scan_for(uint32_t wanted, Same &&same) const;
    size_t find_fingerprinted(std::string_view name, uint32_t fingerprint) const;
    void add_item(std::string &&name, uint32_t fingerprint, duv::ItemValue &&value, bool repeated);
    duv::ItemValue &emplace_item(std::string_view stored, uint32_t fingerprint, bool repeated);
    void note_appended(uint32_t fingerprint, bool repeated);
    void room_for_fingerprint();
    bool name_taken(uint32_t fingerprint, std::string_view name, size_t except) const;
    void note_fingerprint(uint32_t fingerprint) { name_bits_ |= uint64_t{1} << (fingerprint & 63); }
    // Another item now comes first (or none does).
    void first_changed();
    size_t distinct_by_scan() const;

    duv::ListStore &store_;
    host_list_id id_;
    std::vector<duv::ListItem> items_;
    // One per item, in item order: a hash of the folded name (0 for no name),
    // so that a scan compares names only where the fingerprints agree.
    std::vector<uint32_t> fingerprints_;
    // Bit (fingerprint % 64) of every name the list has held since it was
    // last emptied: a name whose bit is clear is not in the list, found
    // without a scan (most lookups by readers ask for keys that are absent).
    uint64_t name_bits_ = 0;
    // Two items have had the same name since the list was last emptied (it
    // may have stopped being so): lookups must then scan from the first item.
    bool repeated_names_ = false;
    mutable size_t scan_hint_ = 0;   // where the next scan starts: after the last item found
    duv::ItemAttributes attributes_;
    // The first item of each name, for lists longer than kScanMost. Built at
    // the first lookup, kept up to date on appends; dropped by inserts,
    // deletions and renames and rebuilt at the next lookup, so reading long
    // lists by name stays cheap.
    mutable duv::NameIndex index_;
    mutable bool index_valid_ = false;
    uint64_t first_identity_ = 0;
};

namespace duv {

// Checks an item value before it is stored: HOST_OK or HOST_E_RANGE.
int32_t check_value(const ItemValue &value);

// ---- 3. ListStore -----------------------------------------------------------

// Owns every list of the process. Ids are handed out increasing and never
// reused while the process lives, so a stale id never resolves to a newer
// list. Not thread-safe: the host runs modules on one thread.
class ListStore {
public:
    ListStore() = default;
    ~ListStore();
    ListStore(const ListStore &) = delete;
    ListStore &operator=(const ListStore &) = delete;

    // A new empty list; 0 when ids are exhausted. Throws std::bad_alloc.
    host_list_id create();
    // Deletes the list; false when the id names no live list. Lists its items
    // refer to are not deleted: they have ids of their own.
    bool destroy(host_list_id id);
    // The live list of that id, or null.
    host_list *get(host_list_id id) const;
    // True when `list` points at a live list (guards against stale pointers).
    // Readers ask many questions of one list in a row: the list last found
    // alive is remembered until a list is deleted.
    bool alive(const host_list *list) const
    {
        if (list == last_alive_ && list) return true;
        return alive_looked_up(list);
    }
    size_t size() const { return lists_.size(); }
    // Ids of the live lists, increasing.
    std::vector<host_list_id> ids() const;
    // Deletes every list (tests). Ids keep increasing.
    void reset();

    // Fault injection: the nth storage request from now is refused (1: the
    // next); with `and_after`, every request from it on. 0 turns it off.
    void refuse_storage(long nth, bool and_after = false);
    // Called before every change that needs storage; throws std::bad_alloc
    // when fault injection says so.
    void charge_storage();
    uint64_t next_serial() { return ++last_serial_; }
    // Items of the list made before the newest one (at most a record's
    // worth): room a new list takes for its first items.
    size_t recent_size() const { return recent_size_; }

private:
    // The set lookup behind alive(), out of line so that the check of the
    // list last found stays small enough to inline into every operation.
    bool alive_looked_up(const host_list *list) const;

    IdTable<host_list> lists_;  // owns its lists
    // Lists are made, looked up and deleted by the hundred thousand, mostly
    // in the order they were made: their slots follow their addresses.
    BasicPointerSet<7> live_;
    mutable const host_list *last_alive_ = nullptr;
    host_list_id last_id_ = 0;
    static constexpr size_t kMostRecentSize = 64;
    size_t recent_size_ = 0;
    uint64_t last_serial_ = 0;
    long refuse_countdown_ = 0;  // requests left before the refused one; 0: off
    bool refuse_after_ = false;
    bool refusing_ = false;
};

// The process-wide store.
ListStore &lists();

}  // namespace duv
