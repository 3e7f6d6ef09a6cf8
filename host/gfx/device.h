// device.h: the interface every drawing device of the host implements (recorder, raster, vector).
//
// Conventions, the same for every device:
//   - Coordinates are device pixels held as 16-bit integers, x to the right,
//     y downward; (0, 0) is the top-left pixel before any origin is set.
//   - Arcs and pies take the centre, the two radii, a start angle and an
//     extent in 1/64 degree, counter-clockwise from three o'clock; 23040 is a
//     full turn, a negative extent turns clockwise.
//   - Rectangle fill codes: 0 outline, 1 filled, 50 filled with the secondary
//     (back) colour and outlined in the colour.
//   - Polygon kinds: 5 filled, 1 open polyline (callers repeat the first point
//     to close an outline).
//   - Line styles: 0 solid, 1 dashed, 2 dotted feedback. Draw modes: 3 normal,
//     6 exclusive-or feedback (drawn twice it leaves the picture as it was).
//   - Colours are colour numbers of the host's colour table (colors.h).
//   - State (colours, line, draw mode, clip, origin, font) stays until it is
//     changed. A device keeps the state cheaply (DrawState) and pays for
//     applying it only when it actually changes.
//
// The operation layer (gfx_ops.cpp) checks every argument before it reaches a
// device, so devices may rely on the ranges above. A device method returns
// HOST_OK or a HOST_E_... code; it may throw std::bad_alloc, which the
// operation layer turns into HOST_E_NOMEM.
#pragma once

#include "host_types.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace duv {

// The codes of the conventions above, by name.
inline constexpr int32_t kFillOutline = 0;
inline constexpr int32_t kFillSolid = 1;
inline constexpr int32_t kFillBackOutlined = 50;  // secondary colour inside, outline in the colour
inline constexpr int32_t kPolygonOpen = 1;
inline constexpr int32_t kPolygonFilled = 5;
inline constexpr int32_t kLineSolid = 0;
inline constexpr int32_t kLineDashed = 1;
inline constexpr int32_t kLineDotted = 2;
inline constexpr int32_t kDrawNormal = 3;
inline constexpr int32_t kDrawXor = 6;
inline constexpr int32_t kFullTurn64 = 23040;

// Whether Device::from finds a device by its record. Surfaces the host makes
// for its own work on other threads (the PNG device draws its bands on every
// core) are never handed to a module, and staying out of the table spares
// every drawing operation a lock on it.
enum class Listing : uint8_t { listed, unlisted };

// What a host_device record's `kind` word says about the device behind it.
enum class DeviceKind : int32_t {
    recorder = 1,  // keeps the calls (tests, running without a window)
    raster = 2,    // pixels (window surfaces, PNG)
    vector = 3,    // SVG, PDF
    print = 4,     // pages for a printer
};

// Measures of the selected font, in device pixels.
struct TextMetrics {
    int32_t ascent = 0;      // baseline to the top of the tallest glyph
    int32_t descent = 0;     // baseline to the bottom of the lowest glyph
    int32_t cell_width = 0;  // width of a typical character cell
    int32_t margin = 0;      // blank space the font keeps beside a glyph
};

class Device {
public:
    virtual ~Device();
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // The record the module sees; its `impl` points back at this device.
    host_device *record() { return &record_; }
    const host_device *record() const { return &record_; }

    // The live device behind a record, or null when the record is null or
    // names no live device (a released surface, a stray pointer). The record
    // is looked up, never dereferenced, so stale pointers are safe to ask.
    static Device *from(const host_device *record);

    // Resolution, pixel size and drawing size. Screen-like by default.
    virtual void info(host_device_info &out) const;

    // ---- state --------------------------------------------------------------
    virtual int32_t set_color(host_color color) = 0;
    virtual int32_t set_back_color(host_color color) = 0;
    virtual int32_t set_line(int32_t width, int32_t style, int32_t mode) = 0;
    virtual int32_t draw_mode(int32_t mode) = 0;
    // Clip to the union of the rectangles (inclusive corners); none: no clip.
    virtual int32_t clip(std::span<const host_rect> rects) = 0;
    virtual int32_t set_origin(int32_t x, int32_t y) = 0;
    virtual int32_t set_font(const host_font *font) = 0;

    // ---- primitives ---------------------------------------------------------
    virtual int32_t rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill) = 0;
    virtual int32_t line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual int32_t move_to(int32_t x, int32_t y) = 0;
    virtual int32_t line_to(int32_t x, int32_t y) = 0;
    virtual int32_t arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64,
                        int32_t extent64) = 0;
    virtual int32_t pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64,
                        int32_t extent64) = 0;
    virtual int32_t polygon(std::span<const host_point> points, int32_t kind) = 0;
    virtual int32_t point(int32_t x, int32_t y) = 0;
    // Push out whatever a batch of calls left pending.
    virtual int32_t flush() = 0;
    // Draw bytes with the baseline start at (x, y) in the selected font.
    virtual int32_t text(int32_t x, int32_t y, std::string_view bytes) = 0;

    // ---- text measures (of the selected font) ----------------------------------
    virtual TextMetrics text_metrics() const = 0;
    virtual int32_t text_width(std::string_view bytes) const = 0;
    // The character that ends a line of text on this device.
    virtual char line_end() const { return '\n'; }

    // ---- pictures -------------------------------------------------------------
    // Copy the rectangle `rect` (inclusive corners, the source's pixels) of
    // another device so that its top-left lands at `at` here. Devices that
    // cannot take pictures from the source answer HOST_E_UNAVAILABLE.
    virtual int32_t copy_from(const Device &source, const host_rect &rect, host_point at);
    // An off-screen surface may be resized; screen and file devices keep
    // their size (HOST_E_UNAVAILABLE).
    virtual int32_t resize(int32_t width, int32_t height);
    // The device's pixels as 32-bit ARGB rows, when it has any (raster
    // devices); false otherwise. Valid until the next drawing call.
    virtual bool pixels(const uint32_t **data, int32_t *stride_words) const;
    // Whether pixels() answers, asked without preparing them: devices that
    // write pictures to files draw pixels they never keep.
    virtual bool keeps_pixels() const { return false; }
    DeviceKind kind() const { return static_cast<DeviceKind>(record_.kind); }

protected:
    // Registers a listed device so that from() finds it; may throw
    // std::bad_alloc. Only listed devices may be made on the host's thread
    // alone: the table has no lock.
    Device(int32_t width, int32_t height, DeviceKind kind, Listing listing = Listing::listed);

    void set_size(int32_t width, int32_t height);
    void set_cannot_draw(bool cannot);

private:
    host_device record_{};
    Listing listing_;
};

}  // namespace duv
