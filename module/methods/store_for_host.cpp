/* store_for_host.cpp: storing the diagram for the host before it stores the
 * frame (method 44): written where the output options name, then the
 * options point the next read at it. */
#include "methods/methods.h"

#include "interact/compress.h"
#include "methods/method_support.h"
#include "methods/options.h"
#include "methods/widget_copy.h"
#include "store/store.h"

#include <cstring>

int32_t pfd_store_for_host(pfd_widget *widget)
{
    if (widget->modification_count == 0) return PFD_RC_NOT_HANDLED;
    pfd_object *const current = widget->current_object;
    widget->saving = 1;
    pfd_widget_copy copy;
    pfd_copy_begin(&copy, widget);
    pfd_widget *writer = &copy.widget;

    /* A diagram read from elsewhere is kept in the widget's own list too. */
    if (writer->dtype != 0 && std::memcmp(writer->data_name, writer->out_name, PFD_NAME_LEN) != 0) {
        char out[PFD_NAME_LEN];
        std::memcpy(out, writer->out_name, PFD_NAME_LEN);
        const double otype = writer->otype;
        std::memset(writer->out_name, ' ', PFD_NAME_LEN);
        writer->otype = 0;
        pfd_save(writer, 1);
        std::memcpy(writer->out_name, out, PFD_NAME_LEN);
        writer->otype = otype;
    }
    pfd_save(writer, 1);
    pfd_options_write_stored(writer, pfd_instance_list(widget));
    for (int32_t level = 0; level < widget->compress_level; ++level)
        pfd_compress(writer, writer->compress_level == 0);
    pfd_copy_end(&copy);

    widget->current_object = current;
    widget->saving = 0;
    widget->modification_count = 0;
    return PFD_RC_NOT_HANDLED;
}
