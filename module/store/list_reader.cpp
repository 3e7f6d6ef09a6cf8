/* list_reader.cpp: reading the list form: every list-valued item of the
 * diagram list is one object. Its keys are taken with their defaults and
 * checked in a fixed order; the first failed check skips the item with
 * message 312. Accepted items become objects at the front of the widget's
 * list, so that the list ends up in the stored order.
 *
 * Besides the checks of each key's value, a known key holding a value of the
 * wrong kind (a text where a number belongs, a number where a list belongs)
 * rejects the item too, naming that key: such an item was not written by a
 * diagram and its intent cannot be guessed. */
#include "store/store_internal.h"

#include "store/item_index.h"
#include "text/fixed_text.h"

#include <algorithm>
#include <string.h>

namespace {

constexpr int32_t k_reject = 312;
constexpr int32_t k_no_memory = 305;
// Sent when the diagram list is null or has no entries and the caller requires objects; without
// that requirement an empty list is a plain success.
constexpr int32_t k_nothing = 304;

/* The note lines of an item, _NOTE1_ to _NOTE5_. */
constexpr pfd_item_key k_note_keys[] = {"_NOTE1_", "_NOTE2_", "_NOTE3_", "_NOTE4_", "_NOTE5_"};
// read_notes takes the key of note j from k_note_keys[j - 1] for j up to PFD_NOTE_LINES, so a
// shorter table would be read past its end and a longer one would have notes nobody builds.
static_assert(sizeof k_note_keys / sizeof k_note_keys[0] == PFD_NOTE_LINES, "one key a note line");

// ABSENT leaves the decision to the caller, which mostly keeps a default; WRONG_KIND makes the
// checks reject the whole item.
enum presence { ABSENT, PRESENT, WRONG_KIND };

// Only HOST_E_TYPE counts as a wrong kind. Other host errors are taken as an absent key, so they
// lead to the default and not to a rejection.
presence presence_of(int32_t rc)
{
    if (rc == 0) return PRESENT;
    return rc == HOST_E_TYPE ? WRONG_KIND : ABSENT;
}

/* Reads one item's keys: by position where the item is indexed, else by name. */
struct item_reader {
    host_list *item;
    // May be null, as in text_needed, which runs before an index is built; each key is then asked
    // of the host by name.
    const pfd_item_index *index;

    /* The key's position; 0 when the item has no such key, -1: ask by name. */
    int32_t position_of(const pfd_item_key &key) const { return index ? pfd_item_index_find(index, key) : -1; }

