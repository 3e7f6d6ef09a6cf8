// store_fixture.cpp: the storage test widget, its rich diagram and its describers.
#include "store_fixture.h"

#include "catalog/libraries.h"
#include "dataset/storage_reset.h"
#include "lists/list_json.h"
#include "messages/message_center.h"
#include "support/model_invariants.h"
#include "text/label_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testsupport {

namespace {

// Storage tests build a diagram, save and load it, and compare text descriptions of the model and
// of what was stored. `SetUp` gives each test its own temporary folder, assigned to the library
// TST, and a fresh instance list; the set-up and diagram methods then fill the shared `widget`.
// The describing methods turn objects into one line per node or arrow segment, using the small
// formatters below, so two diagrams can be compared as strings. The rest reads stored tables,
// files and messages back, or builds host lists by hand.
std::string trimmed(const char *text, size_t length)
{
    std::string s(text, length);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// Fills a fixed-width field: the text is cut at PFD_NAME_LEN or padded with blanks to that width,
// and no terminating NUL is added. An empty text gives an all-blank field.
void fill84(char field[PFD_NAME_LEN], const std::string &text)
{
    std::memset(field, ' ', PFD_NAME_LEN);
    std::memcpy(field, text.data(), std::min(text.size(), static_cast<size_t>(PFD_NAME_LEN)));
}

// Formats with the stream's default six significant digits, so 0.1 + 0.2 prints as 0.3 and tiny
// rounding differences do not upset a comparison. Any NaN or infinity becomes a single dot.
std::string number(double v)
{
    if (!std::isfinite(v)) return ".";
    std::ostringstream out;
    out << v;
    return out.str();
}

pfd_arrow *arrow_of(const pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }

// Follows `prev_seg` back to the segment that has none. The argument must be an arrow segment,
// since its `geom` is read as a `pfd_arrow` without a check.
pfd_object *chain_first(const pfd_object *segment)
{
    const pfd_object *s = segment;
    while (arrow_of(s)->prev_seg) s = arrow_of(s)->prev_seg;
    return const_cast<pfd_object *>(s);
}

// Counts the steps back to the first segment, so numbering starts at 0: the second segment of
// FLOW2 is named "FLOW2#1".
int chain_index(const pfd_object *segment)
{
    int i = 0;
    for (const pfd_object *s = segment; arrow_of(s)->prev_seg; s = arrow_of(s)->prev_seg) ++i;
    return i;
}

std::string label_text(const pfd_object *o)
{
    // The clamp keeps a negative or oversized `label_length` from reading outside the label field.
    return trimmed(o->label, static_cast<size_t>(std::clamp<int16_t>(o->label_length, 0, PFD_LABEL_LEN)));
}

// How an end or attachment names an object: its label, "#k" for segment k of an arrow.
std::string name_of(const pfd_object *o)
{
    if (!o) return "-";
    if (o->type != PFD_T_ARROW) return label_text(o);
    return label_text(chain_first(o)) + "#" + std::to_string(chain_index(o));
}

std::string attachments_of(const pfd_object *o)
{
    std::vector<std::string> entries;
    for (const pfd_attachment *a = o->attachments; a; a = a->next) {
        std::ostringstream e;
        e << a->end << ":" << name_of(a->segment) << ":" << a->side << ":" << number(a->position);
        entries.push_back(e.str());
    }
    // Sorted, so two objects with the same attachments linked in a different order describe alike.
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string &e : entries) all += e + " ";
    return all;
}

std::string font_of(const pfd_object *o)
{
    if (!o->font) return "font=-";
    std::ostringstream out;
    // A font without a stored name prints "?", which keeps it apart from an object with no font at
    // all.
    out << "font=" << (o->font_desc.name ? o->font_desc.name : "?") << "/" << o->font_desc.points << "/"
        << o->font_desc.weight << "/" << o->font_desc.style;
    return out.str();
}

std::string notes_of(const pfd_object *o)
{
    if (!o->notes) return "notes=-";
    std::string out = "notes=";
    for (int j = 1; j <= 5; ++j) out += "[" + trimmed(o->notes + j * PFD_NOTE_LINE, PFD_NOTE_LINE) + "]";
    return out;
}

// A NUL and a blank head style describe alike, so a change from one to the other does not count as
// a difference.
char head_letter(char c) { return c == '\0' ? ' ' : c; }

}  // namespace

