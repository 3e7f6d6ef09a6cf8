/* contrast.cpp: the colour that contrasts with a background. */
#include "draw/draw.h"

namespace {

double squared_distance(const uint16_t a[3], const uint16_t b[3])
{
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        sum += d * d;
    }
    return sum;
}

} // namespace

host_color pfd_contrast_color(const pfd_widget *widget, host_color background)
{
    const pfd_defaults *d = widget->defaults;
    uint16_t bg[3] = {0, 0, 0};
    host_color_rgb(background, &bg[0], &bg[1], &bg[2]);
    // With black_rgb all 0 and white_rgb all 65535, a grey gets black only above a level of about
    // 42940. Mid grey, 32768, still gets white, because its two distances are nearly equal.
    const double from_black = squared_distance(d->black_rgb, bg);
    const double from_white = squared_distance(d->white_rgb, bg);
    return from_black - from_white > 4e9 ? d->black : d->white;
}