    presence num(const pfd_item_key &key, double *out) const
    {
        // Three cases: 0 answers ABSENT without a host call and leaves *out alone, a positive p
        // reads by position, and -1 (no index, or an item too large for one) reads by name.
        const int32_t p = position_of(key);
        if (p == 0) return ABSENT;
        return presence_of(p > 0 ? host_list_get_num_at(item, p, out) : host_list_get_num(item, key.name, HOST_NAME_NUL, out));
    }
    presence text(const pfd_item_key &key, char *buffer, int32_t capacity, int32_t *length) const
    {
        *length = 0;
        const int32_t p = position_of(key);
        if (p == 0) return ABSENT;
        const int32_t rc = p > 0 ? host_list_get_char_at(item, p, buffer, capacity, length)
                                 : host_list_get_char(item, key.name, HOST_NAME_NUL, buffer, capacity, length);
        const presence result = presence_of(rc);
        // The host can report more than fits, so the length is cut to what the buffer holds. With
        // a capacity of 0 the length therefore comes back as 0, and such a call tells only whether
        // the key is there and of which kind.
        if (result == PRESENT && *length > capacity) *length = capacity;
        return result;
    }
    presence list(const pfd_item_key &key, host_list_id *out) const
    {
        const int32_t p = position_of(key);
        if (p == 0) return ABSENT;
        return presence_of(p > 0 ? host_list_get_list_at(item, p, out) : host_list_get_list(item, key.name, HOST_NAME_NUL, out));
    }
};

/* ---- Text lines ----------------------------------------------------------------------- */

/* Where line j of an item is: by its name, or at a position. */
struct line_ref {
    // Room enough for an int32_t line number: 5 characters of "_TEXT", up to 10 digits, the
    // closing underscore and the NUL make 17.
    char name[24];                   /* "_TEXTj_" */
    int32_t j;
    int32_t position;                /* 0: look it up by name */
};

// Writes the name with a closing NUL and returns its length without it: j = 12 gives "_TEXT12_"
// and 8.
int32_t line_name(char *out, int32_t j)
{
    memcpy(out, "_TEXT", 5);
    int32_t length = 5 + pfd_int_text(j, out + 5);
    out[length++] = '_';
    out[length] = '\0';
    return length;
}

// Returns the host's own code and, unlike item_reader::text, does not cut *length to the capacity.
// read_lines and text_needed rely on this: they pass a null buffer and capacity 0 to learn how
// long a line is.
int32_t get_line(const item_reader &r, const line_ref &ref, char *buffer, int32_t capacity, int32_t *length)
{
    *length = 0;
    // A position found by the scan in visit_lines saves the search. Otherwise a key is made from
    // ref.name at run time; it is not a fixed key, so the index searches for it each time instead
    // of using its kept answers.
    const int32_t p = ref.position > 0 ? ref.position : r.position_of(pfd_item_key(ref.name));
    if (p == 0) return HOST_E_NOITEM;
    if (p > 0) return host_list_get_char_at(r.item, p, buffer, capacity, length);
    return host_list_get_char(r.item, ref.name, HOST_NAME_NUL, buffer, capacity, length);
}

/* The line number an item name stands for ("_TEXT7_", case and trailing
 * blanks ignored as the host's names are), or 0. */
int64_t line_number_of(const char *name, int32_t length)
{
    length = pfd_text_length(name, length);
    // The shortest line name, "_TEXT1_", has 7 characters. The test also makes the copy of 5
    // characters and the look at name[5] stay inside the name.
    if (length < 7) return 0;
    char head[5];
    memcpy(head, name, 5);
    pfd_upcase(head, 5);
    if (memcmp(head, "_TEXT", 5) != 0 || name[length - 1] != '_' || name[5] == '0') return 0;
    int64_t j = 0;
    for (int32_t i = 5; i < length - 1; ++i) {
        // The bound is tested before the multiplication, so j stays near 10^12 at most and cannot
        // overflow, however many digits the name has. The caller then drops numbers above _NTEXT_.
        if (name[i] < '0' || name[i] > '9' || j > 100000000000LL) return 0;
        j = j * 10 + (name[i] - '0');
    }
    return j;
}

// LINES_STOPPED means that the visitor returned false; LINES_NO_MEMORY means that the scan's key
// array was refused and no line was visited.
enum lines_result { LINES_DONE, LINES_STOPPED, LINES_NO_MEMORY };

/* Visit lines 1.._NTEXT_ of an item that are present, in order. With no
 * more lines wanted than the item has items, each is looked up by name;
 * otherwise (a count no item list can satisfy) the item's own names are
 * scanned once, so that a huge _NTEXT_ costs no more than the item's size.
 * `visit` returns false to stop. */
template <class Visit>
lines_result visit_lines(pfd_widget *widget, host_list *item, int32_t ntext, Visit &&visit)
{
    if (ntext <= 0) return LINES_DONE;
    const int32_t count = host_list_count(item);
    if (count <= 0) return LINES_DONE;
    line_ref ref{};
    // On this path the visitor is called for each j, whether the line exists or not, with position
    // 0. Visitors must therefore accept a failing get_line and go on, as an absent line is no
    // error.
    if (ntext <= count) {
        for (int32_t j = 1; j <= ntext; ++j) {
            ref.j = j;
            line_name(ref.name, j);
            if (!visit(ref)) return LINES_STOPPED;
        }
        return LINES_DONE;
    }
    host_pool *pool = widget->defaults->record_pool;
    // One slot per entry of the item is enough, since an entry adds at most one key. The block is
    // freed below, so a stopping visitor must leave the loop by break and not by return.
    auto *keys = static_cast<int64_t *>(host_mem_pool_alloc(pool, sizeof(int64_t) * static_cast<size_t>(count)));
    if (!keys) return LINES_NO_MEMORY;
    int32_t found = 0;
    for (int32_t p = 1; p <= count; ++p) {
        char name[24];
        int32_t kind = 0, name_length = 0;
        if (host_list_item_info(item, p, &kind, name, sizeof name, &name_length) != 0) continue;
        if (name_length > static_cast<int32_t>(sizeof name)) continue;
        const int64_t j = line_number_of(name, name_length);
        if (j >= 1 && j <= ntext) keys[found++] = (j << 32) | p;
    }
    std::sort(keys, keys + found);
    lines_result result = LINES_DONE;
    for (int32_t i = 0; i < found; ++i) {
        if (i > 0 && (keys[i] >> 32) == (keys[i - 1] >> 32)) continue;  /* the first of a name counts */
        ref.j = static_cast<int32_t>(keys[i] >> 32);
        ref.position = static_cast<int32_t>(keys[i] & 0xFFFFFFFF);
        // The name is filled in although the position is known, because check_text_kinds reports a
        // bad line by its name.
        line_name(ref.name, ref.j);
        if (!visit(ref)) {
            result = LINES_STOPPED;
            break;
        }
    }
    host_mem_pool_free(pool, keys);
    return result;
}

/* ---- Checks ------------------------------------------------------------------------------ */

/* The key of the first failed check, or null. */
struct item_check {
    pfd_widget *widget;
    item_reader r;
    pfd_read_values *v;
    int32_t ntext;
    // Null until a check fails. It is only a pointer, so the text must last until the caller has
    // reported it: key names do, while a name in a local buffer has to go through fail_copy.
    const char *failed;
    char failed_key[24];             /* for keys built at run time */

