// Saving: from inside a sub-diagram (the whole diagram is written, the same view stays on
// screen), view numbers in walk order, sub-diagrams in entries of their own, the targets
// of the storage kinds, and failures that leave the previous entry as it was.
#include "store_fixture.h"

#include "catalog/file_calls.h"
#include "core/host.h"
#include "gfx/colors.h"
#include "lists/list_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using testsupport::StoreTest;

// Reads a fixed-length field that need not be terminated and drops its trailing blanks. A field of
// blanks alone gives an empty string.
std::string field(const char *text, size_t n)
{
    std::string s(text, n);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class Save : public StoreTest {};

// A number stored in the JSON item of the object with that label.
double stored_number(const std::string &json, const std::string &label, const std::string &key)
{
    const size_t item = json.find("\"_LABEL_\": \"" + label + "\"");
    if (item == std::string::npos) return -99999;
    const size_t at = json.find("\"" + key + "\": ", item);
    if (at == std::string::npos) return -99999;
    // Skips the key with its two quotes, the colon and the blank, which is the key's length plus
    // 4: for _X1_ that is 8 characters. The conversion then stops at the first character that is
    // not part of a number.
    return std::stod(json.substr(at + key.size() + 4));
}

TEST_F(Save, FromInsideASubDiagramWritesAllAndKeepsTheViewOnScreen)
{
    host_region region{};
    widget->region = &region;
    pfd_object *title = node(PFD_T_TITLE, 60, 10, 80, 14, "TOP");
    pfd_object *outer = node(PFD_T_RECT, 200, 200, 60, 40, "OUTER");
    build_in(outer);
    pfd_object *sub_title = node(PFD_T_TITLE, 60, 10, 80, 14, "SUBTOP");
    node(PFD_T_RECT, 100, 100, 40, 40, "INSIDE");
    build_in(nullptr);
    set_output(3, "TST.CAT.MAIN");  // the view's storage, kept while drilled
    show_subdiagram(outer);
    // Drilling in has pushed this entry, which holds what the root view needs while the
    // sub-diagram is on screen.
    pfd_view *entry = widget->drill_stack;
    entry->kind = 4;  // the root's own storage, as a drill-down keeps it
    // The two scroll positions differ, 5 for the root and 30 for the view on screen, so the stored
    // title positions show which one was subtracted.
    entry->scroll_x = 5;
    region.scroll_x = 30;
    widget->current_object = sub_title;
    widget->title_object = sub_title;
    pfd_object *on_screen = widget->first_object;

    ASSERT_EQ(pfd_save(widget, 1), 0);
    EXPECT_EQ(widget->first_object, on_screen);
    // The save walks all views and then puts the screen back. The current object is afterwards the
    // first one of the list on screen.
    EXPECT_EQ(widget->current_object, on_screen);
    EXPECT_EQ(widget->title_object, sub_title);
    EXPECT_EQ(widget->view_node, outer);
    EXPECT_EQ(widget->drill_stack, entry);
    EXPECT_EQ(region.scroll_x, 30);
    // The target is the one set for the view, kind 3, and not the kind 4 kept in the drill entry.
    // Both the kind and the name must outlast the save.
    EXPECT_EQ(widget->otype, 3);
    EXPECT_EQ(field(widget->out_name, PFD_NAME_LEN), "TST.CAT.MAIN");
    EXPECT_EQ(invariants(), "");

    // Everything from the root went to the view's target; each title relative to the
    // scroll origin of its own view (the root's in the drill entry, the sub-diagram's
    // the one on screen).
    const std::string json = file_bytes("cat/main.slist");
    for (const char *label : {"\"TOP\"", "\"OUTER\"", "\"SUBTOP\"", "\"INSIDE\""})
        EXPECT_NE(json.find(label), std::string::npos) << label;
    EXPECT_EQ(stored_number(json, "TOP", "_X1_"), node_geom(title)->left - 5);
    EXPECT_EQ(stored_number(json, "SUBTOP", "_X1_"), node_geom(sub_title)->left - 30);
    // The node is 40 wide and centred on 100, so its left edge is 80. Subtracting the scroll of
    // 30, as for a title, would give 50.
    EXPECT_EQ(stored_number(json, "INSIDE", "_X1_"), 80) << "other nodes keep their place";
}

// Each list is walked from its last object, and ids start again at 1 in every view. SECOND is met
// before FIRST, so its sub-diagram takes view 2 and B1 gets id 1 there. View 3 holds A2 with id 1
// and A1 with id 2. An object's view equals the subview of its holder, which is the link a load
// follows.
TEST_F(Save, SubDiagramsAreNumberedViewsTwoAndThreeInWalkOrder)
{
    pfd_object *first = node(PFD_T_RECT, 100, 100, 40, 40, "FIRST");
    pfd_object *second = node(PFD_T_RECT, 200, 100, 40, 40, "SECOND");
    build_in(first);
    pfd_object *a1 = node(PFD_T_RECT, 10, 10, 10, 10, "A1");
    pfd_object *a2 = node(PFD_T_RECT, 30, 10, 10, 10, "A2");
    build_in(second);
    pfd_object *b1 = node(PFD_T_RECT, 10, 10, 10, 10, "B1");
    build_in(nullptr);
    set_output(4);
    ASSERT_EQ(pfd_save(widget, 1), 0);
    EXPECT_EQ(second->subview, 2) << "met first, walking from the last object";
    EXPECT_EQ(first->subview, 3);
    EXPECT_EQ(second->id, 1);
    EXPECT_EQ(first->id, 2);
    EXPECT_EQ(b1->view, 2);
    EXPECT_EQ(b1->id, 1);
    EXPECT_EQ(a2->id, 1);
    EXPECT_EQ(a1->id, 2);
    EXPECT_EQ(a1->view, 3);
}

TEST_F(Save, OwnEntrySubDiagramIsWrittenEvenWithoutSubDiagrams)
{
    pfd_object *holder = node(PFD_T_RECT, 100, 100, 40, 40, "HOLDER");
    pfd_view *view = subdiagram(holder);
    // Kind -3 gives this sub-diagram an entry of its own, named by the view. INLINE below has no
    // such storage, so its objects can go only into the root's entry.
    view->kind = -3;
    std::memset(view->in_name, ' ', PFD_NAME_LEN);
    std::memset(view->out_name, ' ', PFD_NAME_LEN);
    std::memcpy(view->in_name, "TST.CAT.PART", 12);
    std::memcpy(view->out_name, "TST.CAT.PART", 12);
    build_in(holder);
    node(PFD_T_RECT, 10, 10, 10, 10, "PARTNODE");
    build_in(nullptr);
    pfd_object *inline_holder = node(PFD_T_RECT, 300, 100, 40, 40, "INLINE");
    build_in(inline_holder);
    node(PFD_T_RECT, 10, 10, 10, 10, "HIDDEN");
    build_in(nullptr);

    set_output(3, "TST.CAT.ROOT");
    // The second argument says whether sub-diagrams are saved along. With 0 the part with its own
    // entry is still written and the root keeps its name under _LINK_, while the inline objects
    // are left out.
    ASSERT_EQ(pfd_save(widget, 0), 0);
    EXPECT_NE(file_bytes("cat/part.slist").find("\"PARTNODE\""), std::string::npos);
    const std::string root = file_bytes("cat/root.slist");
    EXPECT_NE(root.find("\"_LINK_\": \"TST.CAT.PART"), std::string::npos) << root;
    EXPECT_EQ(root.find("_SUBVUE_"), std::string::npos) << "no view numbers without sub-diagrams";
    EXPECT_EQ(root.find("HIDDEN"), std::string::npos) << "inline sub-diagrams stay out";

    ASSERT_EQ(pfd_save(widget, 1), 0);
    // For a sub-diagram in its own entry the root item stores the kind, -3, where an inline one
    // would have a view number from 2 upwards.
    EXPECT_NE(file_bytes("cat/root.slist").find("\"_SUBVUE_\": -3"), std::string::npos);
}

TEST_F(Save, EmptyDiagramEmptiesTheTargetAndWritesNothingElse)
{
    node(PFD_T_RECT, 100, 100, 40, 40, "GONE");
    set_output(4);
    ASSERT_EQ(pfd_save(widget, 1), 0);
    // Makes sure the list was filled first, so that "{}" further down means it was emptied. A list
    // that was never made reads as an empty string instead.
    ASSERT_NE(own_list_json(), "{}");
    clear_diagram();
    ASSERT_EQ(pfd_save(widget, 1), 0);
    EXPECT_EQ(own_list_json(), "{}");
    set_output(3, "TST.CAT.EMPTY");
    ASSERT_EQ(pfd_save(widget, 1), 0);
    // An empty diagram still saves with success, but no entry is created for it.
    EXPECT_FALSE(std::filesystem::exists(folder / "cat/empty.slist"));
}

// The entry can be opened and has a child, but that child is a text and not a diagram. The save
// then falls back to the widget's own list and succeeds, and the entry keeps its bytes.
TEST_F(Save, CompositeWithoutDiagramChildGoesToTheOwnListAndLeavesTheEntry)
{
    host_list_id entry_id = 0, children_id = 0, child_id = 0;
    host_list *entry = testsupport::make_list(&entry_id);
    testsupport::make_list(&children_id);
    host_list *child = testsupport::make_list(&child_id);
    testsupport::put_text(child, "_CLASSNAME_", "SASHELP.FSP.TEXT");
    duv::ops::host_list_replace_item(duv::ops::host_list_from_id(children_id), HOST_POS_END, "T", 1, child_id);
    testsupport::put_list(entry, "_CHILDREN_", children_id);
    host_catalog *catalog = duv::ops::host_cat_find_or_create("TST", "CAT", "FRAME");
    ASSERT_EQ(duv::ops::host_cat_write_list(catalog, "PLAIN", 5, entry), 0);
    duv::ops::host_cat_close(catalog);
    // Taken after the catalog is closed, as the state the save must not alter.
    const std::string before = file_bytes("cat/plain.frame");

    node(PFD_T_RECT, 100, 100, 40, 40, "HERE");
    set_output(-4, "TST.CAT.PLAIN");
    ASSERT_EQ(pfd_save(widget, 1), 0);
    EXPECT_EQ(file_bytes("cat/plain.frame"), before);
    EXPECT_NE(own_list_json().find("\"HERE\""), std::string::npos);
}

// Here the catalog itself cannot be opened. Unlike an entry that merely lacks a diagram child,
// this is an error, and there is no fallback to the own list.
TEST_F(Save, CompositeWhoseCatalogCannotBeOpenedWritesNothing)
{
    node(PFD_T_RECT, 100, 100, 40, 40, "HERE");
    set_output(-4, "TST.NOCAT.FRM.FRAME");
    EXPECT_NE(pfd_save(widget, 1), 0);
    EXPECT_EQ(own_list_json(), "") << "no own list was made either";
}

// A kind with no storage behind it is not an error: the save returns 0 and the folder stays empty.
TEST_F(Save, OtherKindsStoreNothing)
{
    node(PFD_T_RECT, 100, 100, 40, 40, "HERE");
    set_output(7, "TST.CAT.SEVEN");
    EXPECT_EQ(pfd_save(widget, 1), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Four points make three segments. The arrow is the last object and so is walked first, which
// gives its segments the ids 1 to 3. The middle one then has tail id 1 and head id 3, its
// neighbours, while the outer ends carry the ids of the two nodes.
TEST_F(Save, ArrowOfThreeSegmentsGivesConsecutiveIdsAndNeighbourEnds)
{
    pfd_object *tail = node(PFD_T_RECT, 0, 0, 20, 20, "T");
    pfd_object *head = node(PFD_T_RECT, 200, 100, 20, 20, "H");
    pfd_object *a = arrow({{10, 0}, {100, 0}, {100, 100}, {190, 100}}, "A");
    connect(a, tail, head);
    set_output(4);
    ASSERT_EQ(pfd_save(widget, 1), 0);
    const auto s = segments_of(a);
    EXPECT_EQ(s[0]->id, 1);
    EXPECT_EQ(s[1]->id, 2);
    EXPECT_EQ(s[2]->id, 3);
    EXPECT_EQ(arrow_geom(s[1])->tail_id, 1);
    EXPECT_EQ(arrow_geom(s[1])->head_id, 3);
    EXPECT_EQ(arrow_geom(s[0])->tail_id, tail->id);
    EXPECT_EQ(arrow_geom(s[2])->head_id, head->id);
}

// ---- Failures leave the previous entry --------------------------------------------------

int refuse_fsync(int) { return errno = EIO, -1; }
// These replacements fail the way the system calls do: the comma expression sets errno to EIO and
// then gives -1.
ssize_t refuse_write(int, const void *, size_t) { return errno = EIO, -1; }
ssize_t refuse_pwrite(int, const void *, size_t, off_t) { return errno = EIO, -1; }
int refuse_rename(const char *, const char *) { return errno = EIO, -1; }

// A storage target for the failure tests: its kind, the name it is saved under and the file that
// results, relative to the test's folder.
struct Target {
    const char *name;
    double otype;
    const char *out;
    const char *file;
};

// The two targets reach the disk in different ways, one as a catalog entry file and one as an
// SQLite database, and both must keep their old content when a save fails.
const Target kTargets[] = {
    {"slist_entry", 3, "TST.CAT.KEEP", "cat/keep.slist"},
    {"data_set", 1, "TST.KEEP", "keep.sqlite"},
};

class SaveFailure : public StoreTest, public ::testing::WithParamInterface<Target> {};

TEST_P(SaveFailure, RefusedFileWriteLeavesThePreviousEntry)
{
    const Target &t = GetParam();
    pfd_object *n = node(PFD_T_RECT, 100, 100, 40, 40, "FIRST");
    set_text(n, "kept");
    set_output(t.otype, t.out);
    ASSERT_EQ(pfd_save(widget, 1), 0);
    // The first save runs with working file calls. Its bytes are the reference, and the check that
    // they are not empty keeps the later comparison from passing on a missing file.
    const std::string before = file_bytes(t.file);
    ASSERT_FALSE(before.empty());

    set_text(n, "changed");
    node(PFD_T_RECT, 200, 100, 40, 40, "SECOND");
    set_output(t.otype, t.out);
    // All four calls are refused at once, so the save fails whichever of them the target uses to
    // write, flush or replace its file.
    duv::file_calls().fsync = refuse_fsync;
    duv::file_calls().rename = refuse_rename;
    duv::file_calls().write = refuse_write;
    duv::file_calls().pwrite = refuse_pwrite;
    EXPECT_NE(pfd_save(widget, 1), 0);
    // The table is shared by the whole process, so the real calls go back before anything else.
    // The check above is an EXPECT for that reason: an ASSERT would leave the test with the
    // refusing calls still in place.
    duv::file_calls() = duv::system_file_calls();
    EXPECT_TRUE(file_bytes(t.file) == before) << "the previous entry changed";
    // Apart from folders only the target file may remain, so a failed save has to remove any
    // temporary or journal file it made.
    for (const auto &e : std::filesystem::recursive_directory_iterator(folder))
        EXPECT_TRUE(e.is_directory() || e.path().filename() == std::filesystem::path(t.file).filename())
            << "left behind: " << e.path();
}

TEST_P(SaveFailure, RefusedWritingRecordSkipsTheWrite)
{
    const Target &t = GetParam();
    pfd_object *n = node(PFD_T_RECT, 100, 100, 40, 40, "FIRST");
    set_text(n, "kept");
    set_output(t.otype, t.out);
    ASSERT_EQ(pfd_save(widget, 1), 0);
    const std::string before = file_bytes(t.file);
    set_text(n, "changed");
    set_output(t.otype, t.out);
    // The first allocation the save asks of the host fails. The error must reach the caller as
    // HOST_E_NOMEM before the target is touched.
    host->refuse_nth_allocation(1);
    EXPECT_EQ(pfd_save(widget, 1), HOST_E_NOMEM);
    host->allow_all_allocations();
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the bytes of a
    // whole file.
    EXPECT_TRUE(file_bytes(t.file) == before) << "the previous entry changed";
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveFailure, ::testing::ValuesIn(kTargets),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(Save, SaveToListWritesTheRootWithSubsWhenTheSettingSaysSo)
{
    pfd_object *outer = node(PFD_T_RECT, 100, 100, 40, 40, "OUTER");
    build_in(outer);
    node(PFD_T_RECT, 10, 10, 10, 10, "INNER");
    build_in(nullptr);
    host_list_id id = 0;
    host_list *list = testsupport::make_list(&id);
    testsupport::put_num(list, "OLD", 1);
    // The list is replaced on each pass, not added to. It starts with OLD and holds 1 item after
    // the first pass, just OUTER. The second pass must give 2, OUTER and INNER; anything left from
    // before would make it 3.
    for (const int32_t subs : {0, 1}) {
        defaults->subs = subs;
        ASSERT_EQ(pfd_save_to_list(widget, list), 0);
        EXPECT_EQ(duv::ops::host_list_count(list), subs ? 2 : 1);
    }
    EXPECT_EQ(own_list_json(), "") << "nothing else is written";
}

}  // namespace

namespace {

using testsupport::StoreTest;

class SaveKeys : public StoreTest {};

TEST_F(SaveKeys, EmbeddedNodeStoresItsObjectsNameAndProperties)
{
    host_list_id object_list = 0;
    host_list *attributes = testsupport::make_list(&object_list);
    testsupport::put_text(attributes, "_NAME_", "CHART1");
    host_object embedded{};
    embedded.list = object_list;
    embedded.shown = 1;
    pfd_object *n = node(PFD_T_EMBEDDED, 100, 100, 60, 40, "NODE");
    // The node points to an object on this test's stack, so the pointer is cleared on the last
    // line, before that object goes out of scope.
    node_geom(n)->embedded = &embedded;
    set_output(4);
    ASSERT_EQ(pfd_save(widget, 1), 0);
    std::string json = own_list_json();
    // The label stored is the _NAME_ of the embedded object, CHART1, and not the node's own label
    // NODE.
    EXPECT_NE(json.find("\"_LABEL_\": \"CHART1\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"_RGATTR_\""), std::string::npos) << json;

    widget->saving = 1;  // the store for the host leaves the properties out
    ASSERT_EQ(pfd_save(widget, 1), 0);
    widget->saving = 0;
    EXPECT_EQ(own_list_json().find("_RGATTR_"), std::string::npos);
    node_geom(n)->embedded = nullptr;
}

// The two letters of _JTEXT_ are the vertical and then the horizontal justification. LEFT has only
// its horizontal one changed, hence "ML". PLAIN keeps the default "MM" and a node then stores no
// key.
TEST_F(SaveKeys, PermissionsOnlyWithUndocAndJustificationOnlyWhenItDiffers)
{
    pfd_object *plain = node(PFD_T_RECT, 100, 100, 40, 40, "PLAIN");
    pfd_object *left = node(PFD_T_RECT, 200, 100, 40, 40, "LEFT");
    left->justify_h = 'L';
    arrow({{0, 0}, {50, 0}}, "ARROW");
    set_output(4);
    for (const uint8_t undoc : {0, 1}) {
        defaults->undoc = undoc;
        ASSERT_EQ(pfd_save(widget, 1), 0);
        const std::string json = own_list_json();
        EXPECT_EQ(json.find("_DRILLABLE_") != std::string::npos, undoc == 1);
        EXPECT_EQ(json.find("_MAX_OUT_") != std::string::npos, undoc == 1);
        // Searches start at each item's label because the text holds all items in a row. "MM" can
        // come only from the arrow, since LEFT has "ML" and PLAIN stores none. PLAIN is the last
        // item, so a search from there meets no other item's key.
        const size_t plain_item = json.find("\"PLAIN\"");
        const size_t left_item = json.find("\"LEFT\"");
        const size_t arrow_item = json.find("\"ARROW\"");
        ASSERT_TRUE(plain_item != std::string::npos && left_item != std::string::npos);
        // Items run last object first: the arrow, LEFT, then PLAIN.
        EXPECT_NE(json.find("\"_JTEXT_\": \"MM\"", arrow_item), std::string::npos) << "arrows always";
        EXPECT_NE(json.find("\"_JTEXT_\": \"ML\"", left_item), std::string::npos);
        EXPECT_EQ(json.find("_JTEXT_", plain_item), std::string::npos);
    }
    (void)plain;
}

TEST_F(SaveKeys, ApproximatedColoursAreReportedByIndex)
{
    // The second node names the same colours: reading it takes them from
    // what the load has met already, and must report them just the same.
    node(PFD_T_RECT, 100, 100, 40, 40, "N");
    node(PFD_T_RECT, 200, 100, 40, 40, "M");
    set_output(4);
    ASSERT_EQ(pfd_save(widget, 1), 0);
    clear_diagram();
    // Switched on only after the save, so the colours are stored normally and the load alone
    // reports them. The setting is shared by the process and is switched off again before the
    // count is checked.
    duv::colors().set_approximate(true);
    set_input(4);
    ASSERT_EQ(load_checked(), 0);
    duv::colors().set_approximate(false);
    // Text 0, line 1, interior 2, and the three frame colours 3, 4, 5, of each node.
    const auto reported = messages_of(555, 330);
    // Two nodes with six colours each give 12 reports. A load that reported a colour only when
    // first met would give fewer.
    ASSERT_EQ(reported.size(), 12u);
}

}  // namespace

namespace {

// Saving into the widget's own list again replaces the records of the last
// save with everything they hold: the host keeps no lists of earlier saves.
TEST_F(Save, AgainIntoTheOwnListLeavesNoListsOfTheLastSaveBehind)
{
    build_rich_diagram();
    set_output(4);
    ASSERT_EQ(pfd_save(widget, 1), 0);
    // Counted after the first save, because the lists that save makes for the widget's own list
    // are meant to stay. Each later save must free as many as it makes, and three repeats would
    // show even one list left over per save.
    const size_t lists_after_first = duv::lists().size();
    const std::string first = own_list_json();
    ASSERT_NE(first.find("_FATTR_"), std::string::npos) << "the diagram has an object with a font list";
    for (int i = 0; i < 3; ++i) ASSERT_EQ(pfd_save(widget, 1), 0);
    EXPECT_EQ(duv::lists().size(), lists_after_first);
    EXPECT_EQ(own_list_json(), first);
}

// An entry written from lists the save made lets go of all of them, the
// lists inside items (a font list) with them, and of plain items alike.
TEST_F(Save, ToAnEntryLeavesNoListsBehind)
{
    node(PFD_T_RECT, 100, 100, 40, 40, "PLAIN");
    set_output(3, "TST.CAT.PLAIN");
    const size_t before_plain = duv::lists().size();
    ASSERT_EQ(pfd_save(widget, 1), 0);
    EXPECT_EQ(duv::lists().size(), before_plain);

    clear_diagram();
    build_rich_diagram();
    set_output(3, "TST.CAT.RICH");
    // Counted after the diagram is built, so lists that belong to its objects are in the figure
    // already. What the save makes for the entry must be gone again, down to the lists nested in
    // items.
    const size_t before_rich = duv::lists().size();
    ASSERT_EQ(pfd_save(widget, 1), 0);
    ASSERT_NE(file_bytes("cat/rich.slist").find("_FATTR_"), std::string::npos) << "an item holds a list";
    EXPECT_EQ(duv::lists().size(), before_rich);
}

}  // namespace
