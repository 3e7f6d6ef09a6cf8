// list_store.cpp: host lists, their name index, and the store of all lists.
#include "lists/list_store.h"

#include "lists/list_name.h"

#include <algorithm>
#include <limits>
#include <new>

namespace duv {

ItemValue ItemValue::of_number(double value)
{
    ItemValue v;
    v.number = value;
    return v;
}

ItemValue ItemValue::of_text(std::string_view value)
{
    ItemValue v;
    v.kind = ItemKind::character;
    v.text = value;
    return v;
}

ItemValue ItemValue::of_list(host_list_id value)
{
    ItemValue v;
    v.kind = ItemKind::list;
    v.list = value;
    return v;
}

ItemValue ItemValue::of_pointer(void *value)
{
    ItemValue v;
    v.kind = ItemKind::pointer;
    v.pointer = value;
    return v;
}

ItemValue ItemValue::of_reference(void *value)
{
    ItemValue v;
    v.kind = ItemKind::reference;
    v.pointer = value;
    return v;
}

const ItemAttributes &ListItem::attributes() const
{
    static const ItemAttributes none;
    return extra ? *extra : none;
}

int32_t check_value(const ItemValue &value)
{
    if (value.kind == ItemKind::character && value.text.size() > kMaxTextLength) return HOST_E_RANGE;
    if (value.kind == ItemKind::list && value.list < 0) return HOST_E_RANGE;
    return HOST_OK;
}

}  // namespace duv

// ---- host_list ----------------------------------------------------------------

using duv::ItemValue;
using duv::ListItem;

size_t host_list::find(std::string_view name) const
{
    duv::FoldedName key(name);
    if (!key.valid() || key.view().empty()) return npos;
    if (items_.size() <= kScanMost) return scan(key.view());
    const std::string_view folded = key.view();
    return index().find(duv::folded_fingerprint(folded), fingerprints_.data(),
                        [&](size_t i) { return duv::same_as_folded(items_[i].name, folded); });
}

const ListItem *host_list::find_item(std::string_view name) const
{
    size_t index = find(name);
    return index == npos ? nullptr : &items_[index];
}

size_t host_list::scan(std::string_view folded) const
{
    return scan_for(duv::folded_fingerprint(folded),
                    [folded](const ListItem &item) { return duv::same_as_folded(item.name, folded); });
}

template <class Same>
size_t host_list::scan_for(uint32_t wanted, Same &&same) const
{
    if (!(name_bits_ & (uint64_t{1} << (wanted & 63)))) return npos;
    const uint32_t *fingerprint = fingerprints_.data();
    const size_t n = fingerprints_.size();
    // Readers mostly ask for items in the order they were stored: with no
    // name twice, the scan starts after the item found last and the one
    // match it finds is the first of its name.
    const size_t start = repeated_names_ || scan_hint_ >= n ? 0 : scan_hint_;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = start + k < n ? start + k : start + k - n;
        if (fingerprint[i] == wanted && same(items_[i])) {
            scan_hint_ = i + 1;
            return i;
        }
    }
    return npos;
}

// find() for a name whose fingerprint is known: a short list is scanned
// without folding the name first.
size_t host_list::find_fingerprinted(std::string_view name, uint32_t fingerprint) const
{
    if (!fingerprint) return npos;
    if (items_.size() > kScanMost) return find(name);
    return scan_for(fingerprint, [name](const ListItem &item) { return duv::same_name(item.name, name); });
}

bool host_list::name_taken(uint32_t fingerprint, std::string_view name, size_t except) const
{
    if (!fingerprint || !(name_bits_ & (uint64_t{1} << (fingerprint & 63)))) return false;
    // Long lists are looked up through their index, which keeps the first of
    // each name itself: there a repeat is only assumed (should the list
    // shrink to be scanned again, scans then start from its first item).
    if (items_.size() >= kScanMost) return true;
    for (size_t i = 0; i < fingerprints_.size(); ++i)
        if (i != except && fingerprints_[i] == fingerprint && duv::same_name(items_[i].name, name)) return true;
    return false;
}