// ---- Set-up ------------------------------------------------------------------------------

void StoreTest::SetUp()
{
    // The base set-up must come first, as the lines below already use `widget`.
    ModelTest::SetUp();
    duv::reset_storage();
    // `mkdtemp` writes the generated name over the Xs, so the pattern has to be a writable array.
    char pattern[] = "/tmp/store-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    ASSERT_EQ(duv::libraries().assign("TST", folder), HOST_OK);
    instance_list = duv::ops::host_list_create();
    widget->instance_list = instance_list;
    // Data and output names start out all blank; `set_input` and `set_output` replace them.
    std::memset(widget->data_name, ' ', PFD_NAME_LEN);
    std::memset(widget->out_name, ' ', PFD_NAME_LEN);
    widget->contrast_color = duv::ops::host_color_alloc_rgb(0, 0, 0, nullptr);
}

void StoreTest::TearDown()
{
    // A set-up that stopped early may leave these null. Otherwise the drill stack is unwound
    // first, so that the list deleted is the outermost one and not a sub-diagram's.
    if (widget && defaults) {
        while (widget->drill_stack) show_parent();
        if (widget->first_object) pfd_delete_list(widget, widget->first_object);
    }
    duv::reset_storage();
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing during tear-down, and the check
    // skips a folder that was never created.
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    ModelTest::TearDown();
}

void StoreTest::set_output(double otype, const std::string &out)
{
    widget->otype = otype;
    fill84(widget->out_name, out);
}

void StoreTest::set_input(double dtype, const std::string &data)
{
    widget->dtype = dtype;
    fill84(widget->data_name, data);
}

// ---- Diagrams -------------------------------------------------------------------------------

void StoreTest::give_font(pfd_object *object, const char *name, double points)
{
    host_font_desc desc{};
    // Starts from the default description, so only the name and the size differ from it. The name
    // is blank-padded and must fit the field, as its length is not checked.
    duv::ops::host_font_default_desc(&desc);
    std::memset(desc.name, ' ', sizeof desc.name);
    std::memcpy(desc.name, name, std::strlen(name));
    desc.points = points;
    host_font *font = duv::ops::host_font_realise(&desc, widget->draw_device);
    ASSERT_NE(font, nullptr);
    // The old font is released only after the new one has been realised, so a failed realisation
    // leaves the object as it was.
    if (object->font_ref) pfd_font_unref(widget, object->font);
    object->font = font;
    object->font_ref = pfd_font_ref(widget, font);
    // The object keeps its own copy of the description, filled field by field. The name is not
    // among these copies; `pfd_font_name` is called for it at the end.
    pfd_font_desc &d = object->font_desc;
    std::memcpy(d.option, desc.option, sizeof d.option);
    d.family = desc.family;
    std::memcpy(d.file, desc.file, sizeof d.file);
    d.charset = desc.charset;
    d.points = desc.points;
    d.style = desc.style;
    d.weight = desc.weight;
    d.width = desc.width;
    std::memcpy(d.priority, desc.priority, sizeof d.priority);
    d.port = desc.port;
    ASSERT_EQ(pfd_font_name(defaults, object, name), 0);
}

void StoreTest::give_notes(pfd_object *object, std::initializer_list<const char *> lines)
{
    // An existing notes record is reused, so lines that are not passed keep their earlier text.
    if (!object->notes) object->notes = static_cast<char *>(pfd_alloc(defaults, PFD_REC_NOTES));
    ASSERT_NE(object->notes, nullptr);
    int j = 1;
    for (const char *line : lines) {
        std::memcpy(object->notes + j * PFD_NOTE_LINE, line, std::min<size_t>(std::strlen(line), PFD_NOTE_LINE));
        ++j;
    }
}

