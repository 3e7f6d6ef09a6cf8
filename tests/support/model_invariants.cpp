// model_invariants.cpp: walks a widget's diagram and reports the first broken model invariant.
#include "support/model_invariants.h"

#include "model/model.h"

#include "core/host.h"
#include "core/op_tables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace testsupport {

namespace {

// Any list or chain longer than this is taken for a cycle.
constexpr size_t kCycleGuard = 5'000'000;

// Builds the name of an object for every message, and so has to cope with objects that are
// themselves broken: a null pointer gives "<null>", and the address at the end tells apart objects
// whose labels are equal.
std::string describe(const pfd_object *object)
{
    if (!object) return "<null>";
    // The length may be the very thing being reported. A negative one cast to size_t would become
    // huge, and one above PFD_LABEL_LEN would read past the label.
    const int32_t n = std::clamp<int32_t>(object->label_length, 0, PFD_LABEL_LEN);
    std::string label(object->label, static_cast<size_t>(n));
    while (!label.empty() && label.back() == ' ') label.pop_back();
    std::ostringstream out;
    out << (label.empty() ? "<unlabelled>" : label) << " (type " << object->type << ", " << object << ")";
    return out.str();
}

// Null has two meanings here: the object is not an arrow segment, or it is one whose geom is
// missing. Callers that need to tell them apart look at the type first. The object itself must not
// be null.
const pfd_arrow *arrow_of(const pfd_object *object)
{
    return object->type == PFD_T_ARROW ? static_cast<const pfd_arrow *>(object->geom) : nullptr;
}

// Each kind of record threads its free list through a field of its own: attachments and name
// ranges reuse next, views reuse link. The kind must match the list the record came from, since
// the cast is unchecked. A kind without a case ends its list after the first record.
const void *free_link(int32_t kind, const void *record)
{
    switch (kind) {
    case PFD_REC_ARROW: return static_cast<const pfd_arrow *>(record)->free_link;
    case PFD_REC_NODE_GEOM: return static_cast<const pfd_node_geom *>(record)->free_link;
    case PFD_REC_ATTACHMENT: return static_cast<const pfd_attachment *>(record)->next;
    case PFD_REC_OBJECT: return static_cast<const pfd_object *>(record)->free_link;
    case PFD_REC_TEXT_LINE: return static_cast<const pfd_text_line *>(record)->free_link;
    case PFD_REC_VIEW: return static_cast<const pfd_view *>(record)->link;
    case PFD_REC_NAME_RANGE: return static_cast<const pfd_name_range *>(record)->next;
    default: return nullptr;
    }
}

// Walks the whole diagram once, collecting its objects, and checks each rule in turn.
class Checker {
public:
    // A null widget is accepted and leaves d_ null too; walk() then reports it, so no other check
    // runs on it.
    explicit Checker(pfd_widget *widget) : w_(widget), d_(widget ? widget->defaults : nullptr) {}

    // The structural walk: lists, chains, levels. Fills objects_.
    bool walk();
    // Returns the empty string when every check passes.
    std::string check_all();
    const std::string &error() const { return error_; }
    const std::vector<pfd_object *> &objects() const { return objects_; }

private:
    // Joins the parts into one message and returns false, so a check can end with "return
    // fail(...)". The lambdas that count holders rely on the same result.
    template <class... Parts>
    bool fail(const Parts &...parts)
    {
        // The first message stays; a later call cannot replace it.
        if (error_.empty()) {
            std::ostringstream out;
            (out << ... << parts);
            error_ = out.str();
        }
        return false;
    }

    // Both walks pass depth and parent down so that visit() can compare them with what each object
    // has stored.
    bool walk_list(pfd_object *first, int32_t depth, pfd_object *parent);
    bool visit(pfd_object *object, int32_t depth, pfd_object *parent);
    bool walk_chain(pfd_object *first, int32_t depth, pfd_object *parent);
    pfd_object *sub_list_head(pfd_object *node);
    bool check_widget_pointers();
    bool check_attachments();
    bool check_colors();
    bool check_fonts();
    bool check_names();
    bool check_text();
    bool check_lines(const pfd_object *object);
    // Compares the address only and reads nothing through the pointer. The answer is meaningful
    // once walk() has succeeded, because known_ is filled as the walk goes.
    bool is_known(const void *object) const { return known_.count(static_cast<const pfd_object *>(object)) != 0; }

