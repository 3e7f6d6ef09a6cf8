// cairo_vector.h: the vector device written through Cairo: one page of PDF.
#pragma once

#include "gfx/cairo_device.h"

#include <cstdint>
#include <string>

namespace duv {

// One PDF page of width x height pixels at 96 dpi (width x height x 0.75
// points). The file is opened when the device is made and complete after
// finish(). Exclusive-or feedback is never written to a file. Clipping is
// applied only when it changes, and objects wholly inside the clip are
// written without one, so the file and the time to write it grow in step
// with the objects drawn. (SVG has its own writer: svg_device.h.)
class CairoVectorDevice : public CairoDevice {
public:
    static constexpr double kDpi = 96.0;
    static constexpr double kPointsPerPixel = 0.75;

    // A device that cannot write the file (no such folder, bad size) cannot
    // draw (HOST_DEV_CANNOT_DRAW); finish() then says HOST_E_IO.
    CairoVectorDevice(const std::string &path, int32_t width, int32_t height);
    ~CairoVectorDevice() override;

    // Complete the file. HOST_OK, or HOST_E_IO when it could not be written.
    int32_t finish();
    // Pictures of raster devices are embedded as images.
    int32_t copy_from(const Device &source, const host_rect &rect, host_point at) override;

protected:
    void commit(Context &ctx, Paint paint, host_color color) override;
    void commit_text(Context &ctx, double x, double y, std::string_view bytes, host_color color) override;

private:
    void paint_page();

    bool finished_ = false;
};

}  // namespace duv
