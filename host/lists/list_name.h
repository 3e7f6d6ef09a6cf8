// list_name.h: item names: how they compare, how long they may be, and how
// operations receive them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace duv {

// Significant characters an item name may have (trailing blanks do not count).
inline constexpr size_t kMaxNameLength = 32;

// The part of a name that counts when names are compared: trailing blanks dropped.
std::string_view significant_name(std::string_view name);

// An item is named when its name has a significant character; an empty or
// all-blank name is no name and never matches a lookup.
inline bool is_named(std::string_view name) { return !significant_name(name).empty(); }

// The key names are compared by: ASCII letters upper-cased, trailing blanks
// dropped. Bytes above 0x7F are compared as they are, because the host does
// not know which character set they were written in.
std::string fold_name(std::string_view name);

// Folds into a fixed buffer so that lookups need no allocation. A name longer
// than kMaxNameLength significant characters cannot name any stored item and
// folds to "invalid".
class FoldedName {
public:
    explicit FoldedName(std::string_view name);
    bool valid() const { return valid_; }
    std::string_view view() const { return {bytes_, size_}; }

private:
    char bytes_[kMaxNameLength];
    size_t size_ = 0;
    bool valid_ = false;
};

// True when two names compare equal (case and trailing blanks ignored).
bool same_name(std::string_view a, std::string_view b);
// True when a name compares equal to a name already folded (FoldedName).
bool same_as_folded(std::string_view name, std::string_view folded);

// A hash of a folded name, never 0 (0 stands for "no name").
uint32_t folded_fingerprint(std::string_view folded);
// The fingerprint of a name as given: of its folded form, 0 when it is no name.
uint32_t name_fingerprint(std::string_view name);

// The name an item keeps: as given, except blank padding beyond
// kMaxNameLength bytes (blanks at the end do not count anyway). Call only with
// names that pass name_fits().
std::string_view stored_name(std::string_view name);
inline bool name_fits(std::string_view name) { return significant_name(name).size() <= kMaxNameLength; }

// Decodes the (name, name length) pair every by-name operation receives.
// HOST_NAME_NUL: the name ends at its first NUL. A null name with length 0 or
// HOST_NAME_NUL is no name. Returns HOST_OK, or HOST_E_RANGE for a null name
// with a positive length, a negative length other than HOST_NAME_NUL, or more
// than kMaxNameLength significant characters.
int32_t name_argument(const char *name, int32_t length, std::string_view &out);

}  // namespace duv
