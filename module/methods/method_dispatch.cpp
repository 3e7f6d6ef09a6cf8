/* method_dispatch.cpp: the per-instance method routine. */
#include "entry/callbacks.h"

/* Methods this widget does not handle go to the host's inherited
 * implementation. */
int32_t pfd_method_dispatch(host_list *, host_instance *, host_widget_object *, host_args *, void *, int32_t)
{
    return HOST_RC_NOT_HANDLED;
}
