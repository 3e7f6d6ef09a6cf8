// page_file_device.h: what the devices that write one page to a file while drawing (SVG, PDF) share.
#pragma once

#include "gfx/colors.h"
#include "gfx/fonts.h"
#include "gfx/pango_fonts.h"
#include "gfx/stateful_device.h"

#include <algorithm>

#include <cstdint>
#include <new>
#include <string>

namespace duv {

// `File` is the writer the device appends to: it has open(path), text(),
// fail() and close() (true when every byte reached the disk; otherwise the
// file is removed). The file is opened when the device is made; a device
// that cannot open it, or is given a bad size, cannot draw
// (HOST_DEV_CANNOT_DRAW) and finishes with HOST_E_IO. Exclusive-or feedback
// is never written to a file.
template <class File>
class PageFileDevice : public StatefulDevice {
public:
    static constexpr double kDpi = 96.0;
    static constexpr int32_t kMaxSide = 32767;

    // Text is measured exactly as the Cairo devices measure it, so that
    // layouts match the pictures.
    TextMetrics text_metrics() const override { return pango_metrics(drawn_font_desc(state_.font), kScale); }
    int32_t text_width(std::string_view bytes) const override
    {
        return pango_text_width(drawn_font_desc(state_.font), bytes, kScale);
    }

protected:
    static constexpr double kScale = kDpi / 72.0;  // pixels per point

    // The part of a copy that has pixels: the source's rectangle cut to the
    // source, and where its top-left lands on the page.
    struct CopiedPart {
        int32_t x1, y1, width, height;  // in the source
        double left, top;               // on the page
    };
    // False when nothing of the rectangle lies inside the source.
    bool copied_part(const Device &source, const host_rect &rect, host_point at, CopiedPart &out) const
    {
        const int32_t x1 = std::max<int32_t>(rect.x1, 0), y1 = std::max<int32_t>(rect.y1, 0);
        const int32_t x2 = std::min<int32_t>(rect.x2, source.record()->width - 1);
        const int32_t y2 = std::min<int32_t>(rect.y2, source.record()->height - 1);
        if (x2 < x1 || y2 < y1) return false;
        out = CopiedPart{x1, y1, x2 - x1 + 1, y2 - y1 + 1, at.x + ox() + double(x1 - rect.x1),
                         at.y + oy() + double(y1 - rect.y1)};
        return true;
    }

    PageFileDevice(int32_t width, int32_t height) : StatefulDevice(width, height, DeviceKind::vector) {}

    // Opens the file and writes what precedes the drawing (`write_start`).
    // Derived constructors call it once.
    template <class Start>
    void open_page(const std::string &path, int32_t width, int32_t height, Start &&write_start)
    {
        bool opened = side_ok(width) && side_ok(height) && file_.open(path);
        if (opened) {
            try {
                write_start();
            } catch (const std::bad_alloc &) {
                file_.fail();
                file_.close();
                opened = false;
            }
        }
        if (opened) return;
        set_cannot_draw(true);
        finished_ = true;
    }

    // Writes the rest (`write_end`) and closes the file, once. HOST_OK, or
    // HOST_E_IO when it could not be written whole (it is removed then).
    template <class End>
    int32_t finish_page(End &&write_end)
    {
        if (!finished_) {
            finished_ = true;
            set_cannot_draw(true);
            try {
                write_end();
            } catch (const std::bad_alloc &) {
                file_.fail();
            }
            written_ok_ = file_.close();
        }
        return written_ok_ ? HOST_OK : HOST_E_IO;
    }

    // A piece that could not be made in full leaves the file unreliable: it
    // is not kept. The refusal goes on to the operation layer.
    template <class Write>
    int32_t guarded_write(Write &&write)
    {
        try {
            write();
        } catch (const std::bad_alloc &) {
            file_.fail();
            throw;
        }
        return HOST_OK;
    }

    bool drawing() const { return !finished_ && state_.draw_mode != kDrawXor; }

    // 0xRRGGBB of a colour; no colour chosen yet (or one since released):
    // black, the default ink.
    static uint32_t rgb_of(host_color color)
    {
        const auto rgb = colors().rgb8(color);
        return rgb ? uint32_t(rgb->r) << 16 | uint32_t(rgb->g) << 8 | rgb->b : 0;
    }

    File file_;
    bool finished_ = false;

private:
    static bool side_ok(int32_t v) { return v >= 1 && v <= kMaxSide; }

    bool written_ok_ = false;
};

}  // namespace duv
