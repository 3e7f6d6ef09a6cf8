// model_fixture.h: a bare widget with its model storage (pools, text pool, name set,
// colour and font tables) and small builders for diagrams, without the full instance set-up.
#pragma once

#include "model/model.h"
#include "support/host_fixture.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A point of an arrow built by ModelTest::arrow.
struct Point {
    int32_t x, y;
};

// Each test gets a zeroed pfd_widget and pfd_defaults on a fresh host, set up as the
// instance set-up leaves them for the model: three host pools (10240, 5120), a 10240-byte
// text pool, the name set [0, 2147483646], snap 8, grid 32, click tolerance 4, every
// permission 1, MAX_IN/MAX_OUT -1, justification 'M'/'M', arrow head 'H', title option
// off, draw_device = the host's current device, the current font null with a font-table
// reference held by defaults->font_ref, and six distinct real host colours as the default
// colours, each with a colour-table reference held by the defaults (kFill .. kText below
// give their RGB). Every host colour and font release the module makes is recorded in
// released_colors / released_fonts (colours are passed on to the host, fonts are not, so
// tests may use made-up font handles such as fake_font(1)).
class ModelTest : public HostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- builders: each adds to the build target (the list on screen unless build_in
    // chose a sub-diagram) and returns null, with a test failure, when memory is refused.

    // A node of `type` (2..24) centred at (cx, cy), w x h, with the creation defaults
    // (colours and font with references, permissions, limits, justification), appended
    // to the target list. A null label gives the lowest free automatic name; an automatic
    // label ("PFD7") takes its number out of the free set.
    pfd_object *node(int32_t type, int32_t cx, int32_t cy, int32_t w, int32_t h, const char *label = nullptr);
    // An arrow through the points (at least two): a chain of segments, the first
    // appended to the target list, line and text colours from the defaults' arrow and
    // text colours with references on every segment, head style 'H', text_pos 0.5.
    pfd_object *arrow(std::initializer_list<Point> points, const char *label = nullptr);
    pfd_object *arrow(const std::vector<Point> &points, const char *label = nullptr);
    // Connect an arrow's first segment to `tail` and its last segment to `head` (either
    // may be null), with attachment entries (front of the node's list) whose side and
    // position come from pfd_attach_side.
    void connect(pfd_object *arrow, pfd_object *tail, pfd_object *head);
    // Replace an object's text (lines joined by NUL separators) and its text-line
    // records (offsets only). Reserves only when the pool lacks room. False when refused.
    bool set_text(pfd_object *object, std::initializer_list<std::string_view> lines);
    bool set_text(pfd_object *object, std::string_view line) { return set_text(object, {line}); }
    // A node's sub-diagram view (made when it has none).
    pfd_view *subdiagram(pfd_object *node);
    // Later builders add to the sub-diagram of `parent` (made when missing), with level
    // parent->level + 1 and sub_parent = parent; null returns to the list on screen.
    void build_in(pfd_object *parent);

    // ---- drilling: show a node's sub-diagram (push a drill-stack entry, the widget's
    // list becomes the sub-diagram's) and go back up.
    void show_subdiagram(pfd_object *node);
    void show_parent();

    // ---- reading
    static std::vector<pfd_object *> list_of(pfd_object *first);
    static std::vector<pfd_object *> segments_of(pfd_object *arrow);  // the chain from `arrow`
    static pfd_arrow *arrow_geom(pfd_object *segment);
    static pfd_node_geom *node_geom(pfd_object *node);
    static std::string label_of(const pfd_object *object);  // without trailing blanks
    // The object's text with its NUL separators shown as '\n'.
    static std::string text_of(const pfd_object *object);
    // Records on a kind's free list.
    size_t free_count(int32_t kind) const;
    // Blocks the record pool holds (records, notes, table entries, free or not).
    size_t record_pool_blocks() const;
    // A made-up font handle for the font tables (never dereferenced by the module).
    static host_font *fake_font(uintptr_t n) { return reinterpret_cast<host_font *>(n * 0x100); }

    // check_model_invariants(widget) and check_no_lost_records(widget, unlisted).
    std::string invariants() const;
    std::string lost_records(size_t unlisted = 0) const;

    static constexpr uint32_t kFill = 0xC0C0C0, kFrameS = 0x5C5C5C, kFrameZ = 0x000001,
                              kFrameX = 0x5C5C5D, kArrow = 0x000002, kText = 0x000003;

    pfd_widget *widget = nullptr;
    pfd_defaults *defaults = nullptr;
    std::vector<host_color> released_colors;
    std::vector<host_font *> released_fonts;

private:
    pfd_object *new_object(int32_t type, void *geom);
    void take_default_refs(pfd_object *object, bool node_colors);
    void append_to_target(pfd_object *object);
    void give_label(pfd_object *object, const char *label);
    void take_name_number(int64_t number);

    pfd_widget widget_storage_{};
    pfd_defaults defaults_storage_{};
    pfd_object *target_parent_ = nullptr;
    host_op saved_color_release_ = nullptr;
};

}  // namespace testsupport
