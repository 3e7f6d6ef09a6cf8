/* method_dispatch.cpp: the per-instance method routine: host and class methods by number. */
#include "entry/callbacks.h"
#include "entry/instance.h"
#include "methods/options.h"

int32_t pfd_method_dispatch(host_list *, host_instance *instance, host_widget_object *hwo, host_args *, void *,
                            int32_t method)
{
    pfd_widget *widget = pfd_widget_of(instance);
    if (!widget) return HOST_RC_NOT_HANDLED;
    pfd_record_host(widget, hwo, nullptr);
    switch (method) {
    case 12:
    case 269:
        /* Set-up runs once; the host's own set-up follows. */
        if (!widget->defaults->record_pool && pfd_options_setup(widget) != 0) return 3;
        return HOST_RC_NOT_HANDLED;
    default:
        return HOST_RC_NOT_HANDLED;
    }
}