    bool fail(const char *key)
    {
        failed = key;
        return false;
    }
    bool fail(const pfd_item_key &key) { return fail(key.name); }
    bool fail_copy(const char *key)
    {
        // The line name lives in a line_ref inside visit_lines and is gone when that returns, so
        // it is copied into this object, cut to 23 characters if longer.
        const size_t n = strlen(key) < sizeof failed_key - 1 ? strlen(key) : sizeof failed_key - 1;
        memcpy(failed_key, key, n);
        failed_key[n] = '\0';
        return fail(failed_key);
    }

    /* A number: absent and missing keep *value; WRONG_KIND fails. */
    bool number(const pfd_item_key &key, double *value, bool *present = nullptr, bool *missing = nullptr)
    {
        double read = 0;
        const presence p = r.num(key, &read);
        if (p == WRONG_KIND) return fail(key);
        // A key holding a missing value still counts as present. *missing is only ever set to true
        // here, so the caller must start it as false.
        if (present) *present = p == PRESENT;
        if (p != PRESENT) return true;
        if (pfd_store_is_missing(read)) {
            if (missing) *missing = true;
            return true;
        }
        *value = read;
        return true;
    }

    /* A whole number: truncated, kept within `low`..`high`. */
    bool whole(const pfd_item_key &key, int32_t *value, int64_t low, int64_t high, bool required = false)
    {
        bool present = false, missing = false;
        // Starting from the current value lets an absent or missing key keep its default, and that
        // default then goes through the same range test as a value that was read.
        double read = *value;
        if (!number(key, &read, &present, &missing)) return false;
        if (required && (!present || missing)) return fail(key);
        const int32_t n = pfd_store_int(read);
        // With the limits INT32_MIN and INT32_MAX this rejects nothing; such keys fail only for a
        // wrong kind or, when required, for having no value.
        if (n < low || n > high) return fail(key);
        *value = n;
        return true;
    }