void StoreTest::build_rich_diagram()
{
    pfd_object *title = node(PFD_T_TITLE, 60, 10, 80, 14, "TITLE");
    set_text(title, "Main diagram");
    pfd_object *first = nullptr;
    for (int32_t type = 2; type <= PFD_T_MAX; ++type) {
        if (type == PFD_T_TITLE) continue;
        // The type spreads the nodes out: type 2 lands at (140, 180), type 3 at (190, 100). The
        // first one made is kept as the start of the JOIN arrow below.
        pfd_object *n = node(type, 40 + 50 * type, 100 + (type % 3) * 40, 40, 24);
        if (!first) first = n;
    }
    pfd_object *source = node(PFD_T_RECT, 100, 300, 60, 40, "SOURCE");
    pfd_object *sink = node(PFD_T_ELLIPSE, 400, 420, 60, 40, "SINK");
    // The leading blanks matter: the describers trim only trailing ones, so losing the indent in
    // storage would show.
    set_text(source, {"Raw feed", "  padded", "third line"});
    give_font(source, "DejaVu Serif", 12);
    give_notes(source, {"first note", "", "third note"});
    source->justify_h = 'L';
    source->justify_v = 'U';
    source->line_width = 3;
    source->line_style = 1;
    source->shape_style = 2;
    source->style_width = 4;

    pfd_object *straight = arrow({{130, 300}, {370, 300}}, "FLOW1");
    // The head end stays unattached, which puts an arrow with one free end into the diagram; it
    // describes as "SOURCE>-".
    connect(straight, source, nullptr);
    pfd_object *bent = arrow({{100, 320}, {100, 420}, {370, 420}, {370, 440}}, "FLOW2");
    connect(bent, source, sink);
    // The text goes on the second of three segments, so a store that kept text for the first
    // segment alone would be caught.
    set_text(segments_of(bent)[1], {"main", "line"});
    segments_of(bent)[1]->text_pos = 0.25;
    arrow_geom(segments_of(bent).back())->head_style = 'B';
    arrow_geom(bent)->corner = 2;
    for (pfd_object *s : segments_of(bent)) arrow_geom(s)->perp = 1;  // it alternates, as a routed arrow
    give_font(bent, "DejaVu Sans", 9);
    give_font(segments_of(bent)[1], "DejaVu Sans", 9);
    give_notes(bent, {"arrow note"});
    pfd_object *joined = arrow({{250, 200}, {250, 300}}, "JOIN");
    // The head is attached to another arrow, not to a node. JOIN meets FLOW1 at x = 250, and FLOW1
    // runs from 130 to 370, so the join position is (250 - 130) / 240 = 0.5.
    connect(joined, first, straight);
    arrow_geom(joined)->join_pos = 0.5;

    // An inline sub-diagram two levels deep.
    pfd_object *outer = node(PFD_T_RECT, 600, 300, 80, 40, "OUTER");
    // From here on `node` and `arrow` add to the sub-diagram of OUTER, until the next `build_in`
    // call; null returns to the top level.
    build_in(outer);
    pfd_object *sub_title = node(PFD_T_TITLE, 60, 10, 80, 14, "SUBTITLE");
    set_text(sub_title, "Main diagram / OUTER");
    subdiagram(outer)->title = sub_title;
    pfd_object *inner = node(PFD_T_RECT, 100, 100, 40, 40, "INNER");
    pfd_object *lone = node(PFD_T_TEXT, 200, 100, 40, 20, "LONE");
    set_text(lone, "free text");
    pfd_object *inner_arrow = arrow({{120, 100}, {180, 100}}, "INNERFLOW");
    connect(inner_arrow, inner, lone);
    // INNER is itself inside OUTER, so DEEP ends up two levels down.
    build_in(inner);
    node(PFD_T_ELLIPSE, 50, 50, 30, 30, "DEEP");
    build_in(nullptr);

    // A sub-diagram kept in an entry of its own.
    pfd_object *linked = node(PFD_T_RECT, 700, 400, 80, 40, "LINKED");
    pfd_view *view = subdiagram(linked);
    view->kind = -3;
    // Both names are the same entry in the TST library, which is the test's temporary folder.
    fill84(view->in_name, "TST.CAT.LINKED");
    fill84(view->out_name, "TST.CAT.LINKED");
    build_in(linked);
    pfd_object *a = node(PFD_T_RECT, 100, 100, 40, 40, "LA");
    pfd_object *b = node(PFD_T_RECT, 300, 100, 40, 40, "LB");
    connect(arrow({{120, 100}, {280, 100}}, "LFLOW"), a, b);
    build_in(nullptr);

    // These permissions and limits are changed only when `undoc` is set; otherwise the objects
    // keep the values they were made with.
    if (defaults->undoc) {
        source->drillable = 0;
        source->max_in = 3;
        source->max_out = 0;
        sink->trckhot = 0;
        sink->growable = 0;
        straight->copyable = 0;
        straight->max_in = 7;
    }
    // Levels count from 0 at the top list. They and the label layout are set before the invariants
    // are checked, once all objects exist.
    pfd_set_levels(widget->first_object, 0);
    lay_out_all(widget->first_object);
    ASSERT_EQ(invariants(), "");
}