    pfd_widget *w_;
    pfd_defaults *d_;
    // Empty as long as no rule has been found broken.
    std::string error_;
    std::vector<pfd_object *> objects_;  // every object, segments included, in walk order
    // The same objects as objects_, for finding repeats during the walk and for membership tests
    // after it.
    std::unordered_set<const pfd_object *> known_;
    std::unordered_map<const pfd_object *, pfd_object *> drilled_heads_;  // drilled node -> its live list
};

// ---- Structure ------------------------------------------------------------------------

bool Checker::walk()
{
    // d_ is null whenever w_ is, so this test has to come before anything is read through either.
    if (!w_ || !d_) return fail("the widget or its defaults block is null");
    std::vector<pfd_view *> stack;  // top first
    for (pfd_view *e = w_->drill_stack; e; e = e->link) {
        if (stack.size() > kCycleGuard) return fail("the drill stack does not end");
        stack.push_back(e);
    }
    // With nothing drilled into, view_node has to be null.
    pfd_object *expected_view_node = stack.empty() ? nullptr : stack.front()->node;
    if (w_->view_node != expected_view_node)
        return fail("view_node is ", describe(w_->view_node), " but the top drill entry's node is ",
                    describe(expected_view_node));
    // A drill entry's first is the list that was left when its node was entered, so a node's own
    // list is found one step nearer the top. With A entered and then B inside it, the stack is [B,
    // A]: B's list is widget->first_object, A's list is the first of B's entry, and the outermost
    // list is the first of A's entry.
    for (size_t i = 0; i < stack.size(); ++i)
        drilled_heads_[stack[i]->node] = i == 0 ? w_->first_object : stack[i - 1]->first;
    // The walk starts at the outermost list even when the widget shows an inner one, so levels
    // count from 0 whatever the current view is.
    pfd_object *root = stack.empty() ? w_->first_object : stack.back()->first;
    return walk_list(root, 0, nullptr);
}

// The drill stack is asked before the node's own view, because for a drilled node the live list is
// held by the widget or by the entry above, not looked up in subdiagram->first.
pfd_object *Checker::sub_list_head(pfd_object *node)
{
    auto drilled = drilled_heads_.find(node);
    if (drilled != drilled_heads_.end()) return drilled->second;
    return node->subdiagram ? node->subdiagram->first : nullptr;
}

// Walks one list in order and goes down into each sub-diagram before moving on, one recursion per
// level. The first segment of an arrow stands in the list; its other segments are reached through
// walk_chain() at the same depth and with the same parent.
bool Checker::walk_list(pfd_object *first, int32_t depth, pfd_object *parent)
{
    if (first && first->prev) return fail("list head ", describe(first), " has a previous object");
    pfd_object *previous = nullptr;
    for (pfd_object *object = first; object; object = object->next) {
        // This also stops a list that loops to its head: in A, B, A the second arrival at A has B
        // as previous, while A's prev was already found to be null.
        if (object->prev != previous)
            return fail(describe(object), ": prev is ", describe(object->prev), ", the list has ",
                        describe(previous), " before it");
        if (!visit(object, depth, parent)) return false;
        if (object->type == PFD_T_ARROW) {
            if (!walk_chain(object, depth, parent)) return false;
        } else if (object->subdiagram) {
            if (!walk_list(sub_list_head(object), depth + 1, object)) return false;
        }
        previous = object;
    }
    return true;
}

// Records the object, then checks what it stores about itself. Every object passes through here
// once, whether it comes from a list or a chain.
bool Checker::visit(pfd_object *object, int32_t depth, pfd_object *parent)
{
    if (known_.size() > kCycleGuard) return fail("the diagram does not end (a cycle)");
    // A second arrival fails at once, before the object can be added to objects_ again. This is
    // what ends a walk through lists or sub-diagrams that lead back into themselves.
    if (!known_.insert(object).second) return fail(describe(object), " is reached twice in the diagram");
    objects_.push_back(object);
    if (object->type < 1 || object->type > PFD_T_MAX) return fail(describe(object), ": type out of range");
    if (object->label_length < 0 || object->label_length > PFD_LABEL_LEN)
        return fail(describe(object), ": label length ", object->label_length);
    // Level and sub_parent follow from where the walk found the object: an object in the
    // sub-diagram of an outermost node N must have level 1 and sub_parent N.
    if (object->level != depth) return fail(describe(object), ": level ", object->level, ", expected ", depth);
    if (object->sub_parent != parent)
        return fail(describe(object), ": sub_parent ", describe(object->sub_parent), ", expected ", describe(parent));
    return true;
}

// Follows an arrow from its first segment through next_seg. The caller has already visited the
// first segment, so only the later ones are visited here; visiting it again would be reported as a
// repeat.
bool Checker::walk_chain(pfd_object *first, int32_t depth, pfd_object *parent)
{
    pfd_object *previous = nullptr;
    for (pfd_object *segment = first; segment;) {
        if (segment != first && !visit(segment, depth, parent)) return false;
        const pfd_arrow *arrow = arrow_of(segment);
        if (!arrow) return fail(describe(segment), ": an arrow segment without its arrow record");
        if (arrow->first_seg != first)
            return fail(describe(segment), ": first_seg is ", describe(arrow->first_seg), ", the chain starts at ",
                        describe(first));
        // A chain that returns to its first segment is caught here, since visit() is skipped for
        // that one: its prev_seg is null but previous is the last segment. A return to a later
        // segment is caught by visit().
        if (arrow->prev_seg != previous)
            return fail(describe(segment), ": prev_seg is ", describe(arrow->prev_seg), ", expected ",
                        describe(previous));
        // Tested before moving on, so that a wrong link is blamed on the segment that holds it and
        // not on the object it leads to.
        if (arrow->next_seg && arrow->next_seg->type != PFD_T_ARROW)
            return fail(describe(segment), ": next_seg is not a segment");
        previous = segment;
        segment = arrow->next_seg;
    }
    return true;
}

// A later segment of an arrow is as valid a target as an object in a list, because known_ holds
// both.
bool Checker::check_widget_pointers()
{
    const std::pair<const char *, const pfd_object *> pointers[] = {
        {"current_object", w_->current_object},
        {"title_object", w_->title_object},
    };
    for (const auto &[name, object] : pointers)
        if (object && !is_known(object)) return fail("widget ", name, " ", describe(object), " is not in the diagram");
    return true;
}

// ---- Attachments ----------------------------------------------------------------------------

bool Checker::check_attachments()
{
    // The end belongs to the key because an arrow of one segment may start and end at the same
    // node, which then rightly has two entries for that segment.
    std::set<std::tuple<const pfd_object *, const pfd_object *, int32_t>> entries;  // node, segment, end
    for (const pfd_object *node : objects_) {
        size_t count = 0;
        for (const pfd_attachment *a = node->attachments; a; a = a->next) {
            if (++count > kCycleGuard) return fail(describe(node), ": attachment list does not end");
            // Membership is tested before the type, so the type is read only from an object the
            // walk has reached.
            if (!a->segment || !is_known(a->segment) || a->segment->type != PFD_T_ARROW)
                return fail(describe(node), ": attachment names ", describe(a->segment),
                            ", not a segment of the diagram");
            const pfd_arrow *arrow = arrow_of(a->segment);
            if (!arrow) return fail(describe(a->segment), ": an arrow segment without its arrow record");
            // For an arrow from A to B with segments S1 and S2, A holds S1 with the tail end and B
            // holds S2 with the head end. With a single segment S1, both nodes hold S1.
            if (a->end == PFD_END_TAIL && (arrow->first_seg != a->segment || arrow->tail_node != node))
                return fail(describe(node), ": tail attachment of ", describe(a->segment),
                            " which is not a first segment starting there");
            if (a->end == PFD_END_HEAD && (arrow->next_seg || arrow->head_node != node))
                return fail(describe(node), ": head attachment of ", describe(a->segment),
                            " which is not a last segment ending there");
            if (a->end != PFD_END_TAIL && a->end != PFD_END_HEAD)
                return fail(describe(node), ": attachment end ", a->end);
            if (!entries.emplace(node, a->segment, a->end).second)
                return fail(describe(node), ": attachment of ", describe(a->segment), " end ", a->end, " twice");
        }
    }
    for (const pfd_object *segment : objects_) {
        const pfd_arrow *arrow = arrow_of(segment);
        if (!arrow) continue;
        // Only the outer ends of a chain are looked up. The joints between segments need no
        // attachment, so an inner end is treated as null below.
        const bool first = arrow->first_seg == segment, last = !arrow->next_seg;
        const std::tuple<const pfd_object *, int32_t, const char *> ends[] = {
            {first ? arrow->tail_node : nullptr, PFD_END_TAIL, "tail"},
            {last ? arrow->head_node : nullptr, PFD_END_HEAD, "head"},
        };
        for (const auto &[node, end, name] : ends) {
            // A null node is an end that is attached to nothing, which is allowed.
            if (!node) continue;
            if (!is_known(node))
                return fail(describe(segment), ": ", name, " node ", describe(node), " is not in the diagram");
            if (!entries.count({node, segment, end}))
                return fail(describe(segment), ": ", name, " node ", describe(node), " has no attachment for it");
        }
    }
    return true;
}

// ---- Colour and font tables ----------------------------------------------------------------

bool Checker::check_colors()
{
    std::map<const pfd_color_entry *, int64_t> tally;
    std::map<host_color, const pfd_color_entry *> by_color;
    size_t count = 0;
    for (const pfd_color_entry *e = w_->color_table; e; e = e->next) {
        if (++count > kCycleGuard) return fail("the colour table does not end");
        // Strict order also rules out two entries for one colour, so by_color has exactly one
        // entry for each value.
        if (e->next && e->next->color <= e->color)
            return fail("colour table out of order: ", e->color, " before ", e->next->color);
        if (e->count < 1) return fail("colour ", e->color, " has count ", e->count);
        // Registered with zero so that an entry nobody holds still takes part in the final
        // comparison, where its count of at least 1 then fails.
        tally[e] = 0;
        by_color[e->color] = e;
    }
    auto holder = [&](const std::string &who, host_color value, const pfd_color_entry *ref) {
        // A colour without a reference counts for nothing, whatever its value.
        if (!ref) return true;
        // Must come before the colour is read through ref, since a reference outside the table may
        // not lead to an entry.
        if (!tally.count(ref)) return fail(who, " holds a colour reference that is not in the table");
        if (ref->color != value) return fail(who, " is colour ", value, " but holds the entry of ", ref->color);
        ++tally[ref];
        return true;
    };
    for (const pfd_object *o : objects_) {
        const std::string who = describe(o);
        if (!holder(who + " line colour", o->line_color, o->line_color_ref) ||
            !holder(who + " fill colour", o->fill_color, o->fill_color_ref) ||
            !holder(who + " s colour", o->s_color, o->s_color_ref) ||
            !holder(who + " x colour", o->x_color, o->x_color_ref) ||
            !holder(who + " z colour", o->z_color, o->z_color_ref) ||
            !holder(who + " text colour", o->text_color, o->text_color_ref))
            return false;
    }
    if (!holder("defaults fill colour", d_->fill_color, d_->fill_color_ref) ||
        !holder("defaults s colour", d_->s_color, d_->s_color_ref) ||
        !holder("defaults z colour", d_->z_color, d_->z_color_ref) ||
        !holder("defaults x colour", d_->x_color, d_->x_color_ref) ||
        !holder("defaults arrow colour", d_->arrow_color, d_->arrow_color_ref) ||
        !holder("defaults text colour", d_->text_color, d_->text_color_ref))
        return false;
    // The set-up references these without keeping the entry.
    const host_color unpointed[] = {d_->black,         d_->white,         d_->palette_grey, d_->palette_dark,
                                    d_->palette_light, d_->palette_black, d_->own_background, d_->error_line,
                                    d_->error_fill,    d_->error_s,       d_->error_x,      d_->error_z};
    // These are matched by value, and each member counts separately: if white and own_background
    // are the same colour and one object also holds its entry, the count has to be 3.
    for (host_color color : unpointed) {
        if (color == 0 || color == HOST_NO_COLOR) continue;
        auto found = by_color.find(color);
        if (found == by_color.end()) return fail("defaults colour ", color, " has no colour-table entry");
        ++tally[found->second];
    }
    for (const auto &[entry, held] : tally)
        if (entry->count != held)
            return fail("colour ", entry->color, " has count ", entry->count, " but ", held, " holders");
    return true;
}

// Follows the same plan as check_colors(): register the entries, count the holders, compare. The
// key is the font handle.
bool Checker::check_fonts()
{
    std::map<const pfd_font_entry *, int64_t> tally;
    size_t count = 0;
    for (const pfd_font_entry *e = w_->font_table; e; e = e->next) {
        if (++count > kCycleGuard) return fail("the font table does not end");
        // The handles are compared as integers because < on pointers to unrelated objects has no
        // specified order.
        if (e->next && reinterpret_cast<uintptr_t>(e->next->font) <= reinterpret_cast<uintptr_t>(e->font))
            return fail("font table out of order: ", static_cast<void *>(e->font), " before ",
                        static_cast<void *>(e->next->font));
        if (e->count < 1) return fail("font ", static_cast<void *>(e->font), " has count ", e->count);
        tally[e] = 0;
    }
    // With keyed false only the membership and the count are checked. The defaults' reference is
    // passed that way, with no handle to compare.
    auto holder = [&](const std::string &who, const host_font *font, const pfd_font_entry *ref, bool keyed) {
        if (!ref) return true;
        if (!tally.count(ref)) return fail(who, " holds a font reference that is not in the table");
        if (keyed && ref->font != font)
            return fail(who, " is font ", static_cast<const void *>(font), " but holds the entry of ",
                        static_cast<void *>(ref->font));
        ++tally[ref];
        return true;
    };
    // Holds addresses, not text: a name that spells the same but is stored elsewhere fails the
    // test below.
    std::set<const char *> names;
    for (int32_t i = 0; d_->font_names && i < d_->font_name_count; ++i) names.insert(d_->font_names[i].name);
    for (const pfd_object *o : objects_) {
        if (!holder(describe(o) + " font", o->font, o->font_ref, true)) return false;
        /* While compressed, the object's own font waits with its reference in the kept state. */
        if (o->uncompressed.font_swapped &&
            !holder(describe(o) + " uncompressed font", o->uncompressed.font, o->uncompressed.font_ref, true))
            return false;
        if (o->font_desc.name && !names.count(o->font_desc.name))
            return fail(describe(o), ": font name does not point into the font-name table");
    }
    if (!holder("widget current font", w_->current_font, w_->current_font_ref, true) ||
        !holder("defaults font", nullptr, d_->font_ref, false))
        return false;
    // A difference either way is an error: too high a count means a reference was not released,
    // too low a count means an entry could be released while still held.
    for (const auto &[entry, held] : tally)
        if (entry->count != held)
            return fail("font ", static_cast<void *>(entry->font), " has count ", entry->count, " but ", held,
                        " holders");
    return true;
}

// ---- Names ------------------------------------------------------------------------------------

bool Checker::check_names()
{
    std::vector<std::pair<int64_t, int64_t>> ranges;
    for (const pfd_name_range *r = d_->free_names; r; r = r->next) {
        if (ranges.size() > kCycleGuard) return fail("the free-number set does not end");
        if (r->low < 0 || r->high > PFD_NAME_NUMBER_MAX || r->low > r->high)
            return fail("free range [", r->low, ", ", r->high, "] is not a range of name numbers");
        // Sharing one number is already an overlap: [3, 5] followed by [5, 8] fails, while [3, 5]
        // followed by [6, 8] passes.
        if (!ranges.empty() && r->low <= ranges.back().second)
            return fail("free range [", r->low, ", ", r->high, "] overlaps or precedes [", ranges.back().first,
                        ", ", ranges.back().second, "]");
        ranges.emplace_back(r->low, r->high);
    }
    for (const pfd_object *o : objects_) {
        const int64_t n = automatic_number(o->label, o->label_length);
        // A negative result means the label is not an automatic one, so it takes no number from
        // the set.
        if (n < 0) continue;
        // Finds the first range that starts above n, so only the one before it can contain n. With
        // [2, 4] and [9, 9], 3 gives [2, 4] and is reported; 6 gives the same range, which ends
        // too early; 1 has no range before it.
        auto after = std::upper_bound(ranges.begin(), ranges.end(), std::make_pair(n, INT64_MAX));
        if (after != ranges.begin() && std::prev(after)->second >= n)
            return fail(describe(o), ": its number ", n, " is in the free set");
    }
    return true;
}

// ---- Text -----------------------------------------------------------------------------------------

bool Checker::check_lines(const pfd_object *o)
{
    const pfd_text_line *previous = nullptr;
    size_t count = 0;
    // This runs before check_text() has tested the sign of text_size, so a negative size is taken
    // as an empty run.
    const int32_t size = std::max(0, o->text_size);
    for (const pfd_text_line *line = o->first_line; line; line = line->next) {
        if (++count > kCycleGuard) return fail(describe(o), ": text lines do not end");
        if (line->prev != previous) return fail(describe(o), ": text line ", count, " has the wrong prev");
        if (line->start < 0 || line->start > line->end || line->end > size)
            return fail(describe(o), ": text line ", count, " [", line->start, ", ", line->end,
                        ") lies outside its ", size, "-byte run");
        previous = line;
    }
    // For an object without lines both sides are null.
    if (o->last_line != previous) return fail(describe(o), ": last_line is not the last text line");
    return true;
}

// Checks the pool's own sums, then places every object's run in it. Together the two sums leave no
// byte unexplained: runs plus garbage make up the top, and the top plus the free bytes make up the
// size.
bool Checker::check_text()
{
    const pfd_text_pool &pool = d_->text_pool;
    // The sum is widened to 64 bits so that it cannot overflow and appear to match.
    if (pool.top < 0 || pool.free_bytes < 0 || pool.garbage < 0 || pool.top + int64_t{pool.free_bytes} != pool.size)
        return fail("text pool: top ", pool.top, " + free ", pool.free_bytes, " != size ", pool.size,
                    " (garbage ", pool.garbage, ")");
    struct Run {
        int64_t offset, size;
        const pfd_object *owner;
    };
    std::vector<Run> runs;
    int64_t used = 0;
    for (const pfd_object *o : objects_) {
        if (!check_lines(o)) return false;
        if (!o->text) {
            if (o->text_size != 0) return fail(describe(o), ": no text but text_size ", o->text_size);
            continue;
        }
        // Runs are kept as offsets from the pool's start, the form in which they can be compared
        // with top and with one another.
        const int64_t offset = o->text - pool.start;
        if (!pool.start || o->text < pool.start || o->text_size < 0 || offset + o->text_size > pool.top)
            return fail(describe(o), ": text run of ", o->text_size, " bytes at offset ", offset,
                        " is not inside the pool below the top ", pool.top);
        runs.push_back({offset, o->text_size, o});
        used += o->text_size;
    }
    // Once sorted, only neighbours need comparing. A run of 10 bytes at offset 0 allows the next
    // one at 10 but not at 9.
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.offset < b.offset; });
    for (size_t i = 1; i < runs.size(); ++i)
        if (runs[i - 1].size > 0 && runs[i].offset < runs[i - 1].offset + runs[i - 1].size)
            return fail("text runs overlap: ", describe(runs[i - 1].owner), " and ", describe(runs[i].owner));
    // With a top of 100 and runs of 40 and 50 bytes, garbage has to be 10.
    if (used + pool.garbage != pool.top)
        return fail("text pool: runs of ", used, " bytes + garbage ", pool.garbage, " != top ", pool.top);
    return true;
}