    bool flag(const pfd_item_key &key, uint8_t *value)
    {
        // Any number but 0 turns the flag on, so 0.5 and -1 both give 1; an absent or missing
        // value keeps the default.
        double read = *value;
        if (!number(key, &read)) return false;
        *value = read != 0 ? 1 : 0;
        return true;
    }

    /* The first letter of a text key, upper-cased; 0 for an empty text. */
    bool letter(const pfd_item_key &key, char *out, bool *present)
    {
        char buffer[8];
        int32_t length = 0;
        const presence p = r.text(key, buffer, sizeof buffer, &length);
        if (p == WRONG_KIND) return fail(key);
        *present = p == PRESENT;
        // For an absent key *out is left as it was, so callers look at *present before they use
        // the letter.
        if (p != PRESENT) return true;
        *out = length > 0 ? buffer[0] : '\0';
        if (length > 0) pfd_upcase(out, 1);
        return true;
    }

    bool side(const pfd_item_key &key, char *side_letter)
    {
        char c = 0;
        bool present = false;
        if (!letter(key, &c, &present)) return false;
        if (!present) return true;
        // An empty or blank text is rejected here, since its letter is '\0' or ' '; only an absent
        // key keeps the default side. _HEAD_ differs in that it accepts both.
        if (c != 'B' && c != 'L' && c != 'R' && c != 'T') return fail(key);
        *side_letter = c;
        return true;
    }

    bool field(const pfd_item_key &key, char *out, int32_t capacity, int16_t *length_out = nullptr)
    {
        int32_t length = 0;
        const presence p = r.text(key, out, capacity, &length);
        if (p == WRONG_KIND) return fail(key);
        // Unlike the numbers, an absent text does not keep what was in `out`: the length becomes 0
        // and the whole field is filled with blanks. The field has no closing NUL; *length_out
        // tells where its text ends, trailing blanks left off.
        if (p != PRESENT) length = 0;
        if (length < capacity) memset(out + length, ' ', static_cast<size_t>(capacity - length));
        if (length_out) *length_out = static_cast<int16_t>(pfd_text_length(out, length));
        return true;
    }

