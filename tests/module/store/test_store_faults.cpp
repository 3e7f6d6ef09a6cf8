// Bad input and refused memory: corrupt or truncated entries, values of the wrong type,
// files that are not what their name says; memory refused at each allocation of a load
// (message 305, what was read stays, the model consistent) and host list storage refused
// during a save (a failure code, the previous entry kept).
#include "store_fixture.h"

#include "core/host.h"
#include "lists/list_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using testsupport::StoreTest;

class StoreFaults : public StoreTest {
protected:
    void write_file(const std::string &relative, const std::string &bytes)
    {
        std::filesystem::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative, std::ios::binary) << bytes;
    }

    int objects_in_diagram()
    {
        int n = 0;
        for (pfd_object *o = pfd_root_list(widget); o; o = o->next) ++n;
        return n;
    }
};

struct BadEntry {
    const char *name;
    const char *bytes;
    int32_t message;  // issued; 0 none
    bool read_fails;
};

const BadEntry kBadEntries[] = {
    {"truncated_json", "{ \"1\": { \"_ID_\": 1, \"_TYPE_\": ", 318, true},
    {"not_json", "\x89PNG\r\n\x1a\n", 318, true},
    {"empty_file", "", 318, true},
    {"items_not_lists", "{ \"1\": 5, \"2\": \"text\" }", 0, false},
    {"item_of_wrong_types",
     "{ \"1\": { \"_ID_\": \"one\", \"_TYPE_\": 2, \"_X1_\": 0, \"_Y1_\": 0, \"_X2_\": 9, \"_Y2_\": 9 } }", 312, false},
    {"pairs_that_are_not_pairs", "[[1, 2, 3]]", 318, true},
    {"font_list_of_nonsense", "{ \"1\": { \"_ID_\": 1, \"_TYPE_\": 2, \"_FATTR_\": { \"NAME\": 5 }, \"_X1_\": 0 } }", 0,
     false},
};

class BadSlist : public StoreFaults, public ::testing::WithParamInterface<BadEntry> {};

