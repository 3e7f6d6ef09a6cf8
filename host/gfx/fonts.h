// fonts.h: the host's font handles (reference counted, one per description), the default description and descriptions as host lists.
//
// Operations defined in fonts_ops.cpp (table 12), with the names and
// signatures of their lines in host_ops.def:
//   host_font_realise     a handle for a description: the same description
//                         realised twice gives the same handle, one more
//                         reference; a name that is not installed is drawn
//                         in the default family. Null for a null description,
//                         a device record that names no live device, or when
//                         storage is refused.
//   host_font_release     one reference less; the handle goes with the last.
//                         HOST_E_RANGE for a pointer that is no live handle
//                         (nothing is dereferenced). The device is not needed.
//   host_font_default_desc  DejaVu Sans, 10 points, upright, normal weight.
//   host_font_info        family code, weight, style and the realised family
//                         name (NUL-terminated when there is room; its length
//                         is returned). Null out-pointers are skipped.
//   host_font_to_list     a new list with the items below.
//   host_font_from_list   the description a list gives (items as below).
//
// Font description lists: one item per field, named
//   NAME     character  font (family) name, at most 32 bytes
//   OPTION   character  at most 32 bytes
//   FAMILY   numeric    family code: 1 serif, 2 sans, 3 monospace (for a blank NAME)
//   FILE     character  font file name, at most 84 bytes
//   CHARSET  numeric    character set code
//   POINTS   numeric    size in points
//   STYLE    numeric    0 upright, 1 italic, 2 oblique
//   WEIGHT   numeric    100 .. 1000, 400 normal, 700 bold
//   WIDTH    numeric    1 .. 9, 5 normal
//   PRIORITY character  at most 8 bytes
//   PORT     numeric
// Reading, an item that is missing (or numeric and missing-valued) keeps the
// default description's value; an item of the wrong kind (HOST_E_TYPE), a
// text too long for its field or a number that is not a whole 32-bit value
// (POINTS: any finite number) (HOST_E_RANGE) makes the read fail and leaves
// the description untouched. Item names are matched ignoring case.
#pragma once

#include "gfx/font.h"
#include "host_types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace duv {

// DejaVu Sans, 10 points: the description of the host's default font.
host_font_desc default_font_desc();

// True when both ask for the same font: texts compared without their blank
// (or NUL) padding, the name ignoring ASCII case, numbers exactly.
bool same_font_desc(const host_font_desc &a, const host_font_desc &b);

class FontRegistry {
public:
    FontRegistry() = default;
    FontRegistry(const FontRegistry &) = delete;
    FontRegistry &operator=(const FontRegistry &) = delete;

    // The handle for the description with one more reference. May throw
    // std::bad_alloc; nothing changes then.
    host_font *realise(const host_font_desc &desc);
    // One reference less; HOST_E_RANGE when `font` is no live handle.
    int32_t release(const host_font *font);

    bool live(const host_font *font) const { return font && by_handle_.count(font) != 0; }
    // References held on a handle (0: not live).
    int32_t references(const host_font *font) const;
    size_t live_count() const { return by_handle_.size(); }

    // Forget every handle (tests).
    void reset();

private:
    std::map<std::string, std::unique_ptr<host_font>> by_key_;
    std::unordered_map<const host_font *, std::string> by_handle_;
};

// The process-wide registry.
FontRegistry &fonts();

// What devices draw for a selected handle: its realised description, or the
// default one for null or for a pointer that is no live handle (those are
// looked up, never read).
const host_font_desc &drawn_font_desc(const host_font *font);

// A new list describing the font (items above). Throws std::bad_alloc.
host_list_id font_desc_to_list(const host_font_desc &desc);
// HOST_OK with `out` filled, or HOST_E_TYPE / HOST_E_RANGE (out untouched).
int32_t font_desc_from_list(const host_list &list, host_font_desc &out);

}  // namespace duv