size_t host_list::distinct_names() const
{
    return items_.size() <= kScanMost ? distinct_by_scan() : index().size();
}

size_t host_list::distinct_by_scan() const
{
    if (!repeated_names_)
        return static_cast<size_t>(std::count_if(fingerprints_.begin(), fingerprints_.end(),
                                                  [](uint32_t f) { return f != 0; }));
    size_t distinct = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (fingerprints_[i] == 0) continue;
        bool earlier = false;
        for (size_t j = 0; j < i && !earlier; ++j)
            earlier = fingerprints_[j] == fingerprints_[i] && duv::same_name(items_[j].name, items_[i].name);
        distinct += !earlier;
    }
    return distinct;
}

const duv::NameIndex &host_list::index() const
{
    if (index_valid_) return index_;
    index_.clear();
    index_.reserve(items_.size(), fingerprints_.data());
    for (size_t i = 0; i < items_.size(); ++i) file_name(i);
    index_valid_ = true;
    return index_;
}

// Files the item at `index` in the name index unless it has no name or an
// earlier item has its name. Throws std::bad_alloc.
void host_list::file_name(size_t index) const
{
    if (fingerprints_[index] == 0) return;
    index_.add(index, fingerprints_.data(),
               [&](size_t earlier) { return duv::same_name(items_[earlier].name, items_[index].name); });
}

// Grows by doubling, as the items do: reserving one more each time would copy
// the whole array for every item added.
void host_list::room_for_fingerprint()
{
    // A list's first item brings room for as many as the list made before
    // it holds (lists made one after another are mostly alike: one per
    // stored object), and for a few at least: growing one at a time from
    // nothing would move the items again and again.
    if (items_.capacity() == 0) {
        const size_t room = std::max<size_t>(8, store_.recent_size());
        items_.reserve(room);
        fingerprints_.reserve(room);
    }
    if (fingerprints_.size() < fingerprints_.capacity()) return;
    fingerprints_.reserve(std::max<size_t>(16, fingerprints_.capacity() * 2));
}

ListItem host_list::make_item(std::string_view name, ItemValue &&value)
{
    ListItem item;
    item.name = duv::stored_name(name);
    item.value = std::move(value);
    return item;
}

void host_list::first_changed() { first_identity_ = items_.empty() ? 0 : store_.next_serial(); }

// Keeps a valid index valid after an append. The item is stored already, so
// running out of storage here only costs a rebuild at the next lookup.
void host_list::index_appended()
{
    if (!index_valid_) return;
    try {
        file_name(items_.size() - 1);
    } catch (const std::bad_alloc &) {
        drop_index();
    }
}

int32_t host_list::set(std::string_view name, ItemValue value)
{
    if (!duv::name_fits(name)) return HOST_E_RANGE;
    if (int32_t rc = duv::check_value(value)) return rc;
    const std::string_view stored = duv::stored_name(name);
    const uint32_t fingerprint = duv::name_fingerprint(stored);
    size_t existing = find_fingerprinted(name, fingerprint);
    store_.charge_storage();
    if (existing != npos) {
        items_[existing].value = std::move(value);
        return HOST_OK;
    }
    // Not in the list: the new item repeats no name. It is made where it
    // lies: every string moved into place costs a copy.
    emplace_item(stored, fingerprint, false) = std::move(value);
    return HOST_OK;
}

int32_t host_list::append(std::string &&name, ItemValue &&value)
{
    if (!duv::name_fits(name)) return HOST_E_RANGE;
    name.resize(duv::stored_name(name).size());
    const uint32_t fingerprint = duv::name_fingerprint(name);
    return append_stored(std::move(name), fingerprint, std::move(value));
}

