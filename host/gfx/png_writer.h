// png_writer.h: pictures encoded as PNG (files, or bytes in memory), encoded for speed.
//
// Diagrams are mostly flat colour: a row repeating the one above is filtered
// to zeros against it, any other row against the pixel to its left (zeros
// along runs of one colour), and deflated at ISA-L's fastest level, which
// finds those runs as well as a thorough search does. Files come out about
// the size of libpng's defaults (every filter tried on every row, zlib level
// 6) in a small fraction of the time.
#pragma once

#include <cstdint>
#include <string>

namespace duv {

// Writes width x height pixels of Cairo's RGB24 format (one 32-bit word per
// pixel, 0x00RRGGBB; `stride_words` words per row) as an 8-bit RGB PNG.
// HOST_OK, or HOST_E_IO when the file cannot be written (a partial file is
// removed) and HOST_E_NOMEM when storage is refused.
int32_t write_png_rgb(const std::string &path, const uint32_t *pixels, int32_t stride_words, int32_t width,
                      int32_t height);

// The same PNG appended to `out` (for pictures embedded in other files).
// HOST_OK; HOST_E_RANGE for bad arguments, HOST_E_NOMEM when storage is
// refused (`out` is then as it was).
int32_t encode_png_rgb(std::string &out, const uint32_t *pixels, int32_t stride_words, int32_t width,
                       int32_t height);

}  // namespace duv
