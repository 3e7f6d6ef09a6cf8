// diagram_summary.cpp: reading a diagram's list form back into counts, views, labels and arrows.
#include "diagram_summary.h"

#include "lists/list_store.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace trelvex {

namespace {

// Reads a diagram's stored list and gathers it into a DiagramSummary. summarise_diagram turns each
// sub-list into a Record, ArrowChains links the segment records into arrows, and the counts come
// from both. Chains refer to records by index, so the record vector must not change while they are
// in use. name_ends has to run before the arrows are copied out, since it fills in their from, to
// and joins fields.
constexpr int kArrowSegment = 1;
constexpr int kTitle = 22;

// One stored record, with the keys the summary needs.
struct Record {
    int view = 1;
    int subview = 0;
    int id = 0;
    int type = 0;
    // Any negative id means a free end; 0 is an id like the others and is looked up.
    int head_id = -1;
    int tail_id = -1;
    int head_x = 0, head_y = 0, tail_x = 0, tail_y = 0;
    std::string label;
    std::string link;
    std::string text;  // its lines joined by blanks
};

// Strips blanks at the end only, so leading blanks stay and a text of blanks alone becomes empty.
std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

int number(const host_list &list, const char *key, int missing)
{
    const duv::ListItem *item = list.find_item(key);
    if (!item || item->value.kind != duv::ItemKind::numeric || !std::isfinite(item->value.number)) return missing;
    const double v = item->value.number;
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. Fractions are cut toward zero: 2.9 gives 2.
    if (v < -2147483648.0 || v > 2147483647.0) return missing;
    return static_cast<int>(v);
}

std::string text(const host_list &list, const std::string &key)
{
    const duv::ListItem *item = list.find_item(key);
    if (!item || item->value.kind != duv::ItemKind::character) return {};
    return trimmed(item->value.text.str());
}

Record read_record(const host_list &list)
{
    Record r;
    r.view = number(list, "_VUE_", 1);
    r.subview = number(list, "_SUBVUE_", 0);
    r.id = number(list, "_ID_", 0);
    r.type = number(list, "_TYPE_", 0);
    r.head_id = number(list, "_HID_", -1);
    r.tail_id = number(list, "_TID_", -1);
    r.head_x = number(list, "_X1_", 0);
    r.head_y = number(list, "_Y1_", 0);
    r.tail_x = number(list, "_X2_", 0);
    r.tail_y = number(list, "_Y2_", 0);
    r.label = text(list, "_LABEL_");
    r.link = text(list, "_LINK_");
    // The count is stored data, so it is held to 0 to 999: -3 reads no line and 5000 reads the
    // first 999.
    const int lines = std::clamp(number(list, "_NTEXT_", 0), 0, 999);
    for (int i = 1; i <= lines; ++i) {
        const std::string line = text(list, "_TEXT" + std::to_string(i) + "_");
        // Skipping empty lines before the separator is added keeps single blanks: "A", "", "B"
        // gives "A B".
        if (line.empty()) continue;
        if (!r.text.empty()) r.text += ' ';
        r.text += line;
    }
    return r;
}

std::vector<Record> read_records(host_list_id id)
{
    std::vector<Record> records;
    const host_list *list = duv::lists().get(id);
    // An unknown list id ends up as an empty summary, not as an error.
    if (!list) return records;
    records.reserve(list->size());
    for (const duv::ListItem &item : list->items()) {
        if (item.value.kind != duv::ItemKind::list) continue;
        const host_list *sub = duv::lists().get(item.value.list);
        if (sub) records.push_back(read_record(*sub));
    }
    return records;
}

uint64_t key_of(int view, int id)
{
    // The view fills the upper 32 bits and the id the lower: view 2, id 5 gives 0x200000005.
    // Without the step through uint32_t a negative id would be sign-extended and overwrite the
    // view.
    return (static_cast<uint64_t>(static_cast<uint32_t>(view)) << 32) | static_cast<uint32_t>(id);
}

// The arrows of the diagram: chains of segments, each from the segment no
// other segment continues into, following the head ids as the reader does.
class ArrowChains {
public:
    explicit ArrowChains(const std::vector<Record> &records) : records_(records)
    {
        // emplace leaves an existing key alone, so when two records of a view share an id, the
        // first stored one is found.
        for (size_t i = 0; i < records.size(); ++i) by_id_.emplace(key_of(records[i].view, records[i].id), i);
        next_.assign(records.size(), kNone);
        std::vector<bool> continued(records.size(), false);
        for (size_t i = 0; i < records.size(); ++i) {
            const size_t n = next_segment(i);
            // A segment continues at most one other. If A and B both lead into C, the first
            // stored, A, gets the link; B ends its chain there and name_ends reports it as joining
            // A's arrow.
            if (n == kNone || continued[n]) continue;
            next_[i] = n;
            continued[n] = true;
        }
        // Holds, for each segment, the index of its arrow's first segment, and doubles as the
        // visited mark that stops walk.
        first_of_.assign(records.size(), kNone);
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].type == kArrowSegment && !continued[i]) walk(i);
        // Segments left over close a circle that ill-made ids made: each such
        // circle counts as one arrow from its first stored segment.
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].type == kArrowSegment && first_of_[i] == kNone) walk(i);
    }

    const std::vector<ArrowSummary> &arrows() const { return arrows_; }

    // Labels of the ends, once every chain is known (a head may join an
    // arrow that comes later in the list).
    void name_ends()
    {
        for (size_t a = 0; a < arrows_.size(); ++a) {
            const Record &first = records_[firsts_[a]];
            const Record &last = records_[lasts_[a]];
            // An arrow starts at the tail of its first segment and ends at the head of its last. A
            // tail resting on another arrow gets that arrow's label too, but joins is set for the
            // head alone.
            arrows_[a].from = end_label(first.view, first.tail_id, nullptr);
            bool joins = false;
            arrows_[a].to = end_label(last.view, last.head_id, &joins);
            arrows_[a].joins = joins;
        }
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    size_t find(int view, int id) const
    {
        auto it = by_id_.find(key_of(view, id));
        return it == by_id_.end() ? kNone : it->second;
    }

    // The segment that continues segment i: the one its head id names, when
    // that one starts where i ends.
    size_t next_segment(size_t i) const
    {
        const Record &s = records_[i];
        if (s.type != kArrowSegment || s.head_id < 0) return kNone;
        const size_t n = find(s.view, s.head_id);
        if (n == kNone || n == i || records_[n].type != kArrowSegment) return kNone;
        const Record &t = records_[n];
        // A matching id is not enough, as a head may also rest on another arrow part way along. A
        // head at (40, 10) continues a segment whose tail is at (40, 10); with that tail at (20,
        // 10) the chain ends here.
        return t.tail_x == s.head_x && t.tail_y == s.head_y ? n : kNone;
    }

    void walk(size_t first)
    {
        ArrowSummary arrow;
        arrow.label = records_[first].label;
        arrow.view = records_[first].view;
        size_t last = first;
        // The visited mark ends the loop on a circle: from 3 in 3 -> 5 -> 3 it counts two segments
        // and leaves 5 as the last.
        for (size_t i = first; i != kNone && first_of_[i] == kNone; i = next_[i]) {
            first_of_[i] = first;
            ++arrow.segments;
            last = i;
        }
        // The three vectors grow together, so one index means the same arrow in each of them.
        arrows_.push_back(arrow);
        firsts_.push_back(first);
        lasts_.push_back(last);
    }

    std::string end_label(int view, int id, bool *joins) const
    {
        if (id < 0) return {};
        const size_t k = find(view, id);
        if (k == kNone) return {};
        if (records_[k].type != kArrowSegment) return records_[k].label;
        if (joins) *joins = true;
        // An arrow takes its label from its first segment, so a head resting on a later segment is
        // led back there.
        const size_t first = first_of_[k];
        return first == kNone ? records_[k].label : records_[first].label;
    }

    // A reference, not a copy: the records must outlive this object.
    const std::vector<Record> &records_;
    std::unordered_map<uint64_t, size_t> by_id_;
    // next_ and first_of_ are indexed by record, firsts_ and lasts_ by arrow.
    std::vector<size_t> next_, first_of_, firsts_, lasts_;
    std::vector<ArrowSummary> arrows_;
};

}  // namespace

