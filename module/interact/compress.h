/* compress.h: the compressed view: compress steps and going back from them. */
#ifndef TRELVEX_COMPRESS_H
#define TRELVEX_COMPRESS_H

#include "entry/widget.h"

/* One more compress step; `first` is 1 when the view was not compressed
 * before. */
void pfd_compress(pfd_widget *widget, int32_t first);

/* Undo compress steps down to `level`: 1 when the view was not compressed
 * (nothing done), else 0. */
int32_t pfd_uncompress(pfd_widget *widget, int32_t level);

#endif
