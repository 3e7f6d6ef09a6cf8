// list_ops.h: the list operations of table 2, as host code calls them directly.
//
// Each has the name and signature of its line in host_ops.def (the contract is
// the comment there). Conventions shared by all of them:
// - a null or deleted list gives HOST_E_BADLIST (host_list_get_flag: 0);
// - names: HOST_NAME_NUL for NUL-ended; a null name with length 0 or
//   HOST_NAME_NUL is no name; a null name with a positive length, another
//   negative length or more than 32 significant characters gives HOST_E_RANGE;
// - positions are 1-based; HOST_POS_END is the last item for readers,
//   "append" for insert and replace; 0, below -1 or past the end give
//   HOST_E_RANGE; a null output pointer gives HOST_E_RANGE;
// - texts: a negative length, a null text with a positive length or more than
//   65535 bytes give HOST_E_RANGE;
// - readers write their outputs only when they return 0;
// - refused storage gives HOST_E_NOMEM (host_list_create: 0) and changes nothing.
#pragma once

#include "host_types.h"

#include <cstdint>

namespace duv::ops {

// Lists as a whole.
host_list_id host_list_create(void);
int32_t host_list_delete(host_list_id id);
int32_t host_list_clear(host_list *list);
// Shallow: a sub-list item of the copy holds the same list id as the source's.
int32_t host_list_copy(host_list *source, host_list *target);
host_list *host_list_from_id(host_list_id id);
host_list_id host_list_id_of(host_list *list);
int32_t host_list_count(host_list *list);
int32_t host_list_info(host_list *list, uint32_t *flags, uint64_t *first_item);

// Readers by name.
int32_t host_list_get_num(host_list *list, const char *name, int32_t name_length, double *out);
int32_t host_list_get_char(host_list *list, const char *name, int32_t name_length, char *buf, int32_t capacity, int32_t *length);
int32_t host_list_get_list(host_list *list, const char *name, int32_t name_length, host_list_id *out);
int32_t host_list_get_flag(host_list *list, const char *name, int32_t name_length);
int32_t host_list_get_ptr(host_list *list, const char *name, int32_t name_length, void **out);

// Readers by position.
int32_t host_list_get_num_at(host_list *list, int32_t position, double *out);
int32_t host_list_get_char_at(host_list *list, int32_t position, char *buf, int32_t capacity, int32_t *length);
int32_t host_list_get_list_at(host_list *list, int32_t position, host_list_id *out);
int32_t host_list_item_info(host_list *list, int32_t position, int32_t *kind, char *name, int32_t capacity, int32_t *name_length);

// Writers by name: replace the first item of the name (keeping its position)
// or append.
int32_t host_list_set_num(host_list *list, const char *name, int32_t name_length, double value);
int32_t host_list_set_char(host_list *list, const char *name, int32_t name_length, const char *text, int32_t text_length);
int32_t host_list_set_list(host_list *list, const char *name, int32_t name_length, host_list_id value);
int32_t host_list_set_ref(host_list *list, const char *name, int32_t name_length, void *ref);
int32_t host_list_set_ptr(host_list *list, const char *name, int32_t name_length, void *ptr);

// Writers by position.
int32_t host_list_set_char_at(host_list *list, const char *text, int32_t text_length);
// Inserts even when an item of the name exists (lookups find the first).
int32_t host_list_insert_num(host_list *list, const char *name, int32_t name_length, double value, int32_t position);
int32_t host_list_insert_char(host_list *list, int32_t position, const char *text, int32_t text_length);
int32_t host_list_set_attr(host_list *list, int32_t position, int32_t attr_a, int32_t attr_b, const char *text, int32_t text_length);
int32_t host_list_replace_item(host_list *list, int32_t position, const char *name, int32_t name_length, host_list_id value);

// Deleting items.
int32_t host_list_delete_at(host_list *list, int32_t position);
int32_t host_list_delete_item(host_list *list, const char *name, int32_t name_length);

}  // namespace duv::ops
