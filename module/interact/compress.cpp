/* compress.cpp: the compressed view (compress steps are later work: for now
 * only the compress level is kept). */
#include "interact/compress.h"

void pfd_compress(pfd_widget *widget, int32_t)
{
    if (widget) ++widget->compress_level;
}

int32_t pfd_uncompress(pfd_widget *widget, int32_t level)
{
    if (!widget || widget->compress_level <= 0) return 1;
    widget->compress_level = level > 0 && level < widget->compress_level ? level : 0;
    return 0;
}
