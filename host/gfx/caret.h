// caret.h: the host's caret service (host_gfx_caret): an insert bar or an overwrite block, drawn and erased by exclusive or.
//
// host_gfx_caret(x, y, width, height, colour, insert, draw):
//   (x, y) is the top-left of the character cell under the caret, `width`
//   and `height` its size. draw 1 shows the caret: a bar kInsertBarWidth
//   pixels wide at the cell's left edge as high as the cell (insert 1), or
//   the whole cell (insert 0), filled by exclusive or in the colour. A caret
//   already shown is erased first, so at most one caret is ever visible.
//   draw 0 erases the caret shown, where it was drawn (whatever the other
//   arguments say); with none shown it does nothing. Both leave the device's
//   colour at the caret colour and its draw mode normal.
//   HOST_E_RANGE for coordinates outside 16 bits, a negative size, a colour
//   that is not a live host colour or a draw code other than 0 and 1.
#pragma once

#include "host_types.h"

#include <cstdint>
#include <optional>

namespace duv {

inline constexpr int32_t kInsertBarWidth = 2;

class CaretService {
public:
    // The operation's work; may throw std::bad_alloc from the device.
    int32_t show(int32_t x, int32_t y, int32_t width, int32_t height, host_color color, bool insert);
    int32_t hide();
    bool shown() const { return drawn_.has_value(); }
    // Forget the caret without drawing (tests, released devices).
    void reset() { drawn_.reset(); }

private:
    struct Drawn {
        const host_device *device;
        int32_t x, y, width, height;
        host_color color;
    };
    static int32_t paint(const Drawn &caret);

    std::optional<Drawn> drawn_;
};

// The process-wide service.
CaretService &caret();

}  // namespace duv