std::string type_name(int type)
{
    static const char *const names[] = {
        nullptr,           "arrow segment",  "rectangle",      "ellipse",       "free text",
        "diamond",         "parallelogram",  "manual input",   "hexagon",       "stadium",
        "horizontal drum", "horizontal drum", "display",       "display",       "diamond with corners",
        "pentagon up",     "pentagon right", "pentagon left",  "pentagon down", "trapezoid",
        "cylinder",        "rounded rectangle", "title",       "cycle",         "embedded object"};
    // Index 0 holds a null pointer, which must not reach std::string, and the table ends at 24.
    if (type >= 1 && type <= 24) return names[type];
    return "type " + std::to_string(type);
}

DiagramSummary summarise_diagram(host_list_id list)
{
    const std::vector<Record> records = read_records(list);
    DiagramSummary summary;
    summary.records = static_cast<int>(records.size());
    std::set<int> views;
    std::map<int, int> objects_in_view;  // nodes and arrows of each view
    for (const Record &r : records) {
        ++summary.by_type[r.type];
        views.insert(r.view);
        if (r.type == kArrowSegment) continue;
        // Only nodes are counted here; arrows follow once they are chained, so one of three
        // segments adds one object, not three.
        ++objects_in_view[r.view];
        summary.nodes.push_back(NodeSummary{r.label, r.type, r.view});
        // The first title record of view 1 wins, with its text lines and not its label. The title
        // is then set even if that text is empty.
        if (r.type == kTitle && r.view == 1 && !summary.title) summary.title = r.text;
    }
    ArrowChains chains(records);
    chains.name_ends();
    summary.arrows = chains.arrows();
    for (const ArrowSummary &a : summary.arrows) ++objects_in_view[a.view];
    for (const Record &r : records) {
        if (r.type == kArrowSegment || (r.subview == 0 && r.link.empty())) continue;
        const auto inline_objects = objects_in_view.find(r.subview);
        summary.subdiagrams.push_back(SubdiagramSummary{
            r.label, r.subview, r.subview > 0 && inline_objects != objects_in_view.end() ? inline_objects->second : 0,
            r.link});
    }
    summary.views.assign(views.begin(), views.end());
    return summary;
}

}  // namespace trelvex
