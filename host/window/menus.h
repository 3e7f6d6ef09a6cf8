// menus.h: popup menus the widget shows through the host, answered from a queue of choices.
#pragma once

#include "host_types.h"

#include <deque>
#include <string>
#include <vector>

namespace duv {

class MenuService {
public:
    // The next popup menu shown takes this choice (1-based entry; 0: none).
    void queue(int32_t choice) { choices_.push_back(choice); }
    void clear_queue() { choices_.clear(); }
    // Choices queued that no menu has taken yet.
    size_t queued() const { return choices_.size(); }
    // The choice for a menu of `count` entries: the next queued one, 0 when
    // none is queued or it names no entry.
    int32_t take(int32_t count);
    // The texts of the last menu shown, in order.
    const std::vector<std::string> &last_menu() const { return last_; }
    void show(const host_menu_entry *entries, int32_t count);
    void reset();

private:
    std::deque<int32_t> choices_;
    std::vector<std::string> last_;
};

MenuService &menus();

}  // namespace duv
