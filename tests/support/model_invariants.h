// model_invariants.h: consistency checks of a widget's diagram model for the model tests.
#pragma once

#include "model/model.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

// "" when the model is consistent, else a description of the first broken rule:
// - lists: prev/next mutual, no object twice; only first segments of arrows stand in
//   lists; object types 1..24; label lengths 0..32;
// - chains: every segment's first_seg is its chain's first, prev_seg/next_seg mutual;
// - attachments: each object's entries are exactly the first segments whose tail_node is
//   it (end 2) and the last segments whose head_node is it (end 1); end nodes are objects
//   of the diagram;
// - levels and sub_parent through sub-diagrams (a drilled-into view counts as the
//   sub-diagram of its node, its list being widget->first_object or the list the drill
//   entry above holds); view_node is the top drill entry's node;
// - widget->current_object and title_object are null or in the diagram;
// - colours and fonts: every non-null *_color_ref / font_ref of an object (and the font_ref
//   kept for its uncompressed font while it shows a compressed one), of the
//   defaults and the widget's current_font_ref is an entry of the table holding that
//   value, and each entry's count equals the number of such holders (the defaults'
//   black, white and palette colours count as one holder each unless 0 or 0xFFFF, as
//   the instance set-up references them without keeping the entry); tables ascending,
//   counts positive; font names point into the font-name table;
// - the free-number set: ranges ascending, disjoint, within [0, 2147483646]; no
//   automatic label in use lies in a free range;
// - text: every run lies in the pool below the top, runs do not overlap, a null text has
//   size 0, text lines are linked both ways with offsets inside the run; top + free_bytes
//   == size and the runs plus garbage fill the pool up to the top.
std::string check_model_invariants(pfd_widget *widget);

// "" when every block of the defaults' record pool is accounted for: records reachable
// from the diagram (objects, geometry, attachments, text lines, views, notes), the drill
// stack, the name ranges, the colour and font table entries, the records on the free
// lists, plus `unlisted` records the test holds outside the diagram. Also fails when a
// record is both reachable and on a free list, or twice on a free list.
std::string check_no_lost_records(pfd_widget *widget, size_t unlisted = 0);

// Records on a kind's free list (0 for kind 7 and unknown kinds).
size_t free_list_length(const pfd_defaults *defaults, int32_t kind);

// The number of an automatic label ("PFD" and the next five characters, blank padded,
// reading as a whole number 0..2147483646), or -1.
int64_t automatic_number(const char *label, int32_t length);

}  // namespace testsupport