    // An absent key keeps *value, while a missing value is replaced by `when_missing`. The range 0
    // to 1, both ends allowed, is tested only when `checked` is set; otherwise 1.2 would be stored
    // as it is.
    bool fraction(const pfd_item_key &key, double *value, double when_missing, bool checked)
    {
        bool present = false, missing = false;
        double read = *value;
        if (!number(key, &read, &present, &missing)) return false;
        if (missing) read = when_missing;
        if (checked && (read < 0 || read > 1)) return fail(key);
        *value = read;
        return true;
    }
};

bool check_numbers(item_check &c, const pfd_item_key &type_key)
{
    pfd_read_values *v = c.v;
    if (!c.whole("_VUE_", &v->view, INT32_MIN, INT32_MAX)) return false;
    if (!c.whole("_SUBVUE_", &v->subview, INT32_MIN, INT32_MAX)) return false;
    if (!c.whole("_ID_", &v->id, INT32_MIN, INT32_MAX, true)) return false;
    if (!c.whole("_HID_", &v->head_id, INT32_MIN, INT32_MAX)) return false;
    if (!c.whole("_TID_", &v->tail_id, INT32_MIN, INT32_MAX)) return false;
    v->type = 0;
    if (!c.whole(type_key, &v->type, 1, PFD_T_MAX, true)) return false;
    if (!c.whole("_LEVEL_", &v->level, 0, INT32_MAX)) return false;
    // Read before the arrow keys and the text lines are checked, as both depend on c.ntext: it
    // decides whether _TPOS_ is tested and how many lines are visited.
    if (!c.whole("_NTEXT_", &c.ntext, 0, INT32_MAX)) return false;
    if (!c.whole("_ERROR_", &v->error, 0, 1)) return false;
    if (!c.whole("_LWIDTH_", &v->line_width, 0, INT32_MAX)) return false;
    return c.whole("_LSTYLE_", &v->line_style, 0, 2);
}

bool check_arrow_keys(item_check &c)
{
    pfd_read_values *v = c.v;
    if (!c.side("_HSIDE_", &v->head_side) || !c.side("_TSIDE_", &v->tail_side)) return false;
    if (!c.fraction("_APOS_", &v->join_pos, 0, true)) return false;
    // The text position must lie in 0 to 1 only when the item announces text lines; without text
    // an odd value does not cost the item.
    if (!c.fraction("_TPOS_", &v->text_pos, 0, c.ntext > 0)) return false;
    char head = 0;
    bool present = false;
    if (!c.letter("_HEAD_", &head, &present)) return false;
    if (present) {
        if (head != '\0' && head != ' ' && head != 'B' && head != 'H' && head != 'T') return c.fail("_HEAD_");
        v->head_style = head;
    }
    if (!c.whole("_CORNER_", &v->corner, 0, 2)) return false;
    if (!c.whole("_STYPE_", &v->shape_style, 0, 7)) return false;
    return c.whole("_SWIDTH_", &v->style_width, 0, INT32_MAX);
}

bool check_permissions(item_check &c)
{
    pfd_read_values *v = c.v;
    const struct {
        pfd_item_key key;
        uint8_t *value;
    } flags[] = {{"_DRILLABLE_", &v->drillable}, {"_REMOVEABLE_", &v->removeable}, {"_EDITABLE_", &v->editable},
                 {"_MOVEABLE_", &v->moveable},   {"_COPYABLE_", &v->copyable},     {"_GROWABLE_", &v->growable},
                 {"_PASTEABLE_", &v->pasteable}, {"_TRCKHOT_", &v->trckhot}};
    for (const auto &f : flags)
        if (!c.flag(f.key, f.value)) return false;
    return c.whole("_MAX_IN_", &v->max_in, INT32_MIN, INT32_MAX) &&
           c.whole("_MAX_OUT_", &v->max_out, INT32_MIN, INT32_MAX);
}

bool check_justification(item_check &c)
{
    char letters[2] = {'M', 'M'};
    int32_t length = 0;
    const presence p = c.r.text("_JTEXT_", letters, 2, &length);
    if (p == WRONG_KIND) return c.fail("_JTEXT_");
    if (p == PRESENT) {
        // A letter beyond the text's length is set back to 'M' whatever the read left in the
        // buffer: "t" gives 'T' and 'M', an empty text 'M' and 'M'.
        if (length < 1) letters[0] = 'M';
        if (length < 2) letters[1] = 'M';
        pfd_upcase(letters, 2);
    }
    c.v->justify_v = letters[0];
    c.v->justify_h = letters[1];
    return true;
}

bool check_names(item_check &c)
{
    pfd_read_values *v = c.v;
    if (!c.field("_LABEL_", v->label, PFD_LABEL_LEN, &v->label_length)) return false;
    if (!c.field("_LINK_", v->link, PFD_NAME_LEN)) return false;
    if (!c.field("_HLABEL_", v->head_label, PFD_LABEL_LEN, &v->head_label_length)) return false;
    if (!c.field("_TLABEL_", v->tail_label, PFD_LABEL_LEN, &v->tail_label_length)) return false;
    /* Labels are upper case: so are the labels that name the end nodes. */
    pfd_upcase(v->head_label, PFD_LABEL_LEN);
    pfd_upcase(v->tail_label, PFD_LABEL_LEN);
    return true;
}

bool check_coordinates(item_check &c)
{
    pfd_read_values *v = c.v;
    return c.whole("_X1_", &v->x1, INT32_MIN, INT32_MAX) && c.whole("_Y1_", &v->y1, INT32_MIN, INT32_MAX) &&
           c.whole("_X2_", &v->x2, INT32_MIN, INT32_MAX) && c.whole("_Y2_", &v->y2, INT32_MIN, INT32_MAX);
}

bool check_colors(item_check &c)
{
    static constexpr pfd_item_key keys[PFD_RC_COUNT] = {"_TCOLOR_", "_LCOLOR_", "_ICOLOR_",
                                                   "_SCOLOR_", "_XCOLOR_", "_ZCOLOR_"};
    for (int32_t i = 0; i < PFD_RC_COUNT; ++i) {
        pfd_read_color &color = c.v->colors[i];
        // One byte more than a colour name, because the length is cut to the buffer's size: a name
        // that is too long comes back with length PFD_COLOR_NAME + 1 and is recognised below. With
        // an exact buffer it would pass as its own first part.
        char buffer[PFD_COLOR_NAME + 1];
        int32_t length = 0;
        const presence p = c.r.text(keys[i], buffer, sizeof buffer, &length);
        if (p == WRONG_KIND) return c.fail(keys[i]);
        if (p != PRESENT) continue;
        // Set before the length is tested, so a colour with an overlong name still counts as
        // given.
        color.given = 1;
        /* A name longer than a colour name cannot be one: it stays blank. */
        if (length > PFD_COLOR_NAME) continue;
        pfd_store_fill(color.name, PFD_COLOR_NAME, buffer, length);
        pfd_upcase(color.name, PFD_COLOR_NAME);
    }
    return true;
}

bool check_font(item_check &c)
{
    pfd_read_values *v = c.v;
    host_list_id list = 0;
    const presence p = c.r.list("_FATTR_", &list);
    if (p == WRONG_KIND) return c.fail("_FATTR_");
    char name[sizeof v->font_desc.name];
    int16_t name_length = 0;
    // _FONT_ is read before the test for the list so that a wrong kind rejects the item in either
    // case. Its name takes effect only together with _FATTR_; alone it leaves the font as it was.
    if (!c.field("_FONT_", name, sizeof name, &name_length)) return false;
    if (p != PRESENT) return true;
    memset(&v->font_desc, 0, sizeof v->font_desc);
    host_font_default_desc(&v->font_desc);
    host_list *font_list = host_list_from_id(list);
    // The list is read into a copy that starts from the default description, so a failed read
    // cannot leave v->font_desc half changed; the defaults then stand.
    host_font_desc read = v->font_desc;
    if (font_list && host_font_from_list(font_list, &read) == 0) v->font_desc = read;
    // A _FONT_ that is not blank wins over the name from the list, so this copy must come after
    // the list is read.
    if (name_length > 0) memcpy(v->font_desc.name, name, sizeof name);
    v->font_given = 1;
    return true;
}

bool check_lists(item_check &c)
{
    pfd_read_values *v = c.v;
    if (c.r.list("_RGATTR_", &v->rgattr) == WRONG_KIND) return c.fail("_RGATTR_");
    if (c.r.list("_USER_DATA_", &v->user_data) == WRONG_KIND) return c.fail("_USER_DATA_");
    return true;
}

bool check_text_kinds(item_check &c)
{
    // Only the kind of each line is asked, with no buffer. Whether a line failed is seen from
    // c.failed, which is still null on entry because check_item stops at the first failure.
    visit_lines(c.widget, c.r.item, c.ntext, [&](const line_ref &ref) {
        int32_t length = 0;
        if (get_line(c.r, ref, nullptr, 0, &length) != HOST_E_TYPE) return true;
        return c.fail_copy(ref.name);
    });
    if (c.failed) return false;
    for (const pfd_item_key &note : k_note_keys) {
        int32_t length = 0;
        if (c.r.text(note, nullptr, 0, &length) == WRONG_KIND) return c.fail(note);
    }
    return true;
}

/* Every check in order; the values are left in c.v. */
bool check_item(item_check &c, const pfd_item_key &type_key)
{
    // The order decides which key is reported when several are bad. check_numbers must stay ahead
    // of the arrow and text checks, which use the ntext it reads.
    if (!check_numbers(c, type_key)) return false;
    if (!check_arrow_keys(c)) return false;
    if (!check_permissions(c)) return false;
    if (!check_justification(c)) return false;
    if (!check_names(c)) return false;
    if (!check_coordinates(c)) return false;
    if (!check_text_kinds(c)) return false;
    if (!check_font(c)) return false;
    if (!check_colors(c)) return false;
    if (!check_lists(c)) return false;
    pfd_read_values *v = c.v;
    v->want_view = v->subview != 0;
    // Only a negative _SUBVUE_ is also a kind: -2 gives want_view true and view_kind -2, while 5
    // gives want_view true and view_kind 0.
    v->view_kind = v->subview < 0 ? v->subview : 0;
    return true;
}

/* ---- Building --------------------------------------------------------------------------- */

bool read_lines(pfd_widget *widget, const item_reader &r, pfd_object *object, int32_t ntext)
{
    // The visitor's stop alone does not say why; `ok` records that memory was refused.
    bool ok = true;
    const lines_result result = visit_lines(widget, r.item, ntext, [&](const line_ref &ref) {
        int32_t length = 0;
        if (get_line(r, ref, nullptr, 0, &length) != 0) return true;  /* absent: no line */
        // One byte more for each line after the object's first, the same count as in text_needed:
        // lines of 5, 0 and 3 characters take 5 + 1 + 4 = 10 bytes.
        const int32_t needed = length + (object->last_line ? 1 : 0);
        if (!pfd_build_reserve(widget, object, needed)) return ok = false;
        const pfd_text_pool &pool = widget->defaults->text_pool;
        int32_t read = 0;
        // The line is read straight into the pool at its top, with no buffer in between. Start and
        // top are looked up after the reserve, so any change it made to them is seen, and the
        // capacity is the length just measured.
        get_line(r, ref, pool.start + pool.top, length, &read);
        if (!pfd_build_line_in_place(widget, object, length)) return ok = false;
        return true;
    });
    return ok && result != LINES_NO_MEMORY;
}

bool read_notes(pfd_widget *widget, const item_reader &r, pfd_object *object)
{
    for (int32_t j = 1; j <= PFD_NOTE_LINES; ++j) {
        char line[PFD_NOTE_LINE];
        int32_t length = 0;
        if (r.text(k_note_keys[j - 1], line, PFD_NOTE_LINE, &length) != PRESENT) continue;
        // Blank notes are not built, but the others keep their number: with only _NOTE1_ and
        // _NOTE3_ filled, they are built as notes 1 and 3.
        if (pfd_text_all(' ', line, length)) continue;
        if (!pfd_build_note(widget, object, j, line, length)) return false;
    }
    return true;
}

/* The text space every item's lines will take, or -1 when too much. */
int64_t text_needed(pfd_widget *widget, host_list *diagram, int32_t count)
{
    int64_t total = 0;
    for (int32_t p = 1; p <= count; ++p) {
        host_list_id id = 0;
        if (host_list_get_list_at(diagram, p, &id) != 0) continue;
        host_list *item = host_list_from_id(id);
        double ntext = 0;
        // This runs before any item is checked, so the total also includes lines of items that are
        // rejected later. Items whose _NTEXT_ cannot be read, is missing or is below 1 add
        // nothing.
        if (!item || host_list_get_num(item, "_NTEXT_", HOST_NAME_NUL, &ntext) != 0) continue;
        if (pfd_store_is_missing(ntext) || ntext < 1) continue;
        int64_t lines = 0;
        const item_reader r{item, nullptr};
        visit_lines(widget, item, pfd_store_int(ntext), [&](const line_ref &ref) {
            int32_t length = 0;
            if (get_line(r, ref, nullptr, 0, &length) != 0) return true;
            total += length + 1;
            ++lines;
            return true;
        });
        // Each line was counted with one byte extra, but an item's first line needs none.
        if (lines > 0) --total;
        // The caller passes the total on as an int32_t; a larger one is reported as lack of
        // memory.
        if (total > INT32_MAX) return -1;
    }
    return total;
}

/* One accepted item becomes an object; false when memory ran out (the
 * object is dropped). */
bool build_item(pfd_widget *widget, const item_reader &r, const pfd_read_values &v, int32_t ntext,
                pfd_color_memo *colors)
{
    pfd_object *object = pfd_build_begin(widget, &v);
    if (!object) return false;
    // The steps run in this order and the first refusal skips the rest, after which the unfinished
    // object is given up.
    if (read_lines(widget, r, object, ntext) && read_notes(widget, r, object) &&
        pfd_build_finish(widget, object, &v, colors))
        return true;
    pfd_build_abandon(widget, object);
    return false;
}

}  // namespace