TEST_P(BadSlist, ClearMessageAndNoCrash)
{
    const BadEntry &c = GetParam();
    write_file("cat/bad.slist", c.bytes);
    set_input(3, "TST.CAT.BAD");
    const int32_t rc = load_checked();
    EXPECT_EQ(rc != 0, c.read_fails);
    if (c.message) {
        EXPECT_EQ(messages_of(555, c.message).size(), 1u);
    }
    if (c.read_fails) {
        EXPECT_EQ(widget->first_object, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, BadSlist, ::testing::ValuesIn(kBadEntries),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(StoreFaults, DataSetThatIsNotSqliteIs304)
{
    write_file("junk.sqlite", "this is not a database at all, not even close to one");
    set_input(1, "TST.JUNK");
    EXPECT_NE(load_checked(), 0);
    EXPECT_EQ(messages_of(555, 304).size(), 1u);
}

TEST_F(StoreFaults, BadStorageNamesFailCleanly)
{
    node(PFD_T_RECT, 10, 10, 10, 10, "N");
    for (const char *name : {"TST.CAT.../../X", "TST/CAT.X", "", "A.B.C.D.E.F"}) {
        SCOPED_TRACE(name);
        set_output(3, name);
        EXPECT_NE(pfd_save(widget, 1), 0);
        set_output(-4, name);
        EXPECT_NE(pfd_save(widget, 1), 0);
        set_input(3, name);
        EXPECT_NE(load_checked(), 0);
    }
}

// Refuse the n-th allocation of a load, for every n until the load needs no refusal:
// each time message 305 names the entry, the objects read so far stay, and the model is
// consistent. Then once with every allocation from the n-th on refused.
struct Form {
    const char *name;
    double kind;
    const char *entry;
};

const Form kForms[] = {{"list_form", 3, "TST.CAT.RICH"}, {"table_form", 1, "TST.RICH"}};

class RefusedMemory : public StoreFaults, public ::testing::WithParamInterface<Form> {};

TEST_P(RefusedMemory, WhileLoadingKeepsWhatWasRead)
{
    const Form &f = GetParam();
    build_rich_diagram();
    set_output(f.kind, f.entry);
    ASSERT_EQ(pfd_save(widget, 1), 0);
    clear_diagram();
    set_input(f.kind, f.entry);
    ASSERT_EQ(load_checked(), 0);
    const std::string complete = describe_diagram();

    int refusals = 0;
    for (long n = 1; n < 5000; ++n) {
        clear_diagram();
        clear_messages();
        // Recycled records would hide the refusals: every record comes from the host.
        for (void *&free_list : defaults->free_lists) free_list = nullptr;
        const long before = host->allocations();
        host->refuse_nth_allocation(n);
        pfd_load(widget);
        host->allow_all_allocations();
        const bool reached = host->allocations() - before >= n;
        pfd_set_levels(pfd_root_list(widget), 0);
        ASSERT_EQ(invariants(), "") << "refusing allocation " << n;
        if (!reached) {
            EXPECT_EQ(describe_diagram(), complete);
            break;
        }
        if (messages_of(555, 305).empty()) continue;  // a refusal the load could do without
        ++refusals;
        // The entry being read: the diagram's, or the linked sub-diagram's.
        const std::string text = messages_of(555, 305)[0];
        EXPECT_TRUE(text.find(f.entry) != std::string::npos || text.find("TST.CAT.LINKED") != std::string::npos)
            << text;
    }
    EXPECT_GT(refusals, 10);

    for (long n : {1L, 5L, 40L}) {
        clear_diagram();
        host->refuse_from_nth_allocation(n);
        pfd_load(widget);
        host->allow_all_allocations();
        pfd_set_levels(pfd_root_list(widget), 0);
        EXPECT_EQ(invariants(), "") << "refusing from allocation " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, RefusedMemory, ::testing::ValuesIn(kForms),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(StoreFaults, RefusedListStorageDuringASaveKeepsTheEntry)
{
    pfd_object *a = node(PFD_T_RECT, 50, 50, 40, 40, "A");
    pfd_object *b = node(PFD_T_RECT, 250, 50, 40, 40, "B");
    set_text(a, {"two", "lines"});
    give_font(a, "DejaVu Serif", 11);
    connect(arrow({{70, 50}, {150, 50}, {150, 60}, {230, 60}}, "AB"), a, b);
    set_output(3, "TST.CAT.KEEP");
    ASSERT_EQ(pfd_save(widget, 1), 0);
    const std::string before = file_bytes("cat/keep.slist");
    pfd_object *changed = widget->first_object;
    set_text(changed, "something else");
    int failures = 0;
    for (long n = 1; n < 400; n += 7) {
        duv::lists().refuse_storage(n);
        const int32_t rc = pfd_save(widget, 1);
        duv::lists().refuse_storage(0);
        if (rc == 0) break;
        ++failures;
        EXPECT_TRUE(file_bytes("cat/keep.slist") == before) << "refusing list storage " << n;
        EXPECT_EQ(invariants(), "");
    }
    EXPECT_GT(failures, 0);
}

TEST_F(StoreFaults, LinkedEntryThatCannotBeReadDropsTheSubDiagramOnly)
{
    build_rich_diagram();
    set_output(3, "TST.CAT.MAIN");
    ASSERT_EQ(pfd_save(widget, 1), 0);
    write_file("cat/linked.slist", "{ broken");
    clear_diagram();
    set_input(3, "TST.CAT.MAIN");
    ASSERT_EQ(load_checked(), 0);
    pfd_object *linked = nullptr;
    for (pfd_object *o = widget->first_object; o; o = o->next)
        if (label_of(o) == "LINKED") linked = o;
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->subdiagram, nullptr);
    EXPECT_EQ(messages_of(555, 318).size(), 1u);
    EXPECT_GT(objects_in_diagram(), 20);
}

}  // namespace
