// list_name.cpp: folding, comparing and decoding item names.
#include "lists/list_name.h"

#include "host_types.h"

#include <algorithm>
#include <cstring>

namespace duv {

namespace {
char fold_byte(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

std::string_view significant_name(std::string_view name)
{
    size_t end = name.size();
    while (end > 0 && name[end - 1] == ' ') --end;
    return name.substr(0, end);
}

std::string fold_name(std::string_view name)
{
    std::string folded(significant_name(name));
    for (char &c : folded) c = fold_byte(c);
    return folded;
}

FoldedName::FoldedName(std::string_view name)
{
    std::string_view significant = significant_name(name);
    if (significant.size() > kMaxNameLength) return;
    for (char c : significant) bytes_[size_++] = fold_byte(c);
    valid_ = true;
}

bool same_name(std::string_view a, std::string_view b)
{
    a = significant_name(a);
    b = significant_name(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_byte(a[i]) != fold_byte(b[i])) return false;
    return true;
}

std::string_view stored_name(std::string_view name)
{
    return name.substr(0, std::max(significant_name(name).size(), std::min(name.size(), kMaxNameLength)));
}

int32_t name_argument(const char *name, int32_t length, std::string_view &out)
{
    if (length < 0 && length != HOST_NAME_NUL) return HOST_E_RANGE;
    if (!name) {
        if (length > 0) return HOST_E_RANGE;
        out = {};
        return HOST_OK;
    }
    std::string_view given = length == HOST_NAME_NUL ? std::string_view(name, std::strlen(name))
                                                     : std::string_view(name, static_cast<size_t>(length));
    if (!name_fits(given)) return HOST_E_RANGE;
    out = given;
    return HOST_OK;
}

}  // namespace duv