int32_t pfd_read_list_form(pfd_widget *widget, host_list *diagram, int32_t require_objects, pfd_store_name name)
{
    const int32_t count = diagram ? host_list_count(diagram) : 0;
    if (count <= 0) {
        if (!require_objects) return 0;
        pfd_store_message(widget, k_nothing, name);
        return 1;
    }
    const int64_t needed = text_needed(widget, diagram, count);
    // The text space for the whole diagram is asked for in one go, before any object exists, so a
    // refusal here leaves the widget's list as it was.
    if (needed < 0 || (needed > 0 && pfd_text_reserve(widget, nullptr, static_cast<int32_t>(needed)) != 0)) {
        pfd_store_message(widget, k_no_memory, name);
        return 1;
    }

    // Made once for all items, since its length and hash are worked out at run time. The check
    // takes it by reference, and its name may be the one reported as failed.
    const pfd_item_key type_key(pfd_store_type_key());
    // New objects go in front of this one, so after the loop the objects from first_object up to
    // `before` are those just read.
    pfd_object *before = widget->first_object;
    int32_t result = 0;
    // Kept across the loop and not made anew for each item: an item laid out like the one before
    // reuses the index and its answers.
    pfd_item_index index{};
    pfd_color_memo colors{};
    for (int32_t p = 1; p <= count; ++p) {
        char item_name[64];
        int32_t kind = 0, name_length = 0;
        host_list_id id = 0;
        if (host_list_item_info(diagram, p, &kind, item_name, sizeof item_name, &name_length) != 0) continue;
        if (kind != HOST_T_LIST || host_list_get_list_at(diagram, p, &id) != 0) continue;
        host_list *item = host_list_from_id(id);
        if (!item) continue;
        // The reported length can exceed the buffer; cutting it keeps the rejection message inside
        // item_name.
        if (name_length > static_cast<int32_t>(sizeof item_name)) name_length = sizeof item_name;

        pfd_read_values values;
        pfd_read_defaults(widget, &values);
        pfd_item_index_build(&index, item);
        // A new check for each item: ntext starts at 0, the default without _NTEXT_, and no key
        // has failed. It points to `values` and `index`, so both must outlive it.
        item_check check{widget, item_reader{item, &index}, &values, 0, nullptr, {}};
        if (!check_item(check, type_key)) {
            // A rejected item does not change the result: the call returns 0 even if all items
            // were rejected.
            pfd_store_reject(widget, k_reject, check.failed, p, item_name, name_length);
            continue;
        }
        if (!build_item(widget, check.r, values, check.ntext, &colors)) {
            pfd_store_message(widget, k_no_memory, name);
            result = 1;
            break;
        }
    }
    // Also done after memory ran out, for the objects finished before that point stay in the list.
    pfd_build_names(widget, widget->first_object, before);
    return result;
}
