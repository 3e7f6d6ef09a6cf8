/* embedded.cpp: embedded host objects (later work: nodes keep no host object
 * for now), and their visibility as views change. */
#include "output/embedded.h"

void pfd_realise_embedded(pfd_widget *, pfd_object *, int32_t, int32_t) {}

void pfd_embedded_visibility(pfd_widget *widget, int32_t hide)
{
    if (!widget) return;
    /* The child notices the host sends while objects change belong to their
     * nodes, not to new children. */
    const uint8_t embedding = widget->embedding;
    widget->embedding = 1;
    for (pfd_object *object = widget->first_object; object; object = object->next) {
        if (object->type != PFD_T_EMBEDDED || !object->geom) continue;
        host_object *embedded = static_cast<pfd_node_geom *>(object->geom)->embedded;
        if (!embedded || (hide && !embedded->shown)) continue;
        host_obj_set_hidden(embedded, hide ? 1 : 0);
    }
    widget->embedding = embedding;
}
