// png_recording.h: a picture's drawing calls as the PNG device keeps them, sorted into the bands of rows they touch.
#pragma once

#include "gfx/draw_state.h"
#include "host_types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace duv {

// The drawing state a primitive was drawn with. Colours and fonts are the
// host's numbers and handles, held live by the device until it is done.
struct RecordedState {
    host_color color = HOST_NO_COLOR;
    host_color back_color = HOST_NO_COLOR;
    int32_t line_width = 1, line_style = 0, line_mode = 0;
    int32_t draw_mode = 3;
    host_point origin{0, 0};
    uint32_t clip = 0;  // in Recording::clips; clip 0 is none
    const host_font *font = nullptr;
};

enum class ShapeKind : uint8_t { rect, line, arc, pie, polygon, point, text, picture, runs };

// One primitive with its arguments as the device received them, except that
// line_to is kept as the line it draws (from the pen) and move_to not at all.
//   polygon  v = {kind}, the points: `count` from `first` of Recording::points
//   text     v = {x, y}, the bytes: `count` from `first` of Recording::text
//   picture  v = {x1, y1, x2, y2, at x, at y}: a rectangle of picture `first`
//            of Recording::pictures (in its own pixels) copied to a point
//   runs     the pixels a stroke covers: `count` from `first` of Recording::runs
struct RecordedShape {
    ShapeKind kind = ShapeKind::point;
    uint32_t state = 0;  // in Recording::states
    int32_t v[6] = {};
    uint32_t first = 0, count = 0;
    int32_t top = 0, bottom = 0;  // the page rows it can touch
};

// Pixels of one row, from x1 to x2 (page pixels).
struct PixelRun {
    int32_t y = 0, x1 = 0, x2 = 0;
};

// Pixels copied from another device when they were drawn here (Cairo RGB24
// rows of `width` words).
struct RecordedPicture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Where a band is drawn: rows of the page from `top`, at least `rows` of
// them, so that every text the band draws lies wholly on it.
struct BandSurface {
    int32_t top = 0, rows = 0;
};

struct Recording {
    int32_t width = 0, height = 0;

    std::vector<RecordedState> states;
    std::vector<DrawState::Clip> clips{DrawState::Clip{}};
    std::vector<RecordedShape> shapes;
    std::string text;
    std::vector<host_point> points;
    std::vector<RecordedPicture> pictures;
    std::vector<PixelRun> runs;

    // Made by cut_into_bands: where each band begins (and the page's end
    // after the last), the shapes that can touch each band in drawing order,
    // and the surface each is drawn on.
    std::vector<int32_t> band_edges;
    std::vector<std::vector<uint32_t>> bands;
    std::vector<BandSurface> surfaces;

    // Cuts the page into bands of about `rows` rows, each ending where it
    // cuts through no text where it can.
    void cut_into_bands(int32_t rows);

    size_t band_count() const { return bands.size(); }
    int32_t band_top(size_t band) const { return band_edges[band]; }
    int32_t band_height(size_t band) const { return band_edges[band + 1] - band_edges[band]; }
    std::string_view text_of(const RecordedShape &s) const { return std::string_view(text).substr(s.first, s.count); }
};

}  // namespace duv
