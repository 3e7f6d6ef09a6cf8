/* move.cpp: moving nodes and arrows. Placeholder until the moves are written:
 * it changes nothing and answers with the object itself. */
#include "route/move.h"

pfd_object *pfd_move_object(pfd_widget *, pfd_object *object, host_point, int32_t, pfd_object *)
{
    return object;
}
