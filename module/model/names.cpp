/* names.cpp: automatic object names ("PFD" and a number), the set of free
 * name numbers behind them, label comparison and setting an object's label.
 *
 * The free numbers are an ascending list of disjoint closed ranges
 * (pfd_name_range) starting as [0, 2147483646]. A number is out of the set
 * exactly while an object holds its automatic label, so no number is ever
 * handed out twice. When a range record cannot be had, a number is dropped
 * from the set rather than kept twice: the set may lose numbers, never
 * duplicate them. */
#include "model/model.h"
#include "text/fixed_text.h"

#include <string.h>

namespace {

constexpr char k_prefix[] = {'P', 'F', 'D'};
constexpr int32_t k_prefix_length = 3;

pfd_name_range *new_range(pfd_defaults *defaults, int32_t low, int32_t high, pfd_name_range *next)
{
    auto *range = static_cast<pfd_name_range *>(pfd_alloc(defaults, PFD_REC_NAME_RANGE));
    if (!range) return nullptr;
    range->low = low;
    range->high = high;
    range->next = next;
    return range;
}

void remove_range(pfd_defaults *defaults, pfd_name_range **slot)
{
    pfd_name_range *range = *slot;
    *slot = range->next;
    pfd_free_record(defaults, PFD_REC_NAME_RANGE, range);
}

/* Insert [n, n] at *slot; a refused record loses the number (see above). */
void insert_single(pfd_defaults *defaults, pfd_name_range **slot, int32_t n)
{
    if (pfd_name_range *range = new_range(defaults, n, n, *slot)) *slot = range;
}

pfd_defaults *defaults_of(pfd_widget *widget) { return widget ? widget->defaults : nullptr; }

}  // namespace

/* ---- Automatic labels -------------------------------------------------------- */

/* The whole rest of the label after "PFD" is read, not only five characters:
 * "PFD123456" must not alias number 12345. The number must be written the
 * way pfd_new_name writes it (no sign, blanks or leading zeros), so that one
 * number has one label. */
int64_t pfd_auto_name_number(const char *label, int32_t length)
{
    const int32_t n = pfd_text_length(label, length);
    const int32_t digits = n - k_prefix_length;
    if (digits < 1 || digits >= PFD_INT_TEXT_MAX) return -1;
    if (memcmp(label, k_prefix, k_prefix_length) != 0) return -1;

    double value = -1;
    if (host_fmt_read_num(label + k_prefix_length, digits, &value) != HOST_OK) return -1;
    if (!(value >= 0 && value <= PFD_NAME_NUMBER_MAX)) return -1;
    const int32_t number = static_cast<int32_t>(value);
    if (static_cast<double>(number) != value) return -1;

    char canonical[PFD_INT_TEXT_MAX];
    const int32_t written = pfd_int_text(number, canonical);
    if (written != digits || memcmp(canonical, label + k_prefix_length, static_cast<size_t>(digits)) != 0)
        return -1;
    return number;
}

void pfd_new_name(pfd_widget *widget, int16_t *length, char *label)
{
    if (!length || !label) return;
    memset(label, ' ', PFD_LABEL_LEN);
    *length = 0;
    pfd_defaults *defaults = defaults_of(widget);
    if (!defaults || !defaults->free_names) return;

    pfd_name_range *first = defaults->free_names;
    const int32_t number = first->low;
    if (first->low >= first->high)
        remove_range(defaults, &defaults->free_names);
    else
        ++first->low;

    memcpy(label, k_prefix, k_prefix_length);
    const int32_t digits = pfd_int_text(number, label + k_prefix_length);
    *length = static_cast<int16_t>(k_prefix_length + digits);
}

void pfd_release_name(pfd_widget *widget, const char *label, int32_t length)
{
    pfd_defaults *defaults = defaults_of(widget);
    const int64_t n = pfd_auto_name_number(label, length);
    if (!defaults || n < 0) return;

    pfd_name_range **slot = &defaults->free_names;
    while (pfd_name_range *range = *slot) {
        if (n >= range->low && n <= range->high) return;  // already free
        if (n + 1 == range->low) {
            range->low = static_cast<int32_t>(n);
            return;
        }
        if (n - 1 == range->high) {
            range->high = static_cast<int32_t>(n);
            pfd_name_range *next = range->next;
            if (next && next->low == n + 1) {
                range->high = next->high;
                remove_range(defaults, &range->next);
            }
            return;
        }
        if (n < range->low) break;
        slot = &range->next;
    }
    insert_single(defaults, slot, static_cast<int32_t>(n));
}

int32_t pfd_claim_name(pfd_widget *widget, const char *label, int32_t length)
{
    pfd_defaults *defaults = defaults_of(widget);
    const int64_t n = pfd_auto_name_number(label, length);
    if (!defaults || n < 0) return 0;

    for (pfd_name_range **slot = &defaults->free_names; *slot; slot = &(*slot)->next) {
        pfd_name_range *range = *slot;
        if (n < range->low) return 1;
        if (n > range->high) continue;
        if (range->low == range->high) {
            remove_range(defaults, slot);
        } else if (n == range->low) {
            ++range->low;
        } else if (n == range->high) {
            --range->high;
        } else if (pfd_name_range *upper = new_range(defaults, static_cast<int32_t>(n + 1), range->high, range->next)) {
            range->high = static_cast<int32_t>(n - 1);
            range->next = upper;
        } else if (n - range->low >= range->high - n) {
            range->high = static_cast<int32_t>(n - 1);  // no record: keep the larger part
        } else {
            range->low = static_cast<int32_t>(n + 1);
        }
        return 0;
    }
    return 1;
}

/* ---- Labels --------------------------------------------------------------------- */

int32_t pfd_label_equal(const char *a, int32_t a_length, const char *b, int32_t b_length)
{
    const int32_t n = pfd_text_length(a, a_length);
    if (n != pfd_text_length(b, b_length)) return 0;
    return n == 0 || memcmp(a, b, static_cast<size_t>(n)) == 0 ? 1 : 0;
}

void pfd_set_label(pfd_widget *widget, pfd_object *object, const char *label, int32_t length)
{
    if (!object) return;
    char field[PFD_LABEL_LEN];
    memset(field, ' ', sizeof field);
    int32_t n = label && length > 0 ? length : 0;
    if (n > PFD_LABEL_LEN) n = PFD_LABEL_LEN;
    if (n > 0) {
        memcpy(field, label, static_cast<size_t>(n));
        pfd_upcase(field, n);
    }

    pfd_release_name(widget, object->label, object->label_length);
    memcpy(object->label, field, sizeof field);
    object->label_length = static_cast<int16_t>(pfd_text_length(field, n));
    pfd_claim_name(widget, object->label, object->label_length);
}
