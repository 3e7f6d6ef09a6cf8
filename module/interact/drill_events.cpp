/* drill_events.cpp: the edit-mode events that move between views: the
 * drill-down and go-back command codes, and a double click on a drill
 * marker (which opens the object's notes when it has no sub-diagram). */
#include "interact/drill.h"

#include "interact/hit.h"
#include "interact/hit_object.h"
#include "methods/commands.h"
#include "methods/later_work.h"
#include "methods/method_support.h"

namespace {

constexpr int32_t k_drill_down = 6;
constexpr int32_t k_go_back_codes[] = {0, 76, 3029, 3030};
constexpr int32_t k_band_left = 5;   /* the palette hit band, both ends excluded, from the origin */
constexpr int32_t k_band_right = 42;

enum pointer_area { k_left_of_band, k_in_band, k_diagram };

/* Where the pointer's x lies against the palette hit band; with the palette
 * hidden the band is empty and every x is in the diagram area. */
pointer_area area_of_pointer(const pfd_widget *widget)
{
    if (!widget->palette_visible) return k_diagram;
    const int32_t x = widget->pointer.x - (widget->region ? widget->region->scroll_x : 0);
    if (x > k_band_right) return k_diagram;
    return x > k_band_left ? k_in_band : k_left_of_band;
}

bool goes_back(int32_t code)
{
    for (int32_t c : k_go_back_codes)
        if (c == code) return true;
    return false;
}

void drill_down(pfd_widget *widget)
{
    widget->selection_count = -1;
    pfd_object *target = widget->current_object;
    if (area_of_pointer(widget) != k_diagram || !target || !target->drillable) return;
    if (widget->first_object) pfd_deselect(widget, widget->first_object, 1);
    pfd_drill(widget, target, 0);
    pfd_full_repaint(widget, 1);
    widget->current_object = nullptr;
}

}  // namespace

int32_t pfd_drill_command(pfd_widget *widget, int32_t code)
{
    if (!widget || !widget->defaults) return 0;
    if (code == k_drill_down) {
        drill_down(widget);
        return 1;
    }
    if (!goes_back(code)) return 0;
    pfd_cmd_go_back(widget, false);
    return 1;
}

int32_t pfd_drill_double_click(pfd_widget *widget)
{
    if (!widget || !widget->defaults || area_of_pointer(widget) == k_in_band) return 0;
    pfd_object *hit = pfd_hit_test(widget, PFD_HIT_ANY, widget->first_object, widget->pointer, nullptr);
    if (!hit || hit->type == PFD_T_ARROW) return 0;
    /* A marker hit reports status 99 even when the object may not be entered. */
    if (!pfd_drill_marker_hit(widget, hit, widget->pointer) || !hit->drillable) return 0;
    if (hit->subdiagram) {
        pfd_drill(widget, hit, 0);
        widget->selection_count = -1;
        widget->current_object = nullptr;
    } else if (hit->notes) {
        pfd_open_notes(widget, hit);
    }
    return 1;
}
