/* embedded.cpp: embedded host objects (later work: nodes keep no host object
 * for now). */
#include "output/embedded.h"

void pfd_realise_embedded(pfd_widget *, pfd_object *, int32_t, int32_t) {}
