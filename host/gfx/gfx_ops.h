// gfx_ops.h: the host's graphics, text, colour and pointer operations as host code and tests call them.
//
// Defined here (gfx_ops.cpp, color_ops.cpp, surface_ops.cpp), with the names
// and signatures of their lines in host_ops.def:
//   table 10  host_gfx_device, host_gfx_device_info, host_gfx_select_device;
//             surfaces: host_gfx_create_surface, host_gfx_resize_surface,
//             host_gfx_release, host_gfx_copy_area, host_gfx_bitmap_data
//   table 11  every operation: state, primitives, point lists
//   table 12  host_gfx_set_font, host_gfx_text, host_gfx_text_metrics,
//             host_gfx_text_width, host_gfx_line_end
//   table 13  every operation: colours
//   table 14  host_gfx_set_pointer
//
// Drawing goes to the current device (gfx_context.h). Arguments are checked
// before a device sees them; a failing call changes nothing and returns:
//   HOST_E_RANGE  null pointers, negative counts, coordinates outside 16 bits,
//                 negative sizes or radii, codes outside their sets (fill 0, 1,
//                 50; polygon kind 1, 5; line style 0-2; draw mode 3, 6;
//                 pointer shapes), colours that are not live host colours,
//                 polygons of more than 65535 points, device records that name
//                 no live device
//   HOST_E_NOMEM  storage refused
// Handle results (point lists) are null on failure; colour results are
// HOST_NO_COLOR.
#pragma once

#include "host_types.h"

// Declared from the operation list itself, so a definition whose signature
// drifts from its line fails to compile instead of adding an overload.
namespace duv::ops {
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) R NAME PARAMS;
#include "host_ops.def"
#undef HOST_OP
}  // namespace duv::ops
