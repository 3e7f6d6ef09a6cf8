// name_check.cpp: table 8 slot 1: normalising a name the way the host keeps
// object labels (kind 3): leading blanks and control bytes go, letters become
// capitals (Latin-1), trailing blanks go.
#include "core/op_tables.h"

#include <string>

namespace duv::ops {

namespace {

constexpr int32_t kLabelKind = 3;

char capital(unsigned char b)
{
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
    return static_cast<char>(b);
}

}  // namespace

int32_t host_name_check(const char *name, int32_t length, int32_t kind, char *buf, int32_t capacity)
{
    if (!name || length < 0 || capacity < 0 || (!buf && capacity > 0)) return HOST_E_RANGE;
    if (kind != kLabelKind) return HOST_E_BADNAME;
    std::string out;
    try {
        out.reserve(static_cast<size_t>(length));
        for (int32_t i = 0; i < length; ++i) {
            const auto b = static_cast<unsigned char>(name[i]);
            if (b < 0x20 || b == 0x7F) continue;
            if (b == ' ' && out.empty()) continue;
            out.push_back(capital(b));
        }
    } catch (const std::bad_alloc &) {
        return HOST_E_NOMEM;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    const auto n = static_cast<int32_t>(out.size());
    if (n > capacity) return HOST_E_RANGE;
    if (n > 0) out.copy(buf, static_cast<size_t>(n));
    return n;
}

}  // namespace duv::ops