// Text and titles take the place their laid-out text gives them, as in a widget.
void StoreTest::lay_out_all(pfd_object *first)
{
    for (pfd_object *o = first; o; o = o->next) {
        if (o->type == PFD_T_ARROW) continue;
        pfd_label_layout(widget, o);
        // Sub-diagrams are laid out recursively, so nodes that are not on the level shown get
        // their text placed too.
        if (o->subdiagram) lay_out_all(o->subdiagram->first);
    }
}

void StoreTest::clear_diagram()
{
    while (widget->drill_stack) show_parent();
    // Deleting starts at the top level, after the drill stack is empty. The three pointers are
    // then cleared because they may refer to deleted objects.
    if (widget->first_object) pfd_delete_list(widget, widget->first_object);
    widget->first_object = widget->current_object = widget->title_object = nullptr;
}

int32_t StoreTest::load_checked()
{
    const int32_t rc = pfd_load(widget);
    // Levels are set from the root list, whatever level is shown. This and the invariant check
    // also run after a failed load, so the model must be consistent then too; the caller still has
    // to test the returned code.
    pfd_set_levels(pfd_root_list(widget), 0);
    EXPECT_EQ(invariants(), "");
    return rc;
}

// ---- Describing ------------------------------------------------------------------------------

std::string StoreTest::describe_list(pfd_object *first)
{
    std::ostringstream out;
    for (pfd_object *o = first; o; o = o->next) {
        if (o->type == PFD_T_ARROW) {
            // An arrow is one entry in the object list, but each of its segments gets a line.
            // Text, font, notes and attachments come from the segment, while widths, colours,
            // permissions and limits come from the arrow's first object.
            for (pfd_object *s : segments_of(o)) {
                const pfd_arrow *a = arrow_of(s);
                out << "segment " << name_of(s) << " id=" << s->id << " view=" << o->view << " level=" << o->level
                    << " text=[" << text_of(s) << "] lines=" << s->line_count
                    << " tpos=" << (s->line_count ? number(s->text_pos) : "-") << " just=" << s->justify_v
                    << s->justify_h << " tail=" << a->tail_x << "," << a->tail_y << " head=" << a->head_x << ","
                    << a->head_y << " headstyle=" << head_letter(a->head_style) << " corner=" << int(a->corner)
                    << " join=" << number(a->join_pos) << " lw=" << o->line_width << " ls=" << o->line_style
                    << " lc=" << o->line_color << " tc=" << o->text_color << " " << font_of(s) << " "
                    << notes_of(s) << " ends=" << name_of(a->tail_node) << ">" << name_of(a->head_node)
                    << " perms=" << int(o->removeable) << int(o->editable) << int(o->moveable) << int(o->copyable)
                    << int(o->pasteable) << int(o->trckhot) << " max=" << o->max_in << "/" << o->max_out
                    << " att=" << attachments_of(s) << "\n";
            }
            continue;
        }
        // The small fields are cast to int so that they print as numbers; streamed as characters,
        // a 0 or 2 would come out as an unreadable byte.
        const pfd_node_geom *g = node_geom(o);
        out << "node " << label_of(o) << " type=" << o->type << " id=" << o->id << " view=" << o->view
            << " subview=" << o->subview << " level=" << o->level << " rect=" << g->left << "," << g->top << ","
            << g->right << "," << g->bottom << " c=" << g->cx << "," << g->cy << " text=[" << text_of(o)
            << "] lines=" << o->line_count << " just=" << o->justify_v << o->justify_h << " lw=" << o->line_width
            << " ls=" << o->line_style << " style=" << int(o->shape_style) << "/" << o->style_width
            << " colors=" << o->line_color << "," << o->fill_color << "," << o->s_color << "," << o->x_color << ","
            << o->z_color << "," << o->text_color << " " << font_of(o) << " " << notes_of(o) << " perms="
            << int(o->drillable) << int(o->removeable) << int(o->editable) << int(o->moveable) << int(o->copyable)
            << int(o->growable) << int(o->pasteable) << int(o->trckhot) << " max=" << o->max_in << "/"
            << o->max_out << " att=" << attachments_of(o) << "\n";
        // The nested list stands in braces right after its owner's line, so the text also shows
        // which node a sub-diagram belongs to.
        if (o->subdiagram) {
            const pfd_view *v = o->subdiagram;
            out << "{ kind=" << v->kind << " in=" << trimmed(v->in_name, PFD_NAME_LEN)
                << " out=" << trimmed(v->out_name, PFD_NAME_LEN) << " title=" << (v->title ? label_of(v->title) : "-")
                << "\n"
                << describe_list(v->first) << "}\n";
        }
    }
    return out.str();
}

