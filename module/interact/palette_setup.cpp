/* palette_setup.cpp: the palette table: entries top to bottom with their
 * bottom edges and the sizes of nodes placed from the shape entries. */
#include "interact/palette.h"

namespace {

struct palette_row {
    int32_t code;
    int32_t bottom;
    int32_t width_grids;   /* placing size in grid steps; 0: not a shape entry */
    int32_t height_grids;
};

/* Shape tools first, then the property entries, then go back. */
constexpr palette_row k_rows[PFD_PALETTE_ENTRIES] = {
    {2, 28, 3, 2},  {21, 51, 3, 2}, {14, 79, 3, 3}, {3, 103, 2, 2}, {24, 117, 3, 3},
    {35, 140, 0, 0}, {34, 160, 0, 0}, {33, 180, 0, 0}, {32, 200, 0, 0}, {31, 216, 0, 0},
    {30, 229, 0, 0}, {29, 253, 0, 0}, {28, 271, 0, 0}, {27, 304, 0, 0},
};

} // namespace

void pfd_palette_setup(pfd_widget *widget)
{
    pfd_defaults *d = widget->defaults;
    const int32_t grid = d->grid;
    for (int i = 0; i < PFD_PALETTE_ENTRIES; ++i) {
        pfd_palette_entry &e = d->palette_table[i];
        e.code = k_rows[i].code;
        e.bottom = k_rows[i].bottom;
        e.place_width = k_rows[i].width_grids * grid;
        e.place_height = k_rows[i].height_grids * grid;
    }
    d->palette_count = PFD_PALETTE_ENTRIES;
    d->palette_properties = PFD_PALETTE_PROPERTIES;
    d->current_tool = 2;
}

int32_t pfd_palette_entry_at(const pfd_widget *widget, int32_t y)
{
    const pfd_defaults *d = widget->defaults;
    for (int32_t i = 0; i < d->palette_count; ++i)
        if (y < d->palette_table[i].bottom) return i;
    return -1;
}
