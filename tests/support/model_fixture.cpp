// model_fixture.cpp: the bare widget of the model tests and its diagram builders.
#include "support/model_fixture.h"

#include "text/text_lines.h"

#include "core/host.h"
#include "core/op_tables.h"
#include "support/model_invariants.h"

#include <cctype>
#include <cstring>

namespace testsupport {

namespace {

// Every pool SetUp creates uses this pair, so changing either number also changes when
// record_pool_blocks goes up.
constexpr size_t kPoolInitial = 10240;
constexpr size_t kPoolIncrement = 5120;

// The release logs of the running test, written by the swapped host operations.
std::vector<host_color> *g_released_colors = nullptr;
std::vector<host_font *> *g_released_fonts = nullptr;

// Logs the colour and then passes it on, because the colours made by host_rgb are real host
// colours that the host must get back.
int32_t record_color_release(host_color color)
{
    // The log pointer is set only between SetUp and TearDown of a model test; outside that span a
    // release is forwarded without being recorded.
    if (g_released_colors) g_released_colors->push_back(color);
    return duv::ops::host_color_release(color);
}

// Only logs and reports success. The handle is not forwarded, since fake_font makes handles that
// point at no real font.
int32_t record_font_release(host_device *, host_font *font)
{
    if (g_released_fonts) g_released_fonts->push_back(font);
    return HOST_OK;
}

host_color host_rgb(uint32_t rgb)
{
    // Multiplying by 257 spreads an 8-bit component over 16 bits by repeating the byte: 0xC0
    // becomes 0xC0C0 and 0xFF becomes 0xFFFF, so full intensity stays full.
    auto component = [&](int shift) { return static_cast<uint16_t>(((rgb >> shift) & 0xFF) * 257); };
    return duv::ops::host_color_alloc_rgb(component(16), component(8), component(0), nullptr);
}

// Takes one more reference on the colour. A refusal is a non-fatal failure, so building goes on
// with a null entry and the test is still reported as failed.
pfd_color_entry *color_ref(pfd_widget *widget, host_color color)
{
    pfd_color_entry *entry = pfd_color_ref(widget, color);
    if (!entry) ADD_FAILURE() << "colour reference refused while building";
    return entry;
}

// The types that get no fill or frame colours; node() passes the negated answer to
// take_default_refs.
bool frameless(int32_t type)
{
    return type == PFD_T_ARROW || type == PFD_T_TEXT || type == PFD_T_TITLE || type == PFD_T_EMBEDDED;
}

// Labels are fixed-width, upper-cased and padded with blanks, with no terminating NUL. Text beyond
// PFD_LABEL_LEN is cut, and label_length counts the characters written without the padding: "pfd7"
// is stored as "PFD7" with length 4.
void write_label(pfd_object *object, std::string_view text)
{
    std::memset(object->label, ' ', PFD_LABEL_LEN);
    const size_t n = std::min(text.size(), static_cast<size_t>(PFD_LABEL_LEN));
    for (size_t i = 0; i < n; ++i)
        object->label[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    object->label_length = static_cast<int16_t>(n);
}

}  // namespace

// ---- Set-up and tear-down -------------------------------------------------------

void ModelTest::SetUp()
{
    // The host must exist first: the swaps, pools, colours and references below all go through it.
    HostTest::SetUp();
    widget_storage_ = pfd_widget{};
    defaults_storage_ = pfd_defaults{};
    widget = &widget_storage_;
    defaults = &defaults_storage_;
    widget->defaults = defaults;

    // The swapped operations are plain functions that cannot see the fixture, so these globals
    // lead them to the vectors of the running test.
    g_released_colors = &released_colors;
    g_released_fonts = &released_fonts;
    // TearDown does not swap the two operations back, because HostTest destroys the host there.
    host->ops().swap(host_color_release_table, host_color_release_slot,
                     reinterpret_cast<host_op>(&record_color_release));
    host->ops().swap(host_font_release_table, host_font_release_slot,
                     reinterpret_cast<host_op>(&record_font_release));

    // These come before any pfd_alloc call, which needs the record pool. A failed assertion leaves
    // SetUp at once, with the later fields still zero.
    defaults->record_pool = duv::ops::host_mem_pool_create(kPoolInitial, kPoolIncrement);
    defaults->text_pool_storage = duv::ops::host_mem_pool_create(kPoolInitial, kPoolIncrement);
    defaults->font_name_pool = duv::ops::host_mem_pool_create(kPoolInitial, kPoolIncrement);
    ASSERT_TRUE(defaults->record_pool && defaults->text_pool_storage && defaults->font_name_pool);

    // The text pool is one block carved from its storage pool. Nothing is in use yet, so
    // free_bytes equals size; set_text compares against free_bytes to decide whether to reserve.
    pfd_text_pool &pool = defaults->text_pool;
    pool.start = static_cast<char *>(duv::ops::host_mem_pool_alloc(defaults->text_pool_storage, PFD_TEXT_POOL_INITIAL));
    ASSERT_NE(pool.start, nullptr);
    pool.size = PFD_TEXT_POOL_INITIAL;
    pool.free_bytes = PFD_TEXT_POOL_INITIAL;

    // The free names start as one range covering every number; take_name_number later shrinks,
    // splits or removes ranges.
    auto *range = static_cast<pfd_name_range *>(pfd_alloc(defaults, PFD_REC_NAME_RANGE));
    ASSERT_NE(range, nullptr);
    range->low = 0;
    range->high = PFD_NAME_NUMBER_MAX;
    defaults->free_names = range;

    defaults->font_names = static_cast<pfd_font_name_entry *>(
        duv::ops::host_mem_pool_alloc(defaults->font_name_pool, sizeof(pfd_font_name_entry)));
    // Must agree with the single entry allocated just above; a larger number would claim room the
    // block does not have.
    defaults->font_name_capacity = 1;
    defaults->font_name_step = 1;

    defaults->snap = defaults->saved_snap = 8;
    defaults->grid = defaults->saved_grid = 32;
    defaults->click_tolerance = 4;
    defaults->line_width = 1;
    defaults->max_in = defaults->max_out = -1;
    defaults->justify_h = defaults->justify_v = 'M';
    defaults->arrow_head = 'H';
    defaults->title_on = 0;
    defaults->drillable = defaults->removeable = defaults->editable = defaults->moveable = 1;
    defaults->copyable = defaults->psable = defaults->growable = defaults->pasteable = 1;
    defaults->addable = defaults->trckhot = 1;
    widget->selection_count = -1;
    widget->reroute_free = 1;
    widget->scale_x = widget->scale_y = 1;
    widget->draw_device = duv::ops::host_gfx_device();

    // Six different values let a test tell from the colour alone which default was used. The S and
    // X frame colours differ only in the last blue step, 0x5C against 0x5D.
    defaults->fill_color = host_rgb(kFill);
    defaults->s_color = host_rgb(kFrameS);
    defaults->z_color = host_rgb(kFrameZ);
    defaults->x_color = host_rgb(kFrameX);
    defaults->arrow_color = host_rgb(kArrow);
    defaults->text_color = host_rgb(kText);
    // The defaults hold references of their own, apart from those each built object takes, so an
    // object giving up its references does not use up these.
    defaults->fill_color_ref = color_ref(widget, defaults->fill_color);
    defaults->s_color_ref = color_ref(widget, defaults->s_color);
    defaults->z_color_ref = color_ref(widget, defaults->z_color);
    defaults->x_color_ref = color_ref(widget, defaults->x_color);
    defaults->arrow_color_ref = color_ref(widget, defaults->arrow_color);
    defaults->text_color_ref = color_ref(widget, defaults->text_color);
    // Null matches widget->current_font after the reset, so objects built with the defaults refer
    // to the same font as this reference.
    defaults->font_ref = pfd_font_ref(widget, nullptr);
}

// Drill entries are popped first because show_parent returns each one to the record pool, which
// has to exist still. The objects are not freed one by one; their storage goes with the pools.
void ModelTest::TearDown()
{
    while (widget && widget->drill_stack) show_parent();
    if (defaults) {
        duv::ops::host_mem_release(defaults->record_pool);
        duv::ops::host_mem_release(defaults->text_pool_storage);
        duv::ops::host_mem_release(defaults->font_name_pool);
    }
    // Cleared before the host is torn down, so a release made during that step no longer reaches
    // the logs.
    g_released_colors = nullptr;
    g_released_fonts = nullptr;
    widget = nullptr;
    defaults = nullptr;
    HostTest::TearDown();
}

// ---- Names ------------------------------------------------------------------------

// Takes a number out of the free set, as claiming an automatic label does.
void ModelTest::take_name_number(int64_t number)
{
    // Walks by the address of the link, so removing the first range needs no special case. The
    // walk relies on ranges being in ascending order without overlap, and stops at the first one
    // whose high end reaches the number.
    pfd_name_range **slot = &defaults->free_names;
    while (*slot && (*slot)->high < number) slot = &(*slot)->next;
    pfd_name_range *range = *slot;
    if (!range || range->low > number) return;  // already in use
    // A range holding just this number, such as [5, 5], would become empty, so it is unlinked
    // before its record is freed.
    if (range->low == range->high) {
        *slot = range->next;
        pfd_free_record(defaults, PFD_REC_NAME_RANGE, range);
    } else if (range->low == number) {
        // The usual path for automatic labels, which take the lowest free number: taking 0 from
        // [0, max] leaves [1, max].
        ++range->low;
    } else if (range->high == number) {
        --range->high;
    } else {
        // The number lies strictly inside the range, which splits in two: taking 7 from [0, 20]
        // leaves [0, 6] and [8, 20].
        auto *upper = static_cast<pfd_name_range *>(pfd_alloc(defaults, PFD_REC_NAME_RANGE));
        if (!upper) {
            ADD_FAILURE() << "name range refused while building";
            return;
        }
        upper->low = static_cast<int32_t>(number + 1);
        // The upper half must copy the old high end and link before the lower half is cut short
        // below, or the numbers above the split would be lost.
        upper->high = range->high;
        upper->next = range->next;
        range->high = static_cast<int32_t>(number - 1);
        range->next = upper;
    }
}

// Without a label the object gets the lowest free number, so the first one in a new test is
// "PFD0". With no free numbers left the label is blank and has length 0.
void ModelTest::give_label(pfd_object *object, const char *label)
{
    if (!label) {
        if (!defaults->free_names) {
            write_label(object, "");
            return;
        }
        const int64_t number = defaults->free_names->low;
        write_label(object, "PFD" + std::to_string(number));
        take_name_number(number);
        return;
    }
    write_label(object, label);
    // Read back from the stored label, so the upper-cased form is what counts: "pfd7" takes number
    // 7 as well. A negative result means the label is not an automatic one. A number already in
    // use is accepted, so a test can build duplicate labels.
    const int64_t number = automatic_number(object->label, object->label_length);
    if (number >= 0) take_name_number(number);
}

// ---- Objects --------------------------------------------------------------------------

pfd_object *ModelTest::new_object(int32_t type, void *geom)
{
    // On refusal the caller still owns geom and has to free it, as node() and arrow() do.
    auto *object = static_cast<pfd_object *>(pfd_alloc(defaults, PFD_REC_OBJECT));
    if (!object) return nullptr;
    object->type = type;
    object->geom = geom;
    std::memset(object->label, ' ', PFD_LABEL_LEN);
    object->text_pos = 0.5;
    object->justify_h = defaults->justify_h;
    object->justify_v = defaults->justify_v;
    object->line_width = defaults->line_width;
    object->line_style = defaults->line_style;
    object->trckhot = defaults->trckhot;
    object->drillable = defaults->drillable;
    object->removeable = defaults->removeable;
    object->editable = defaults->editable;
    object->moveable = defaults->moveable;
    object->copyable = defaults->copyable;
    object->psable = defaults->psable;
    object->growable = defaults->growable;
    object->pasteable = defaults->pasteable;
    object->max_in = defaults->max_in;
    object->max_out = defaults->max_out;
    object->view = 1;
    // A target that is also the node being shown counts as the list on screen, because
    // widget->first_object is then the working head of that list. Adding to an empty list through
    // subdiagram->first would leave the widget's head null.
    const bool nested = target_parent_ && target_parent_ != widget->view_node;
    object->level = nested ? target_parent_->level + 1 : defaults->level;
    // Level and sub_parent must name the same list that append_to_target picks. A target at level
    // 1 gives its objects level 2.
    object->sub_parent = nested ? target_parent_ : widget->view_node;
    return object;
}

// Each line, text, fill, S, Z and X colour stored here is paired with its own reference, and so is
// the font. fill_color2 is set without one.
void ModelTest::take_default_refs(pfd_object *object, bool node_colors)
{
    object->line_color = defaults->arrow_color;
    object->text_color = defaults->text_color;
    object->line_color_ref = color_ref(widget, object->line_color);
    object->text_color_ref = color_ref(widget, object->text_color);
    object->font = widget->current_font;
    object->font_ref = pfd_font_ref(widget, object->font);
    object->fill_color2 = defaults->fill_color;
    // Arrows and frameless nodes stop here with the four node colours marked as absent and no
    // references taken for them.
    if (!node_colors) {
        object->fill_color = object->s_color = object->x_color = object->z_color = HOST_NO_COLOR;
        return;
    }
    object->fill_color = defaults->fill_color;
    object->s_color = defaults->s_color;
    object->z_color = defaults->z_color;
    object->x_color = defaults->x_color;
    object->fill_color_ref = color_ref(widget, object->fill_color);
    object->s_color_ref = color_ref(widget, object->s_color);
    object->z_color_ref = color_ref(widget, object->z_color);
    object->x_color_ref = color_ref(widget, object->x_color);
    object->shape_style = defaults->shape_style;
    object->style_width = defaults->style_width;
}

void ModelTest::append_to_target(pfd_object *object)
{
    // The same test as in new_object; if the two differed, an object could sit in one list while
    // its level and sub_parent described another.
    const bool nested = target_parent_ && target_parent_ != widget->view_node;
    pfd_object **slot = nested ? &target_parent_->subdiagram->first : &widget->first_object;
    pfd_object *last = nullptr;
    // Ends with slot on the null link at the tail and last on the final object, or null for an
    // empty list, so one store works for both cases.
    while (*slot) {
        last = *slot;
        slot = &last->next;
    }
    object->prev = last;
    *slot = object;
}

// Both records are obtained before anything else happens, so a refusal takes no name number and
// leaves the list untouched.
pfd_object *ModelTest::node(int32_t type, int32_t cx, int32_t cy, int32_t w, int32_t h, const char *label)
{
    auto *geom = static_cast<pfd_node_geom *>(pfd_alloc(defaults, PFD_REC_NODE_GEOM));
    pfd_object *object = geom ? new_object(type, geom) : nullptr;
    if (!object) {
        pfd_free_record(defaults, PFD_REC_NODE_GEOM, geom);
        ADD_FAILURE() << "node records refused while building";
        return nullptr;
    }
    geom->cx = static_cast<int16_t>(cx);
    geom->cy = static_cast<int16_t>(cy);
    geom->left = static_cast<int16_t>(cx - w / 2);
    geom->top = static_cast<int16_t>(cy - h / 2);
    // Right and bottom are measured from left and top instead of the centre, which keeps odd sizes
    // exact: cx 100 with w 25 gives left 88 and right 113.
    geom->right = static_cast<int16_t>(geom->left + w);
    geom->bottom = static_cast<int16_t>(geom->top + h);
    geom->square = w == h ? 1 : 0;
    // The object's own rectangle repeats the geometry in the order left, top, right, bottom; the
    // two must agree.
    object->rect[0] = geom->left;
    object->rect[1] = geom->top;
    object->rect[2] = geom->right;
    object->rect[3] = geom->bottom;
    object->anchor_x = geom->cx;
    object->anchor_y = geom->cy;
    take_default_refs(object, !frameless(type));
    give_label(object, label);
    append_to_target(object);
    return object;
}

pfd_object *ModelTest::arrow(std::initializer_list<Point> points, const char *label)
{
    return arrow(std::vector<Point>(points), label);
}

// N points make N - 1 segments, each an object with its own geometry. Points (0,0), (40,0),
// (40,30) give two segments that share (40,0). Only the first enters the object list; the others
// are reached through next_seg.
pfd_object *ModelTest::arrow(const std::vector<Point> &points, const char *label)
{
    if (points.size() < 2) {
        ADD_FAILURE() << "an arrow needs two points";
        return nullptr;
    }
    pfd_object *first = nullptr;
    pfd_object *previous = nullptr;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        auto *geom = static_cast<pfd_arrow *>(pfd_alloc(defaults, PFD_REC_ARROW));
        pfd_object *segment = geom ? new_object(PFD_T_ARROW, geom) : nullptr;
        if (!segment) {
            pfd_free_record(defaults, PFD_REC_ARROW, geom);
            ADD_FAILURE() << "arrow records refused while building";
            return nullptr;  // the records made so far stay unlisted; the test has failed
        }
        geom->tail_x = static_cast<int16_t>(points[i].x);
        geom->tail_y = static_cast<int16_t>(points[i].y);
        geom->head_x = static_cast<int16_t>(points[i + 1].x);
        geom->head_y = static_cast<int16_t>(points[i + 1].y);
        // The first segment names itself here, so every segment leads to the start of its chain.
        geom->first_seg = first ? first : segment;
        geom->prev_seg = previous;
        geom->arrow_type = defaults->arrow_type;
        geom->arrow_length = defaults->arrow_length;
        geom->arrow_width = defaults->arrow_width;
        geom->corner = defaults->arrow_corner;
        // connect() later fills in tail_node and head_node but leaves these two ids at -1.
        geom->head_id = geom->tail_id = -1;
        // The midpoint of the segment. The sum is done in int, so two large 16-bit coordinates do
        // not overflow before the halving.
        segment->anchor_x = static_cast<int16_t>((geom->tail_x + geom->head_x) / 2);
        segment->anchor_y = static_cast<int16_t>((geom->tail_y + geom->head_y) / 2);
        take_default_refs(segment, false);
        if (previous) arrow_geom(previous)->next_seg = segment;
        if (!first) first = segment;
        previous = segment;
    }
    // Only the last segment carries the head, since that is where the arrow ends.
    arrow_geom(previous)->head_style = defaults->arrow_head;
    // The label and list place go to the first segment, after the whole chain exists, so an arrow
    // refused halfway uses up no name and does not appear in the list.
    give_label(first, label);
    append_to_target(first);
    return first;
}

void ModelTest::connect(pfd_object *arrow_first, pfd_object *tail, pfd_object *head)
{
    // For an arrow of one segment this is arrow_first itself, and both ends are then recorded on
    // the same segment.
    pfd_object *last = segments_of(arrow_first).back();
    struct End {
        pfd_object *node;
        pfd_object *segment;
        int32_t end;
        int32_t x, y;
    };
    const End ends[] = {
        {tail, arrow_first, PFD_END_TAIL, arrow_geom(arrow_first)->tail_x, arrow_geom(arrow_first)->tail_y},
        {head, last, PFD_END_HEAD, arrow_geom(last)->head_x, arrow_geom(last)->head_y},
    };
    for (const End &e : ends) {
        if (!e.node) continue;
        auto *entry = static_cast<pfd_attachment *>(pfd_alloc(defaults, PFD_REC_ATTACHMENT));
        if (!entry) {
            ADD_FAILURE() << "attachment refused while building";
            // The tail is handled first, so it may already be attached when the head entry is
            // refused.
            return;
        }
        entry->segment = e.segment;
        entry->end = e.end;
        // Side and position are worked out from the coordinates of the arrow's own end; the arrow
        // is not moved to meet the node.
        pfd_attach_side(defaults, e.node, e.x, e.y, &entry->side, &entry->position);
        // New entries go in front. When tail and head are the same node it gets two entries, the
        // head's before the tail's, told apart by their end field.
        entry->next = e.node->attachments;
        e.node->attachments = entry;
        if (e.end == PFD_END_TAIL)
            arrow_geom(e.segment)->tail_node = e.node;
        else
            arrow_geom(e.segment)->head_node = e.node;
    }
}

bool ModelTest::set_text(pfd_object *object, std::initializer_list<std::string_view> lines)
{
    // The lines joined with a NUL between them and none after the last: "AB" and "C" give four
    // bytes.
    std::string run;
    bool first_line = true;
    for (std::string_view line : lines) {
        if (!first_line) run.push_back('\0');
        first_line = false;
        run.append(line);
    }
    // The old text and line records go before the new ones are requested, so a false return does
    // not bring the previous text back.
    pfd_text_release(widget, object);
    while (pfd_text_line *line = object->first_line) {
        object->first_line = line->next;
        pfd_free_record(defaults, PFD_REC_TEXT_LINE, line);
    }
    object->last_line = nullptr;
    object->line_count = 0;

    const auto size = static_cast<int32_t>(run.size());
    // The reserve call is skipped while the free bytes are enough, so a test can control when it
    // happens by how full the pool is.
    if (size > defaults->text_pool.free_bytes && pfd_text_reserve(widget, object, size) != 0) return false;
    pfd_text_append(widget, object, run.data(), size);

    // Offsets count from the start of this object's text, not from the start of the pool.
    int32_t start = 0;
    size_t index = 0;
    for (std::string_view text : lines) {
        const bool last = ++index == lines.size();
        auto *line = static_cast<pfd_text_line *>(pfd_alloc(defaults, PFD_REC_TEXT_LINE));
        if (!line) return false;
        line->start = start;
        line->end = start + static_cast<int32_t>(text.size());
        // Each length but the last includes the separator, so the lengths add up to the run. For
        // "AB" and "C": start 0, end 2, length 3, then start 3, end 4, length 1, four bytes in
        // total.
        line->length = static_cast<int32_t>(text.size()) + (last ? 0 : 1);
        pfd_lines_link_last(object, line);
        ++object->line_count;
        start = line->end + 1;
    }
    // The records above hold offsets only, so the layout is marked as still to be done.
    object->layout_dirty = 1;
    return true;
}

// ---- Sub-diagrams and drilling ----------------------------------------------------------

pfd_view *ModelTest::subdiagram(pfd_object *parent)
{
    if (parent->subdiagram) return parent->subdiagram;
    parent->subdiagram = static_cast<pfd_view *>(pfd_alloc(defaults, PFD_REC_VIEW));
    if (!parent->subdiagram) ADD_FAILURE() << "view refused while building";
    return parent->subdiagram;
}

void ModelTest::build_in(pfd_object *parent)
{
    // If the view is refused the target falls back to null, and later builders add to the list on
    // screen after the failure is reported.
    target_parent_ = parent && subdiagram(parent) ? parent : nullptr;
}

void ModelTest::show_subdiagram(pfd_object *parent)
{
    pfd_view *view = subdiagram(parent);
    auto *entry = static_cast<pfd_view *>(pfd_alloc(defaults, PFD_REC_VIEW));
    // Both records are checked before the widget is touched, so a refusal leaves the current view
    // as it was.
    if (!view || !entry) {
        ADD_FAILURE() << "drill entry refused";
        return;
    }
    // Has to run while first_object and view_node still describe the list being left.
    pfd_sync_view_head(widget);
    // The entry keeps the head of the list being left together with the node being entered.
    // Drilling into A and then B gives a stack of B over A.
    entry->first = widget->first_object;
    entry->node = parent;
    entry->link = widget->drill_stack;
    widget->drill_stack = entry;
    widget->first_object = view->first;
    widget->view_node = parent;
    widget->current_object = nullptr;
    defaults->level = parent->level + 1;
}

void ModelTest::show_parent()
{
    pfd_view *entry = widget->drill_stack;
    if (!entry) return;
    pfd_sync_view_head(widget);
    widget->first_object = entry->first;
    widget->drill_stack = entry->link;
    // The shown node comes from the entry below: leaving B returns to A, and leaving A gives null
    // and level 0.
    widget->view_node = entry->link ? entry->link->node : nullptr;
    widget->current_object = nullptr;
    defaults->level = widget->view_node ? widget->view_node->level + 1 : 0;
    // Freed last, because the list head, link and node were all read through this entry.
    pfd_free_record(defaults, PFD_REC_VIEW, entry);
}

// ---- Reading ------------------------------------------------------------------------------

std::vector<pfd_object *> ModelTest::list_of(pfd_object *first)
{
    std::vector<pfd_object *> objects;
    // The cap makes a list that loops back on itself end the walk, so a damaged model gives a
    // failing test instead of a hang.
    for (pfd_object *o = first; o && objects.size() < 1000000; o = o->next) objects.push_back(o);
    return objects;
}

std::vector<pfd_object *> ModelTest::segments_of(pfd_object *arrow_first)
{
    std::vector<pfd_object *> segments;
    // Follows next_seg from the given segment, not from first_seg, so starting in mid-chain
    // returns only the rest. The cap guards against loops here too.
    for (pfd_object *s = arrow_first; s && segments.size() < 1000000; s = arrow_geom(s)->next_seg)
        segments.push_back(s);
    return segments;
}

// An unchecked cast: geom holds a pfd_arrow only for objects of type PFD_T_ARROW, and other types
// need node_geom.
pfd_arrow *ModelTest::arrow_geom(pfd_object *segment) { return static_cast<pfd_arrow *>(segment->geom); }

pfd_node_geom *ModelTest::node_geom(pfd_object *object) { return static_cast<pfd_node_geom *>(object->geom); }

std::string ModelTest::label_of(const pfd_object *object)
{
    // The label has no terminator, so its length bounds the copy. A negative length is raised to
    // 0, as the cast to size_t would turn it into a huge count.
    std::string label(object->label, static_cast<size_t>(std::max<int16_t>(0, object->label_length)));
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
}

std::string ModelTest::text_of(const pfd_object *object)
{
    if (!object->text || object->text_size <= 0) return "";
    // Copied by size because the text has NULs between its lines and a plain C string copy would
    // stop at the first one.
    std::string text(object->text, static_cast<size_t>(object->text_size));
    for (char &c : text)
        if (c == '\0') c = '\n';
    return text;
}

size_t ModelTest::free_count(int32_t kind) const { return free_list_length(defaults, kind); }

// Counts the pool's blocks, not records in use, so freeing a record to its free list does not
// lower the number.
size_t ModelTest::record_pool_blocks() const { return duv::Pool::from(defaults->record_pool)->block_count(); }

std::string ModelTest::invariants() const { return check_model_invariants(widget); }

std::string ModelTest::lost_records(size_t unlisted) const { return check_no_lost_records(widget, unlisted); }

}  // namespace testsupport
