/* compress.h: the compressed view: compress steps and going back from them.
 *
 * compress_level counts the steps applied to the view on screen. Every
 * object of the view but the title keeps the state it had before the first
 * step (pfd_object.uncompressed), and each step or partial undo recomputes
 * the objects from that state, so going back to level 0 restores every
 * coordinate, width and font exactly. The caller asks for the repaint. */
#ifndef TRELVEX_COMPRESS_H
#define TRELVEX_COMPRESS_H

#include "entry/widget.h"

/* One more compress step; `first` is 1 when the view was not compressed
 * before. With SCALEOPT 1 a first step fits the whole diagram into the
 * window (COMPRESS_PCT is set to match) and does nothing when it fits
 * already; otherwise each step divides by 100 / (100 - COMPRESS_PCT). */
void pfd_compress(pfd_widget *widget, int32_t first);

/* Undo compress steps down to `level` (0: all of them): 1 when the view was
 * not compressed (nothing done), else 0. */
int32_t pfd_uncompress(pfd_widget *widget, int32_t level);

/* The handlers' command 42 ("_COMPRESS_"): end text editing, clear the
 * selection and compress one step with the busy pointer shown, then have
 * the window updated and fully repainted. A view fitted to the window
 * (SCALEOPT 1) is compressed once only. */
void pfd_compress_command(pfd_widget *widget);

#endif
