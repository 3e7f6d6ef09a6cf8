// png_recording.cpp: a recorded page cut into bands, with edges between texts where there is room.
#include "gfx/png_recording.h"

#include <algorithm>

namespace duv {

namespace {

// For each row, how many texts an edge just above it would cut through.
std::vector<int32_t> texts_cut(const std::vector<RecordedShape> &shapes, int32_t height)
{
    std::vector<int32_t> cuts(static_cast<size_t>(height) + 1, 0);
    for (const RecordedShape &s : shapes) {
        if (s.kind != ShapeKind::text || s.top >= s.bottom) continue;
        ++cuts[static_cast<size_t>(s.top) + 1];
        --cuts[static_cast<size_t>(s.bottom) + 1];
    }
    for (size_t row = 1; row < cuts.size(); ++row) cuts[row] += cuts[row - 1];
    return cuts;
}

// Where a band from `top` ends: `rows` on, or the nearest edge that cuts no
// text, up to half a band sooner or a band later.
int32_t band_end(const std::vector<int32_t> &cuts, int32_t top, int32_t rows, int32_t height)
{
    const int32_t wanted = top + rows;
    if (wanted >= height || cuts[static_cast<size_t>(wanted)] == 0) return std::min(wanted, height);
    for (int32_t d = 1; d <= rows; ++d) {
        if (wanted + d >= height) return height;
        if (cuts[static_cast<size_t>(wanted + d)] == 0) return wanted + d;
        if (2 * d <= rows && cuts[static_cast<size_t>(wanted - d)] == 0) return wanted - d;
    }
    return wanted;
}

}  // namespace

// Cairo lets a glyph's smoothed edge reach a little past the box its
// measures give; when the surface (or a clip) cuts a text, the glyphs are
// drawn through that box and lose that edge. So each text is drawn whole on
// a band's surface, as it is on the page: the surface reaches past the band
// to the texts it cuts, and bands end between texts where they can.
void Recording::cut_into_bands(int32_t rows)
{
    rows = std::clamp(rows, 1, std::max(height, 1));
    const std::vector<int32_t> cuts = texts_cut(shapes, height);
    band_edges.clear();
    for (int32_t top = 0; top < height; top = band_end(cuts, top, rows, height)) band_edges.push_back(top);
    band_edges.push_back(height);

    bands.assign(band_edges.size() - 1, {});
    auto band_of = [&](int32_t row) {
        return static_cast<size_t>(std::upper_bound(band_edges.begin(), band_edges.end(), row) - band_edges.begin() - 1);
    };
    for (uint32_t index = 0; index < shapes.size(); ++index) {
        const RecordedShape &s = shapes[index];
        for (size_t band = band_of(s.top), last = band_of(s.bottom); band <= last; ++band) bands[band].push_back(index);
    }

    surfaces.assign(bands.size(), {});
    for (size_t band = 0; band < bands.size(); ++band) {
        int32_t top = band_top(band), bottom = band_edges[band + 1] - 1;
        for (uint32_t index : bands[band]) {
            const RecordedShape &s = shapes[index];
            if (s.kind != ShapeKind::text) continue;
            top = std::min(top, s.top);
            bottom = std::max(bottom, s.bottom);
        }
        surfaces[band] = BandSurface{top, bottom - top + 1};
    }
}

}  // namespace duv
