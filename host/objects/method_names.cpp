// method_names.cpp: the host's method-name table and standard names.
#include "objects/objects.h"

#include "lists/list_name.h"


namespace duv {

// Translates between method names and the numbers a widget's dispatcher takes, and holds a
// separate list of standard names by index. ObjectStore::send_named asks method_number first and
// turns to an object's own named handlers when the answer is -1. The two numberings are unrelated:
// 44 is _STORE_ as a method but _INSTANCE_NAME_ as a standard name, and _TERM_ is method 127 but
// standard name 100.
const std::vector<MethodName> &method_names()
{
    // Names an application or the widget itself may send; the number is the
    // method the widget's dispatcher runs.
    static const std::vector<MethodName> names = {
        {"_GET_INFO_", 7},        {"_SET_UP_", 12},         {"_REFRESH_", 13},
        {"_GET_STATUS_", 30},     {"_STORE_", 44},          {"_TERM_CHECK_", 62},
        {"_WAS_SELECTED_", 109},  {"_SET_CMD_", 119},       {"_TERM_", 127},
        {"_DISPLAY_", 154},       {"_SELECT_", 211},        {"_ACTIVATE_", 214},
        {"_POPUP_", 260},         {"_INIT_", 269},          {"_SETUP_DISPLAY_", 270},
        {"_POST_DISPLAY_", 271},  {"_REREAD_", 272},        {"_ATTRIBUTES_", 276},
        {"_SET_INFO_", 298},      {"_SET_DEFAULT_COLOR_", 305}, {"_DRAW_", 306},
        {"_LIST_CONNECTED_", 311}, {"_ADD_NODE_", 316},     {"_ADD_ARROW_", 317},
        {"_SET_DEFAULTS_", 331},  {"_GET_DEFAULTS_", 332},  {"_GAIN_FOCUS_", 367},
        {"_LOSE_FOCUS_", 368},    {"_POINTER_HINT_", 452},  {"_DISABLE_", 487},
        {"_ENABLE_", 488},        {"_NOTIFY_", 775},
    };
    return names;
}

int32_t method_number(std::string_view name)
{
    // Only the incoming name is folded, so a table entry must itself be spelled in folded form or
    // it is never found.
    const std::string folded = fold_name(name);
    for (const auto &m : method_names())
        if (folded == m.name) return m.number;
    return -1;
}

std::string_view method_name(int32_t number)
{
    for (const auto &m : method_names())
        if (m.number == number) return m.name;
    return {};
}

const char *standard_name(int32_t index)
{
    // Our host's standard item and method names, one table for both.
    switch (index) {
    case 2: return "_PARENT_";
    case 3: return "_NAME_";
    case 5: return "_INITIALISED_";
    case 6: return "_CLASS_DATA_";
    // This name has no method number, so sending it reaches the handler that WidgetHost stores
    // under this string in Object::named.
    case 8: return "_TERM_RUNNING_";
    case 9: return "_TYPE_";
    case 21: return "_OWNER_";
    case 32: return "_ACTIVATE_";
    case 44: return "_INSTANCE_NAME_";
    case 54: return "_CHILDREN_";
    case 61: return "_CLASSNAME_";
    case 69: return "_MODIFYING_";
    case 93: return "_TRACK_CHILDREN_";
    case 94: return "_KEEP_SCROLL_";
    case 100: return "_TERM_";
    case 101: return "_REREAD_OPTIONS_";
    case 103: return "_GEOMETRY_";
    case 113: return "_LEFT_";
    case 114: return "_TOP_";
    case 115: return "_RIGHT_";
    case 116: return "_BOTTOM_";
    case 174: return "_NEW_";
    // Not null, because callers build std::string keys from the result.
    default: return "";
    }
}

}  // namespace duv
