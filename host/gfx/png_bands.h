// png_bands.h: a recorded page drawn band by band on several threads and written as one PNG file.
#pragma once

#include "gfx/png_recording.h"

#include <cstdint>
#include <string>

namespace duv {

// Draws each band of the page on a band-sized raster surface (white, not
// smoothed), the shapes that touch it with the state each was drawn with,
// moved up by the band's top; filters its rows (the first one with nothing
// above it) and deflates them into a part of the picture's one zlib stream.
// `threads` threads (the caller is one of them) take the next band in turn;
// the caller writes the parts to the file in order as they are done, with at
// most a few waiting. HOST_OK, HOST_E_IO when the file cannot be written
// (no file is left then), HOST_E_NOMEM when storage is refused.
int32_t write_banded_png(const std::string &path, const Recording &page, int32_t threads);

}  // namespace duv
