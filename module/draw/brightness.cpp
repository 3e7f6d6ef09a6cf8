/* brightness.cpp: scaling a colour's brightness in HSV, for bevel colours. */
#include "draw/draw.h"

namespace {

constexpr double k_full = 65535.0;

struct hsv {
    double hue;        /* degrees 0..360; meaningless when saturation is 0 */
    double saturation; /* 0..1 */
    double value;      /* 0..65535: the largest component */
};

double clamp(double v, double low, double high)
{
    return v < low ? low : v > high ? high : v;
}

hsv to_hsv(const uint16_t rgb[3])
{
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const double high = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const double low = r < g ? (r < b ? r : b) : (g < b ? g : b);
    hsv out{0.0, 0.0, high};
    // Black and greys leave here with saturation 0, before the divisions by high and span.
    if (high <= 0.0 || high == low) return out;
    const double span = high - low;
    out.saturation = span / high;
    double hue;
    if (high == r)
        hue = (g - b) / span;
    else if (high == g)
        hue = 2.0 + (b - r) / span;
    else
        hue = 4.0 + (r - g) / span;
    hue *= 60.0;
    // Hues between magenta and red come out negative: (65535, 0, 65535) gives -1 * 60 = -60, which
    // becomes 300.
    if (hue < 0.0) hue += 360.0;
    out.hue = hue;
    return out;
}

// Clamping first keeps the rounding from wrapping: 65535.5 is cut to 65535.
uint16_t component(double v)
{
    return static_cast<uint16_t>(clamp(v, 0.0, k_full) + 0.5);
}

/* The six-sector rule; hue 360 counts as 0. */
void to_rgb(const hsv &c, uint16_t out[3])
{
    if (c.saturation <= 0.0) {
        out[0] = out[1] = out[2] = component(c.value);
        return;
    }
    const double hue = c.hue >= 360.0 ? 0.0 : c.hue;
    const int sector = static_cast<int>(hue / 60.0);
    const double f = hue / 60.0 - sector;
    const double v = c.value, s = c.saturation;
    // p is the smallest component, q falls and t rises across a sector. Hue 90 at full saturation
    // and value is sector 1 with f = 0.5, giving (32768, 65535, 0).
    const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    double r, g, b;
    switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    out[0] = component(r);
    out[1] = component(g);
    out[2] = component(b);
}

} // namespace

// The input is read completely before the output is written, so both may be the same array. With
// either pointer null nothing is written.
void pfd_scale_brightness(const uint16_t rgb_in[3], uint16_t rgb_out[3], double factor)
{
    if (!rgb_in || !rgb_out) return;
    if (!(factor >= 0.0)) factor = 0.0; /* NaN too */
    // At factor 1.5, (20000, 10000, 0) becomes (30000, 15000, 0), while full red, having no room
    // left, becomes (65535, 32768, 32768). Factor 2 turns a full-value colour white.
    factor = clamp(factor, 0.0, 2.0);
    hsv c = to_hsv(rgb_in);
    /* A colour at full value cannot get brighter: lighten it towards white. */
    if (c.value >= k_full && factor > 1.0)
        c.saturation = clamp(c.saturation * (2.0 - factor), 0.0, 1.0);
    else
        c.value = c.value * factor < k_full ? c.value * factor : k_full;
    to_rgb(c, rgb_out);
}
