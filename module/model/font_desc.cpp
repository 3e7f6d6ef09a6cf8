/* font_desc.cpp: font descriptions between the model's form and the host's. */
#include "model/model.h"

#include <cstring>

// Converts descriptions field by field between the model's layout and the host's. The name crosses
// only on the way to the host, where it becomes a blank-padded field without a terminator.
void pfd_font_desc_to_host(const pfd_font_desc *desc, host_font_desc *out)
{
    std::memset(out, 0, sizeof *out);
    std::memset(out->name, ' ', sizeof out->name);
    if (desc->name) {
        const size_t n = std::strlen(desc->name);
        // A name longer than the field is cut to its size, and a shorter one keeps the blanks set
        // above.
        std::memcpy(out->name, desc->name, n < sizeof out->name ? n : sizeof out->name);
    }
    std::memcpy(out->option, desc->option, sizeof out->option);
    out->family = desc->family;
    std::memcpy(out->file, desc->file, sizeof out->file);
    out->charset = desc->charset;
    out->points = desc->points;
    out->style = desc->style;
    out->weight = desc->weight;
    out->width = desc->width;
    std::memcpy(out->priority, desc->priority, sizeof out->priority);
    out->port = desc->port;
}

void pfd_font_desc_from_host(const host_font_desc *in, pfd_font_desc *out)
{
    // Leaves the name null, so the caller has to attach a stored string afterwards, as setup_fonts
    // does through pfd_font_name.
    std::memset(out, 0, sizeof *out);
    std::memcpy(out->option, in->option, sizeof out->option);
    out->family = in->family;
    std::memcpy(out->file, in->file, sizeof out->file);
    out->charset = in->charset;
    out->points = in->points;
    out->style = in->style;
    out->weight = in->weight;
    out->width = in->width;
    std::memcpy(out->priority, in->priority, sizeof out->priority);
    out->port = in->port;
}

int32_t pfd_color_in_table(const pfd_widget *widget, host_color color)
{
    // Relies on the list ascending by colour: looking for 5 among 3, 7, 9 stops at 7.
    for (const pfd_color_entry *e = widget->color_table; e && e->color <= color; e = e->next)
        if (e->color == color) return 1;
    return 0;
}

int32_t pfd_font_in_table(const pfd_widget *widget, const host_font *font)
{
    for (const pfd_font_entry *e = widget->font_table; e; e = e->next)
        if (e->font == font) return 1;
    return 0;
}
