// text_ops.cpp: the text-entry record, caret and clipboard operations (tables 12 and 8; contracts in
// text_entry.h, caret.h and clipboard.h).
#include "gfx/caret.h"
#include "gfx/clipboard.h"
#include "gfx/colors.h"
#include "gfx/device.h"
#include "gfx/gfx_context.h"
#include "gfx/gfx_ops.h"
#include "gfx/op_guard.h"
#include "gfx/text_entry.h"
#include "window/widget_host.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace duv {

namespace {

// Entry points that check the host's arguments and pass them on to the text-entry, caret and
// clipboard services. Bad arguments return HOST_E_RANGE before a service is touched. Coordinates
// must fit a signed 16-bit value, and extents must also not be negative. Clipboard lines are read
// one per call into a buffer the caller provides.
bool is_coord(int32_t v)
{
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

bool is_extent(int32_t v)
{
    return v >= 0 && v <= std::numeric_limits<int16_t>::max();
}

}  // namespace

// ---- Text entry and caret (table 12) -------------------------------------------

host_text_entry *ops::host_gfx_text_info(void)
{
    return guarded_or<host_text_entry *>(nullptr, [] {
        host_text_entry *record = text_entry().record_for(current_widget());
        // Refreshed on each call, since the current device and its line end may differ from the
        // last time.
        record->line_end = gfx().current().line_end();
        return record;
    });
}

int32_t ops::host_gfx_caret(int32_t x, int32_t y, int32_t width, int32_t height, host_color color, int32_t insert,
                            int32_t draw)
{
    // Hiding ignores the other arguments, so they are not checked.
    if (draw == 0) return guarded([] { return caret().hide(); });
    // Here draw must be exactly 1; the colour is looked up only once the numbers have passed.
    const bool ok = draw == 1 && is_coord(x) && is_coord(y) && is_extent(width) && is_extent(height) &&
                    colors().rgb8(color).has_value();
    if (!ok) return HOST_E_RANGE;
    return guarded([&] { return caret().show(x, y, width, height, color, insert != 0); });
}

// ---- Clipboard (table 8) -----------------------------------------------------------

int32_t ops::host_clip_open(void)
{
    return clipboard().open() ? 1 : 0;
}

int32_t ops::host_clip_next_line(char *buf, int32_t capacity)
{
    // A null buffer is accepted with capacity 0, where only the length is returned.
    if (capacity < 0 || (!buf && capacity > 0)) return HOST_E_RANGE;
    const std::string *line = clipboard().next_line();
    if (!line) return -1;
    const size_t copied = std::min(line->size(), static_cast<size_t>(capacity));
    if (copied > 0) std::memcpy(buf, line->data(), copied);
    // Returns the full length, not the bytes copied, so a result above capacity means the line was
    // cut: 10 bytes into a capacity of 4 copies 4 and returns 10. No terminator is written.
    return static_cast<int32_t>(std::min<size_t>(line->size(), std::numeric_limits<int32_t>::max()));
}

int32_t ops::host_clip_close(void)
{
    clipboard().close();
    return HOST_OK;
}

int32_t ops::host_clip_abort(void)
{
    clipboard().close();
    return HOST_OK;
}

int32_t ops::host_clip_put(const char *text, int32_t length)
{
    if (length < 0 || (!text && length > 0)) return HOST_E_RANGE;
    return guarded([&] {
        // A null text gets here only with length 0 and is passed on as an empty string.
        clipboard().set_text(std::string_view(text ? text : "", static_cast<size_t>(length)));
        return HOST_OK;
    });
}

}  // namespace duv
