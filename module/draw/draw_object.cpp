/* draw_object.cpp: drawing one object. */
#include "draw/draw.h"

void pfd_draw_object(pfd_widget *, pfd_object *object, int32_t mode, int32_t)
{
    if (!object) return;
    /* The mode of the last draw is what other routines read back. */
    object->draw_state = static_cast<uint8_t>(mode);
}

void pfd_draw_handles(pfd_widget *, pfd_object *, int32_t) {}

void pfd_repaint_rects(pfd_widget *, const host_rect *, int32_t) {}
