// list_ops.cpp: table 2: the list operations modules call through the host table.
#include "lists/list_ops.h"

#include "lists/list_name.h"
#include "lists/list_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <type_traits>

// Every operation must keep the signature of its line in host_ops.def. All
// lines are declared here once more: a definition that differed would become
// an overload, and decltype of an overload set does not compile.
namespace duv::ops {
// The first expansion turns each line of the table into a plain declaration, so the definitions
// further down meet a declaration of the same name.
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) R NAME PARAMS;
#include "host_ops.def"
#undef HOST_OP
}  // namespace duv::ops
// The second expansion compares each declared type with the table. Should a definition's
// parameters change, change its line in host_ops.def as well.
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) \
    static_assert(std::is_same_v<decltype(duv::ops::NAME), R PARAMS>, #NAME " differs from host_ops.def");
#include "host_ops.def"
#undef HOST_OP

namespace duv {
namespace {

// Runs an operation body; refused storage becomes HOST_E_NOMEM. Bodies change
// nothing before their last step can fail, so a refusal leaves the list as it was.
template <class Body>
int32_t guarded(Body &&body)
{
    // Only std::bad_alloc is turned into a code; any other exception passes through to the caller.
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return HOST_E_NOMEM;
    }
}

// The process's lists, found once: every operation checks its list against
// them, and a call to find them for each check cost more than the check.
ListStore &store()
{
    // The reference is bound on the first call, and the store behind it lasts as long as the
    // process, so it never needs to be looked up again.
    static ListStore &process_lists = lists();
    return process_lists;
}

// Operations ask this before they touch the list, because a pointer to a deleted list must not be
// dereferenced. That is also why HOST_E_BADLIST wins over most other failures.
bool live(const host_list *list) { return store().alive(list); }

// Copies a name or a text out to a caller's buffer, exactly n bytes. Readers
// fetch every item's name (one checking the layout of a stored record asks
// for some twenty a record), and for such short ones the call to memcpy cost
// more than the copy.
void copy_out(char *to, const char *from, size_t n)
{
    if (n > 16) {
        // From here down the branches cover every length: over 16, 8 to 16, 4 to 7, and 0 to 3.
        std::memcpy(to, from, n);
    } else if (n >= 8) {  // two words, overlapping in the middle
        // For n = 11 the head covers bytes 0 to 7 and the tail bytes 3 to 10. Bytes 3 to 7 are
        // written twice with the same values, which spares a loop for the remainder.
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        // The same scheme with four-byte words: for n = 5 the head is bytes 0 to 3 and the tail
        // bytes 1 to 4.
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else {
        // With n = 0 neither pointer is touched, so readers may pass a null buffer together with a
        // capacity of 0.
        for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

// Unlike names, texts have no NUL-ended form: the length is required and NULs inside the text
// count as content. The view borrows the caller's bytes, so an item must be built from it before
// the operation returns.
int32_t text_argument(const char *text, int32_t length, std::string_view &out)
{
    // The sign is tested first, since a negative length cast to size_t would become a huge number.
    if (length < 0 || static_cast<size_t>(length) > kMaxTextLength) return HOST_E_RANGE;
    if (!text) {
        if (length > 0) return HOST_E_RANGE;
        // A null text of length 0 is the empty text, not an error.
        out = {};
        return HOST_OK;
    }
    out = std::string_view(text, static_cast<size_t>(length));
    return HOST_OK;
}

// The item a reader names, or a failure code.
int32_t named_item(host_list *list, const char *name, int32_t length, const ListItem *&item)
{
    // A dead list is reported before a bad name, and a bad name before a missing item.
    if (!live(list)) return HOST_E_BADLIST;
    std::string_view key;
    if (int32_t rc = name_argument(name, length, key)) return rc;
    // Finds the first item of the name. An empty or all-blank key matches nothing, so it ends as
    // HOST_E_NOITEM even when the list holds unnamed items.
    const ListItem *found = list->find_item(key);
    if (!found) return HOST_E_NOITEM;
    // Points into the list's own storage, so it must be used before the list is changed.
    item = found;
    return HOST_OK;
}

// 0-based index of an existing item: 1..count, or HOST_POS_END for the last.
int32_t existing_index(const host_list *list, int32_t position, size_t &index)
{
    size_t count = list->size();
    // An empty list has no last item, so HOST_POS_END then falls through to the range check and
    // fails there.
    if (position == HOST_POS_END && count > 0) {
        index = count - 1;
        return HOST_OK;
    }
    // The first test must come before the cast, which would turn a negative position into a large
    // unsigned one.
    if (position < 1 || static_cast<size_t>(position) > count) return HOST_E_RANGE;
    index = static_cast<size_t>(position) - 1;
    return HOST_OK;
}

// The counterpart of named_item for positions. It allocates nothing, so the readers built on it
// run without guarded().
int32_t positioned_item(host_list *list, int32_t position, const ListItem *&item)
{
    if (!live(list)) return HOST_E_BADLIST;
    size_t index = 0;
    if (int32_t rc = existing_index(list, position, index)) return rc;
    item = &list->items()[index];  // in range: checked just above
    return HOST_OK;
}

// Index where a new item goes: 1..count+1, or HOST_POS_END to append.
int32_t insertion_index(const host_list *list, int32_t position, size_t &index)
{
    size_t count = list->size();
    if (position == HOST_POS_END) {
        index = count;
        return HOST_OK;
    }
    // One more position is allowed than for existing items: in a list of 3, position 4 gives index
    // 3, the same place as HOST_POS_END.
    if (position < 1 || static_cast<size_t>(position) > count + 1) return HOST_E_RANGE;
    index = static_cast<size_t>(position) - 1;
    return HOST_OK;
}

// ---- reading one item's value ----

int32_t read_number(const ListItem &item, double *out)
{
    if (!out) return HOST_E_RANGE;
    // Nothing is converted: a text that looks like a number is still HOST_E_TYPE.
    if (item.value.kind != ItemKind::numeric) return HOST_E_TYPE;
    *out = item.value.number;
    return HOST_OK;
}

// Copies as much as fits and reports the full size, so a caller can see that the text was cut: 10
// bytes read with capacity 4 copy 4 and set the length to 10. A null buffer with capacity 0 just
// asks for the size. No NUL is added.
int32_t read_text(const ListItem &item, char *buf, int32_t capacity, int32_t *length)
{
    if (!length || capacity < 0 || (!buf && capacity > 0)) return HOST_E_RANGE;
    if (item.value.kind != ItemKind::character) return HOST_E_TYPE;
    const std::string_view text = item.value.text;
    size_t copied = std::min(text.size(), static_cast<size_t>(capacity));
    copy_out(buf, text.data(), copied);
    *length = static_cast<int32_t>(text.size());
    return HOST_OK;
}

// Hands out the id as stored, without checking that a list of that id still exists.
int32_t read_list(const ListItem &item, host_list_id *out)
{
    if (!out) return HOST_E_RANGE;
    if (item.value.kind != ItemKind::list) return HOST_E_TYPE;
    *out = item.value.list;
    return HOST_OK;
}

int32_t read_pointer(const ListItem &item, void **out)
{
    if (!out) return HOST_E_RANGE;
    // Pointers and references share one field and are read alike; host_list_item_info tells the
    // two kinds apart.
    if (item.value.kind != ItemKind::pointer && item.value.kind != ItemKind::reference) return HOST_E_TYPE;
    *out = item.value.pointer;
    return HOST_OK;
}

// ---- writing ----

// Writers by name: the value is built inside the guard because building a
// text may itself need storage.
template <class MakeValue>
int32_t write_named(host_list *list, const char *name, int32_t length, MakeValue &&make_value)
{
    if (!live(list)) return HOST_E_BADLIST;
    std::string_view key;
    if (int32_t rc = name_argument(name, length, key)) return rc;
    // set() replaces the value of the first item of that name, or appends. A key without
    // significant characters matches no item, so each such write appends another unnamed one.
    return guarded([&] { return list->set(key, make_value()); });
}

// Callers check that the list is live and wrap the call in guarded(), since insert() may throw
// std::bad_alloc.
int32_t insert_at(host_list *list, int32_t position, std::string_view name, ItemValue value)
{
    size_t index = 0;
    if (int32_t rc = insertion_index(list, position, index)) return rc;
    return list->insert(index, name, std::move(value));
}

}  // namespace
}  // namespace duv

namespace duv::ops {

// ---- lists as a whole -------------------------------------------------------

host_list_id host_list_create(void)
{
    try {
        return lists().create();
    } catch (const std::bad_alloc &) {
        return 0;
    }
}

// Takes the id, not the pointer, so a second delete of the same list finds nothing and gives
// HOST_E_BADLIST. New ids count upwards, so a deleted id is not handed out again.
int32_t host_list_delete(host_list_id id)
{
    return lists().destroy(id) ? HOST_OK : HOST_E_BADLIST;
}

int32_t host_list_clear(host_list *list)
{
    if (!live(list)) return HOST_E_BADLIST;
    // Removes the items; the list keeps its id and its own attributes.
    list->clear();
    return HOST_OK;
}

int32_t host_list_copy(host_list *source, host_list *target)
{
    if (!live(source) || !live(target)) return HOST_E_BADLIST;
    return guarded([&] {
        // The items are copied aside and then swapped in, so running out of storage leaves the
        // target's old items in place. Copying a list onto itself changes nothing.
        target->copy_items_from(*source);
        return HOST_OK;
    });
}

host_list *host_list_from_id(host_list_id id)
{
    return lists().get(id);
}

host_list_id host_list_id_of(host_list *list)
{
    return live(list) ? list->id() : 0;
}

int32_t host_list_count(host_list *list)
{
    if (!live(list)) return HOST_E_BADLIST;
    // Capped so that a size beyond the int32_t range does not wrap in the cast.
    return static_cast<int32_t>(std::min<size_t>(list->size(), std::numeric_limits<int32_t>::max()));
}

// The first item's identity is 0 for an empty list and gets a new serial when another item comes
// first or the first is replaced by position. Setting a new value by name leaves it as it was.
int32_t host_list_info(host_list *list, uint32_t *flags, uint64_t *first_item)
{
    if (!live(list)) return HOST_E_BADLIST;
    if (!flags || !first_item) return HOST_E_RANGE;
    *flags = list->flags;
    *first_item = list->first_identity();
    return HOST_OK;
}

// ---- readers by name ----------------------------------------------------------

int32_t host_list_get_num(host_list *list, const char *name, int32_t name_length, double *out)
{
    // A reader needs the guard too: looking up a name in a longer list may build its name index,
    // which allocates.
    return guarded([&] {
        const ListItem *item = nullptr;
        if (int32_t rc = named_item(list, name, name_length, item)) return rc;
        return read_number(*item, out);
    });
}

int32_t host_list_get_char(host_list *list, const char *name, int32_t name_length, char *buf,
                           int32_t capacity, int32_t *length)
{
    return guarded([&] {
        const ListItem *item = nullptr;
        if (int32_t rc = named_item(list, name, name_length, item)) return rc;
        // Checks the caller's buffer only after the lookup, so a missing item is reported before a
        // bad buffer.
        return read_text(*item, buf, capacity, length);
    });
}

int32_t host_list_get_list(host_list *list, const char *name, int32_t name_length, host_list_id *out)
{
    return guarded([&] {
        const ListItem *item = nullptr;
        if (int32_t rc = named_item(list, name, name_length, item)) return rc;
        return read_list(*item, out);
    });
}

// A yes/no answer: every failure reads as "no", never as a non-zero code a
// caller testing for truth would take for "yes".
int32_t host_list_get_flag(host_list *list, const char *name, int32_t name_length)
{
    double value = 0;
    if (host_list_get_num(list, name, name_length, &value) != HOST_OK) return 0;
    // Only exactly 1 is "yes": 2 or 0.5 reads as "no", as does an item of another kind.
    return value == 1.0 ? 1 : 0;
}

int32_t host_list_get_ptr(host_list *list, const char *name, int32_t name_length, void **out)
{
    return guarded([&] {
        const ListItem *item = nullptr;
        if (int32_t rc = named_item(list, name, name_length, item)) return rc;
        return read_pointer(*item, out);
    });
}

// ---- readers by position --------------------------------------------------------

int32_t host_list_get_num_at(host_list *list, int32_t position, double *out)
{
    const ListItem *item = nullptr;
    if (int32_t rc = positioned_item(list, position, item)) return rc;
    return read_number(*item, out);
}

int32_t host_list_get_char_at(host_list *list, int32_t position, char *buf, int32_t capacity, int32_t *length)
{
    const ListItem *item = nullptr;
    if (int32_t rc = positioned_item(list, position, item)) return rc;
    return read_text(*item, buf, capacity, length);
}

int32_t host_list_get_list_at(host_list *list, int32_t position, host_list_id *out)
{
    const ListItem *item = nullptr;
    if (int32_t rc = positioned_item(list, position, item)) return rc;
    return read_list(*item, out);
}

int32_t host_list_item_info(host_list *list, int32_t position, int32_t *kind, char *name, int32_t capacity,
                            int32_t *name_length)
{
    const ListItem *item = nullptr;
    if (int32_t rc = positioned_item(list, position, item)) return rc;
    // Tested before anything is written, so a failing call leaves all outputs alone. Capacity 0
    // with a null name buffer is allowed and asks only for the kind and the name's length.
    if (!kind || !name_length || capacity < 0 || (!name && capacity > 0)) return HOST_E_RANGE;
    // The name is copied as stored, with its original case and any trailing blanks it kept, and is
    // cut to the capacity. The full length is reported all the same.
    size_t copied = std::min(item->name.size(), static_cast<size_t>(capacity));
    copy_out(name, item->name.data(), copied);
    *kind = static_cast<int32_t>(item->value.kind);
    *name_length = static_cast<int32_t>(item->name.size());
    return HOST_OK;
}

// ---- writers by name -------------------------------------------------------------

int32_t host_list_set_num(host_list *list, const char *name, int32_t name_length, double value)
{
    return write_named(list, name, name_length, [&] { return ItemValue::of_number(value); });
}

int32_t host_list_set_char(host_list *list, const char *name, int32_t name_length, const char *text,
                           int32_t text_length)
{
    std::string_view content;
    // The text is decoded before write_named() looks at the list, so a dead list has to be asked
    // for here to keep HOST_E_BADLIST ahead of HOST_E_RANGE.
    if (int32_t rc = text_argument(text, text_length, content)) return live(list) ? rc : HOST_E_BADLIST;
    // content is only a view; the item's own copy is made when the lambda runs, inside the guard.
    return write_named(list, name, name_length, [&] { return ItemValue::of_text(content); });
}

int32_t host_list_set_list(host_list *list, const char *name, int32_t name_length, host_list_id value)
{
    // Negative ids are refused and 0 is accepted. The list is checked here for the same reason as
    // in host_list_set_char.
    if (value < 0) return live(list) ? HOST_E_RANGE : HOST_E_BADLIST;
    return write_named(list, name, name_length, [&] { return ItemValue::of_list(value); });
}

int32_t host_list_set_ref(host_list *list, const char *name, int32_t name_length, void *ref)
{
    // Stores the address alone, marked as a reference; host_list_get_ptr reads it back.
    return write_named(list, name, name_length, [&] { return ItemValue::of_reference(ref); });
}

int32_t host_list_set_ptr(host_list *list, const char *name, int32_t name_length, void *ptr)
{
    return write_named(list, name, name_length, [&] { return ItemValue::of_pointer(ptr); });
}

// ---- writers by position -----------------------------------------------------------

int32_t host_list_set_char_at(host_list *list, const char *text, int32_t text_length)
{
    // Takes no position in spite of its name: it appends an unnamed item.
    return host_list_insert_char(list, HOST_POS_END, text, text_length);
}

int32_t host_list_insert_num(host_list *list, const char *name, int32_t name_length, double value,
                             int32_t position)
{
    if (!live(list)) return HOST_E_BADLIST;
    std::string_view key;
    if (int32_t rc = name_argument(name, name_length, key)) return rc;
    // The position is checked inside insert_at(), before anything is stored. The name is not
    // looked up to replace an item, so a repeat gets its own place.
    return guarded([&] { return insert_at(list, position, key, ItemValue::of_number(value)); });
}

int32_t host_list_insert_char(host_list *list, int32_t position, const char *text, int32_t text_length)
{
    if (!live(list)) return HOST_E_BADLIST;
    std::string_view content;
    if (int32_t rc = text_argument(text, text_length, content)) return rc;
    // The empty name makes the item reachable by position only.
    return guarded([&] { return insert_at(list, position, {}, ItemValue::of_text(content)); });
}

int32_t host_list_set_attr(host_list *list, int32_t position, int32_t attr_a, int32_t attr_b, const char *text,
                           int32_t text_length)
{
    if (!live(list)) return HOST_E_BADLIST;
    std::string_view content;
    if (int32_t rc = text_argument(text, text_length, content)) return rc;
    return guarded([&] {
        // Here HOST_POS_END means the list itself, not its last item: the attributes go to the
        // list as a whole. To reach the last item, pass its count as the position.
        if (position == HOST_POS_END) return list->set_own_attributes(attr_a, attr_b, content);
        size_t index = 0;
        if (int32_t rc = existing_index(list, position, index)) return rc;
        return list->set_attributes(index, attr_a, attr_b, content);
    });
}

int32_t host_list_replace_item(host_list *list, int32_t position, const char *name, int32_t name_length,
                               host_list_id value)
{
    if (!live(list)) return HOST_E_BADLIST;
    std::string_view key;
    if (int32_t rc = name_argument(name, name_length, key)) return rc;
    if (value < 0) return HOST_E_RANGE;
    // With HOST_POS_END there is nothing to replace, so the item is appended, which also works on
    // an empty list. Any other position must name an existing item.
    if (position == HOST_POS_END)
        return guarded([&] { return list->insert(list->size(), key, ItemValue::of_list(value)); });
    size_t index = 0;
    if (int32_t rc = existing_index(list, position, index)) return rc;
    // The item is replaced whole, name included. A null name leaves it unnamed, and a new name
    // makes the list rebuild its index at a later lookup.
    return guarded([&] { return list->replace(index, key, ItemValue::of_list(value)); });
}

// ---- deleting items -------------------------------------------------------------------

int32_t host_list_delete_at(host_list *list, int32_t position)
{
    if (!live(list)) return HOST_E_BADLIST;
    size_t index = 0;
    if (int32_t rc = existing_index(list, position, index)) return rc;
    // Later items move up by one: after deleting position 2 of 4, the former third item is at
    // position 2. A caller deleting several by position should go from the end.
    list->erase(index);
    return HOST_OK;
}

int32_t host_list_delete_item(host_list *list, const char *name, int32_t name_length)
{
    // Everything sits inside the guard because find() may allocate for the index; erase() comes
    // last, so a refusal removes nothing.
    return guarded([&] {
        if (!live(list)) return HOST_E_BADLIST;
        std::string_view key;
        if (int32_t rc = name_argument(name, name_length, key)) return rc;
        // Finds the first item of the name only. If the name is repeated, the next one becomes
        // visible to lookups after the erase.
        size_t index = list->find(key);
        if (index == host_list::npos) return HOST_E_NOITEM;
        list->erase(index);
        return HOST_OK;
    });
}

}  // namespace duv::ops
