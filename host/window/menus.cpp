// menus.cpp: the popup-menu service and host_menu_popup.
#include "window/menus.h"

#include "core/op_tables.h"
#include "messages/message_center.h"

#include <algorithm>
#include <string>

namespace duv {

// Answers popup menus from queued choices instead of asking a user. host_menu_popup records the
// entry texts with show, then lets take consume one choice, so last_menu tells what was offered
// even when nothing was chosen.
MenuService &menus()
{
    static MenuService service;
    return service;
}

int32_t MenuService::take(int32_t count)
{
    if (choices_.empty()) return 0;
    const int32_t choice = choices_.front();
    // Removed before it is checked, so a bad choice does not carry over to the next menu: 5 in a
    // menu of 3 is used up and gives 0.
    choices_.pop_front();
    if (choice >= 1 && choice <= count) return choice;
    // A choice the menu does not have is dismissed, and said: the caller
    // meant some entry.
    if (choice != 0)
        messages().write_log("popup: no entry " + std::to_string(choice) + " in a menu of " + std::to_string(count) +
                             (count == 1 ? " entry" : " entries") + "; none chosen");
    return 0;
}

void MenuService::show(const host_menu_entry *entries, int32_t count)
{
    last_.clear();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = std::clamp<int32_t>(entries[i].length, 0, static_cast<int32_t>(sizeof entries[i].text));
        last_.emplace_back(entries[i].text, static_cast<size_t>(n));
    }
}

void MenuService::reset()
{
    choices_.clear();
    last_.clear();
}

}  // namespace duv

namespace duv::ops {

int32_t host_menu_popup(const host_menu_entry *entries, int32_t count, host_window *)
{
    if (count < 0 || (count > 0 && !entries)) return 0;
    try {
        menus().show(entries, count);
    } catch (...) {
        // The queued choice is not consumed on this path.
        return 0;
    }
    return menus().take(count);
}

}  // namespace duv::ops
