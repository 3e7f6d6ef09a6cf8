/* node_text.cpp: drawing an object's laid-out text lines at their baselines. */
#include "draw/draw_internal.h"

void pfd_select_font(const pfd_widget *widget, const pfd_object *object)
{
    /* Always selected, even when null (the device's default): otherwise an
     * object without a font of its own would be drawn in the font of the
     * object drawn before it. */
    host_gfx_set_font(object->font ? object->font : widget->current_font);
}

void pfd_draw_lines(const pfd_object *object)
{
    if (!object->text || object->text_size <= 0) return;
    host_device *device = host_gfx_device();
    const int32_t line_end = device ? host_gfx_line_end(device) : '\n';
    for (const pfd_text_line *line = object->first_line; line; line = line->next) {
        if (line->start < 0 || line->start >= object->text_size) continue;
        int32_t count = line->length;
        if (count > object->text_size - line->start) count = object->text_size - line->start;
        const char *bytes = object->text + line->start;
        /* The separator after a line is never drawn. */
        if (count > 0 && (bytes[count - 1] == static_cast<char>(line_end) || bytes[count - 1] == '\0')) --count;
        if (count >= 1) host_gfx_text(line->x, line->y, bytes, count);
    }
}