// The checks stop at the first failure, and walk() has to come first because the others work on
// objects_ and known_. The result of the chain is dropped since error_ already tells the outcome.
std::string Checker::check_all()
{
    (void)(walk() && check_widget_pointers() && check_attachments() && check_colors() && check_fonts() &&
           check_names() && check_text());
    return error_;
}

// ---- Records of the pool ----------------------------------------------------------------------------

// Every record the diagram, the drill stack, the name set and the tables hold.
bool collect_records(pfd_widget *widget, const std::vector<pfd_object *> &objects, std::unordered_set<const void *> &records,
                     std::string &error)
{
    // Adds one record to the shared set. Null is skipped as an absent part; a record met before is
    // an error, even if it was first met as a different kind.
    auto add = [&](const void *record, const char *what) {
        if (!record) return true;
        if (records.insert(record).second) return true;
        error = std::string(what) + " record held twice";
        return false;
    };
    for (const pfd_object *o : objects) {
        if (!add(o, "object") || !add(o->geom, "geometry") || !add(o->subdiagram, "view") || !add(o->notes, "notes"))
            return false;
        // This loop and the ones below need no length limit: a list that runs in a circle comes
        // back to a record already in the set, and add() ends it.
        for (const pfd_attachment *a = o->attachments; a; a = a->next)
            if (!add(a, "attachment")) return false;
        for (const pfd_text_line *l = o->first_line; l; l = l->next)
            if (!add(l, "text line")) return false;
    }
    for (const pfd_view *e = widget->drill_stack; e; e = e->link)
        if (!add(e, "drill entry")) return false;
    for (const pfd_name_range *r = widget->defaults->free_names; r; r = r->next)
        if (!add(r, "name range")) return false;
    for (const pfd_color_entry *e = widget->color_table; e; e = e->next)
        if (!add(e, "colour entry")) return false;
    for (const pfd_font_entry *e = widget->font_table; e; e = e->next)
        if (!add(e, "font entry")) return false;
    return true;
}

}  // namespace