std::string StoreTest::describe_diagram()
{
    pfd_sync_view_head(widget);
    // Starts from the root list and not from `first_object`, so the description covers the whole
    // diagram even while a sub-diagram is shown.
    return describe_list(pfd_root_list(widget));
}

// ---- Reading back ------------------------------------------------------------------------------

std::string StoreTest::own_list_json()
{
    host_list *instance = duv::ops::host_list_from_id(instance_list);
    host_list_id objects = 0;
    // A missing instance list or a missing OBJLIST gives an empty string without failing the test;
    // a failed conversion does fail it.
    if (!instance || duv::ops::host_list_get_list(instance, "OBJLIST", HOST_NAME_NUL, &objects) != 0) return "";
    std::string json, error;
    EXPECT_EQ(duv::list_to_json(objects, json, error, true), 0) << error;
    return json;
}

std::string StoreTest::file_bytes(const std::filesystem::path &relative)
{
    // Read in binary so the bytes are compared as stored. A file that cannot be opened gives an
    // empty string, the same as an empty file.
    std::ifstream in(folder / relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string StoreTest::table_rows(const std::string &member)
{
    const std::string name = "TST." + member;
    host_dataset *ds = duv::ops::host_ds_open(name.data(), static_cast<int32_t>(name.size()), 0);
    // This marker keeps an unreadable table apart from one without rows, which gives an empty
    // string.
    if (!ds) return "<cannot open>";
    int32_t columns = 0;
    int64_t rows = 0;
    duv::ops::host_ds_describe(ds, &columns, &rows);
    // Columns are numbered from 1, so there is one extra slot and index 0 stays unused.
    std::vector<char> types(static_cast<size_t>(columns) + 1);
    for (int32_t p = 1; p <= columns; ++p) {
        char name32[32];
        int32_t length = 0;
        duv::ops::host_ds_column(ds, p, name32, &types[p], &length);
    }
    host_ds_row *row = duv::ops::host_ds_row_new(ds);
    std::string out;
    // Any non-zero result ends the reading. A row holding 3 and "AB" comes out as 3|'AB' and a
    // line end.
    while (duv::ops::host_ds_read_row(ds, row) == 0) {
        for (int32_t p = 1; p <= columns; ++p) {
            if (types[p] == 'N') {
                double v = 0;
                duv::ops::host_ds_get_num(row, p, &v);
                out += number(v);
            } else {
                char text[512];
                int32_t length = 0;
                duv::ops::host_ds_get_char(row, p, text, sizeof text, &length);
                out += "'" + trimmed(text, std::min<size_t>(length, sizeof text)) + "'";
            }
            out += p < columns ? "|" : "\n";
        }
    }
    duv::ops::host_ds_row_free(row);
    duv::ops::host_ds_close(ds, 0);
    return out;
}

std::vector<std::string> StoreTest::table_columns(const std::string &member)
{
    const std::string name = "TST." + member;
    host_dataset *ds = duv::ops::host_ds_open(name.data(), static_cast<int32_t>(name.size()), 0);
    std::vector<std::string> out;
    // A table that cannot be opened gives no columns, with no marker as in `table_rows`.
    if (!ds) return out;
    int32_t columns = 0;
    int64_t rows = 0;
    duv::ops::host_ds_describe(ds, &columns, &rows);
    for (int32_t p = 1; p <= columns; ++p) {
        char name32[32];
        char type = 0;
        int32_t length = 0;
        duv::ops::host_ds_column(ds, p, name32, &type, &length);
        // A numeric column NAME gives "NAME N", a character column of length 8 gives "NAME $8";
        // lengths of numeric columns are left out.
        out.push_back(trimmed(name32, 32) + " " + (type == 'N' ? std::string("N") : "$" + std::to_string(length)));
    }
    duv::ops::host_ds_close(ds, 0);
    return out;
}

std::vector<std::string> StoreTest::messages_of(int32_t group, int32_t number_)
{
    std::vector<std::string> out;
    // Texts are returned in the order in which they were issued.
    for (const auto &m : duv::messages().issued())
        if (m.group == group && m.number == number_) out.push_back(m.text);
    return out;
}

void StoreTest::clear_messages() { duv::messages().reset(); }

// ---- Host lists ------------------------------------------------------------------------------------

host_list *make_list(host_list_id *id)
{
    const host_list_id made = duv::ops::host_list_create();
    // The id is optional, but a caller that wants to put the list inside another one needs it,
    // because `put_list` takes ids and not pointers.
    if (id) *id = made;
    return duv::ops::host_list_from_id(made);
}

void put_num(host_list *list, const char *key, double value)
{
    EXPECT_EQ(duv::ops::host_list_set_num(list, key, HOST_NAME_NUL, value), 0);
}

void put_text(host_list *list, const char *key, const std::string &value)
{
    // The length is passed along, so trailing blanks in the value are handed over as they are.
    EXPECT_EQ(duv::ops::host_list_set_char(list, key, HOST_NAME_NUL, value.data(), static_cast<int32_t>(value.size())),
              0);
}

void put_list(host_list *list, const char *key, host_list_id value)
{
    EXPECT_EQ(duv::ops::host_list_set_list(list, key, HOST_NAME_NUL, value), 0);
}

host_list_id add_item(host_list *diagram, const std::string &name)
{
    host_list_id id = 0;
    make_list(&id);
    // The new item is an empty list appended at the end of `diagram`; the caller fills it through
    // the returned id.
    EXPECT_EQ(duv::ops::host_list_replace_item(diagram, HOST_POS_END, name.data(), static_cast<int32_t>(name.size()), id),
              0);
    return id;
}

double missing_value()
{
    const uint64_t bits = HOST_MISSING_BITS;
    double v = 0;
    // Copies the bit pattern unchanged. A plain conversion would turn the integer's value into a
    // double and give a different number.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace testsupport