int32_t host_list::append_stored(std::string &&name, uint32_t fingerprint, ItemValue &&value)
{
    if (int32_t rc = duv::check_value(value)) return rc;
    store_.charge_storage();
    add_item(std::move(name), fingerprint, std::move(value), name_taken(fingerprint, name, npos));
    return HOST_OK;
}

ItemValue &host_list::append_in_place(std::string_view name, uint32_t fingerprint, bool held)
{
    store_.charge_storage();
    return emplace_item(name, fingerprint, held);
}

// Appends an item of that stored name holding the number 0, checked and
// charged for already. Throws std::bad_alloc before anything changes.
ItemValue &host_list::emplace_item(std::string_view name, uint32_t fingerprint, bool repeated)
{
    room_for_fingerprint();
    ListItem &item = items_.emplace_back();
    try {
        item.name.assign(name.data(), name.size());
    } catch (const std::bad_alloc &) {
        items_.pop_back();
        throw;
    }
    note_appended(fingerprint, repeated);
    return item.value;
}

// Appends an item already checked and charged for. Throws std::bad_alloc
// before anything changes.
void host_list::add_item(std::string &&name, uint32_t fingerprint, ItemValue &&value, bool repeated)
{
    room_for_fingerprint();
    items_.emplace_back(std::move(name), std::move(value), nullptr);
    note_appended(fingerprint, repeated);
}

// The bookkeeping of an item just appended (room for its fingerprint was
// made before): nothing here throws, since the item is in already.
void host_list::note_appended(uint32_t fingerprint, bool repeated)
{
    fingerprints_.push_back(fingerprint);
    note_fingerprint(fingerprint);
    repeated_names_ = repeated_names_ || repeated;
    if (items_.size() == 1) first_changed();
    index_appended();
}

int32_t host_list::insert(size_t index, std::string_view name, ItemValue value)
{
    if (index > items_.size() || !duv::name_fits(name)) return HOST_E_RANGE;
    if (index == items_.size()) return append(std::string(duv::stored_name(name)), std::move(value));
    if (int32_t rc = duv::check_value(value)) return rc;
    store_.charge_storage();
    room_for_fingerprint();
    const uint32_t fingerprint = duv::name_fingerprint(duv::stored_name(name));
    const bool repeated = name_taken(fingerprint, name, npos);
    items_.insert(items_.begin() + static_cast<ptrdiff_t>(index), make_item(name, std::move(value)));
    fingerprints_.insert(fingerprints_.begin() + static_cast<ptrdiff_t>(index), fingerprint);
    note_fingerprint(fingerprint);
    repeated_names_ = repeated_names_ || repeated;
    if (index == 0) first_changed();
    if (index + 1 == items_.size())
        index_appended();
    else
        drop_index();
    return HOST_OK;
}

int32_t host_list::replace(size_t index, std::string_view name, ItemValue value)
{
    if (index >= items_.size() || !duv::name_fits(name)) return HOST_E_RANGE;
    if (int32_t rc = duv::check_value(value)) return rc;
    store_.charge_storage();
    ListItem item = make_item(name, std::move(value));
    bool renamed = !duv::same_name(items_[index].name, item.name);
    const uint32_t fingerprint = duv::name_fingerprint(item.name);
    const bool repeated = renamed && name_taken(fingerprint, item.name, index);
    items_[index] = std::move(item);
    fingerprints_[index] = fingerprint;
    if (index == 0) first_changed();
    note_fingerprint(fingerprint);
    repeated_names_ = repeated_names_ || repeated;
    if (renamed) drop_index();
    return HOST_OK;
}

int32_t host_list::set_attributes(size_t index, int32_t a, int32_t b, std::string_view text)
{
    if (index >= items_.size() || text.size() > duv::kMaxTextLength) return HOST_E_RANGE;
    store_.charge_storage();
    items_[index].extra.set(duv::ItemAttributes{a, b, std::string(text)});
    return HOST_OK;
}