// Each call uses a new Checker, so nothing carries over from an earlier one.
std::string check_model_invariants(pfd_widget *widget) { return Checker(widget).check_all(); }

// Needs only the structural walk, not the counts and sums of the other checks. The walk also makes
// sure that the widget and its defaults are not null before they are used below.
std::string check_no_lost_records(pfd_widget *widget, size_t unlisted)
{
    Checker checker(widget);
    if (!checker.walk()) return checker.error();
    std::unordered_set<const void *> reachable;
    std::string error;
    if (!collect_records(widget, checker.objects(), reachable, error)) return error;

    const duv::Pool &pool = *duv::Pool::from(widget->defaults->record_pool);
    // Comes before the totals are compared, as a record from outside the pool would spoil the sum.
    for (const void *record : reachable)
        if (!pool.holds(record)) return "a record of the diagram is not a block of the record pool";
    std::unordered_set<const void *> free_records;
    for (int32_t kind = 1; kind < PFD_REC_KINDS; ++kind) {
        for (const void *r = widget->defaults->free_lists[kind]; r; r = free_link(kind, r)) {
            // Keeps the two sets apart, so that no block is counted twice in the total.
            if (reachable.count(r)) return "a record on free list " + std::to_string(kind) + " is still in use";
            // This also ends a free list that runs in a circle.
            if (!free_records.insert(r).second) return "a record is twice on free list " + std::to_string(kind);
            // Tested before the loop reads the record's link, so a stray pointer is not followed.
            if (!pool.holds(r))
                return "a record on free list " + std::to_string(kind) + " is not a block of the record pool";
        }
    }
    // With 40 records in use, 8 free and 2 unlisted, the pool has to hold exactly 50 blocks.
    const size_t accounted = reachable.size() + free_records.size() + unlisted;
    if (accounted == pool.block_count()) return "";
    std::ostringstream out;
    out << "the record pool holds " << pool.block_count() << " blocks but " << accounted << " are accounted for ("
        << reachable.size() << " in use, " << free_records.size() << " free, " << unlisted << " unlisted)";
    return out.str();
}

size_t free_list_length(const pfd_defaults *defaults, int32_t kind)
{
    if (!defaults || kind < 1 || kind >= PFD_REC_KINDS) return 0;
    size_t n = 0;
    // A list that runs in a circle stops at kCycleGuard, and that limit is then returned as its
    // length.
    for (const void *r = defaults->free_lists[kind]; r && n < kCycleGuard; r = free_link(kind, r)) ++n;
    return n;
}

// The module's own reading of automatic labels: the whole number after
// "PFD", written as pfd_new_name writes it.
int64_t automatic_number(const char *label, int32_t length) { return pfd_auto_name_number(label, length); }

}  // namespace testsupport
