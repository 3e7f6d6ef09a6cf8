/* table_columns.h: the fixed columns of the table form, in their stored
 * order, with their types and lengths: what the writer defines is what the
 * reader looks for. */
#ifndef TRELVEX_TABLE_COLUMNS_H
#define TRELVEX_TABLE_COLUMNS_H

#include "store/store_internal.h"

namespace pfd_table {

/* The fixed columns, in their order. Text columns go after _Y2_, the
 * permission columns (UNDOC only) after _CORNER_, the note columns last. */
enum column {
    C_VUE, C_SUBVUE, C_LINK, C_TYPE, C_ID, C_LABEL, C_LEVEL, C_HID, C_TID, C_X1, C_Y1, C_X2, C_Y2,
    C_JTEXT, C_TCOLOR, C_LWIDTH, C_LSTYLE, C_LCOLOR, C_ICOLOR, C_SCOLOR, C_HEAD, C_APOS, C_TPOS,
    C_STYPE, C_SWIDTH, C_XCOLOR, C_ZCOLOR, C_FONT, C_PERP, C_OPTION, C_FAMILY, C_FNAME, C_CSET,
    C_POINTS, C_STYLE, C_WEIGHT, C_WIDTH, C_PRTY, C_PORT, C_CORNER,
    C_TRCKHT, C_DRILL, C_REMOVE, C_EDIT, C_MOVE, C_COPY, C_GROW, C_PASTE, C_MAXIN, C_MAXOUT,
    C_COUNT
};

struct column_def {
    const char *name;
    char type;
    int32_t length;
};

inline constexpr column_def k_columns[C_COUNT] = {
    {"_VUE_", 'N', 8},     {"_SUBVUE_", 'N', 8}, {"_LINK_", '$', PFD_NAME_LEN},
    {"_TYPE_", 'N', 8},    {"_ID_", 'N', 8},     {"_LABEL_", '$', PFD_LABEL_LEN},
    {"_LEVEL_", 'N', 8},   {"_HID_", 'N', 8},    {"_TID_", 'N', 8},
    {"_X1_", 'N', 8},      {"_Y1_", 'N', 8},     {"_X2_", 'N', 8},
    {"_Y2_", 'N', 8},      {"_JTEXT_", '$', 2},  {"_TCOLOR_", '$', PFD_COLOR_NAME},
    {"_LWIDTH_", 'N', 8},  {"_LSTYLE_", 'N', 8}, {"_LCOLOR_", '$', PFD_COLOR_NAME},
    {"_ICOLOR_", '$', PFD_COLOR_NAME}, {"_SCOLOR_", '$', PFD_COLOR_NAME}, {"_HEAD_", '$', 1},
    {"_APOS_", 'N', 8},    {"_TPOS_", 'N', 8},   {"_STYPE_", 'N', 8},
    {"_SWIDTH_", 'N', 8},  {"_XCOLOR_", '$', PFD_COLOR_NAME}, {"_ZCOLOR_", '$', PFD_COLOR_NAME},
    {"_FONT_", '$', PFD_FONT_NAME}, {"_PERP_", 'N', 8}, {"_OPTION_", 'N', 8},
    {"_FAMILY_", 'N', 8},  {"_FNAME_", '$', PFD_FONT_NAME}, {"_CSET_", 'N', 8},
    {"_POINTS_", 'N', 8},  {"_STYLE_", 'N', 8},  {"_WEIGHT_", 'N', 8},
    {"_WIDTH_", 'N', 8},   {"_PRTY_", '$', 8},   {"_PORT_", 'N', 8},
    {"_CORNER_", 'N', 8},
    {"_TRCKHT_", 'N', 8},  {"_DRILL_", 'N', 8},  {"_REMOVE_", 'N', 8},
    {"_EDIT_", 'N', 8},    {"_MOVE_", 'N', 8},   {"_COPY_", 'N', 8},
    {"_GROW_", 'N', 8},    {"_PASTE_", 'N', 8},  {"_MAXIN_", 'N', 8},
    {"_MAXOUT_", 'N', 8},
};

}  // namespace pfd_table

#endif
