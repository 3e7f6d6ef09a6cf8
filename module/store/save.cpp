/* save.cpp: writing the diagram to its output. */
#include "store/store.h"

int32_t pfd_save(pfd_widget *, int32_t) { return 0; }