int32_t host_list::set_own_attributes(int32_t a, int32_t b, std::string_view text)
{
    if (text.size() > duv::kMaxTextLength) return HOST_E_RANGE;
    store_.charge_storage();
    duv::ItemAttributes attributes{a, b, std::string(text)};
    attributes_ = std::move(attributes);
    return HOST_OK;
}

void host_list::erase(size_t index)
{
    if (index >= items_.size()) return;
    bool last = index + 1 == items_.size();
    if (last && index_valid_ && fingerprints_[index] != 0) {
        // The index holds the first item of each name: the entry goes only
        // when that first item is the one going away (then no other item
        // has its name).
        index_.remove(index, fingerprints_.data());
    } else if (!last) {
        drop_index();
    }
    items_.erase(items_.begin() + static_cast<ptrdiff_t>(index));
    fingerprints_.erase(fingerprints_.begin() + static_cast<ptrdiff_t>(index));
    if (index == 0) first_changed();
}

void host_list::clear()
{
    items_.clear();
    fingerprints_.clear();
    name_bits_ = 0;
    repeated_names_ = false;
    first_identity_ = 0;
    drop_index();
}

void host_list::copy_items_from(const host_list &source)
{
    if (&source == this) return;
    store_.charge_storage();
    std::vector<ListItem> copies(source.items_);
    std::vector<uint32_t> fingerprints(source.fingerprints_);
    items_.swap(copies);
    fingerprints_.swap(fingerprints);
    name_bits_ = source.name_bits_;
    repeated_names_ = source.repeated_names_;
    first_changed();
    drop_index();
}

// ---- ListStore ------------------------------------------------------------------

namespace duv {

static_assert(sizeof(host_list) >= 128, "the live set is told lists are at least 128 bytes apart");

ListStore::~ListStore() { reset(); }

host_list_id ListStore::create()
{
    if (last_id_ == std::numeric_limits<host_list_id>::max()) return 0;
    charge_storage();
    if (const host_list *previous = get(last_id_)) recent_size_ = std::min(previous->size(), kMostRecentSize);
    host_list_id id = last_id_ + 1;
    auto list = std::make_unique<host_list>(*this, id);
    live_.insert(list.get());
    try {
        lists_.insert(id, list.get());
    } catch (...) {
        live_.erase(list.get());
        throw;
    }
    list.release();  // the table owns it now
    last_id_ = id;
    return id;
}

bool ListStore::destroy(host_list_id id)
{
    host_list *list = lists_.erase(id);
    if (!list) return false;
    last_alive_ = nullptr;
    live_.erase(list);
    delete list;
    return true;
}

host_list *ListStore::get(host_list_id id) const { return lists_.get(id); }

std::vector<host_list_id> ListStore::ids() const
{
    std::vector<host_list_id> result;
    result.reserve(lists_.size());
    lists_.for_each([&](host_list_id id, const host_list *) { result.push_back(id); });
    std::sort(result.begin(), result.end());
    return result;
}

void ListStore::reset()
{
    last_alive_ = nullptr;
    live_.clear();
    lists_.for_each([](host_list_id, host_list *list) { delete list; });
    lists_.clear();
}

void ListStore::refuse_storage(long nth, bool and_after)
{
    refuse_countdown_ = nth > 0 ? nth : 0;
    refuse_after_ = and_after;
    refusing_ = false;
}

void ListStore::charge_storage()
{
    if (refusing_) throw std::bad_alloc();
    if (refuse_countdown_ == 0) return;
    if (--refuse_countdown_ > 0) return;
    refusing_ = refuse_after_;
    throw std::bad_alloc();
}

bool ListStore::alive_looked_up(const host_list *list) const
{
    if (!live_.contains(list)) return false;
    last_alive_ = list;
    return true;
}

ListStore &lists()
{
    static ListStore store;
    return store;
}

}  // namespace duv
