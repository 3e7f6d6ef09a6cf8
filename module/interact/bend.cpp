/* bend.cpp: removing a bend. Placeholder until the arrow editing is written:
 * it leaves the chain as it is (a collinear junction draws like a straight
 * line). */
#include "interact/bend.h"

void pfd_remove_bend(pfd_widget *, pfd_object *, host_point, int32_t) {}
