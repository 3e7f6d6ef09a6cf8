// Round trips: a diagram with every feature saved in each storage kind and loaded back
// gives the same objects in the same order with the same attributes, and saving the
// loaded diagram again stores exactly the same bytes (list form) or rows (table form).
#include "store_fixture.h"

#include "catalog/catalog.h"
#include "lists/list_json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testsupport::StoreTest;

struct RoundTrip {
    const char *name;
    double otype;           // how it is saved
    const char *out;
    double dtype;           // how it is read back
    const char *data;
    bool given_list;        // OLIST / DLIST name one list
    bool composite;         // OUT names a composite entry made beforehand
};

const RoundTrip kRoundTrips[] = {
    {"own_list_kind0", 0, "", 0, "", false, false},
    {"own_list_kind4", 4, "", 4, "", false, false},
    {"given_list", 5, "", 5, "", true, false},
    {"slist_entry", 3, "TST.CAT.MAIN", 3, "TST.CAT.MAIN", false, false},
    {"data_set_kind1", 1, "TST.MAIN", 1, "TST.MAIN", false, false},
    {"data_set_kind2", 2, "TST.MAIN", 2, "TST.MAIN", false, false},
    {"composite_entry", -4, "TST.CAT.FRM.FRAME", 4, "TST.CAT.FRM.FRAME", false, true},
};

class StoreRoundTrip : public StoreTest, public ::testing::WithParamInterface<RoundTrip> {
protected:
    // A composite entry with a decoy child and the diagram child ("X.Y.PFD").
    void make_composite()
    {
        host_list_id entry_id = 0, children_id = 0, decoy_id = 0, child_id = 0, objects_id = 0;
        host_list *entry = testsupport::make_list(&entry_id);
        host_list *children = testsupport::make_list(&children_id);
        host_list *decoy = testsupport::make_list(&decoy_id);
        host_list *child = testsupport::make_list(&child_id);
        testsupport::make_list(&objects_id);
        testsupport::put_text(decoy, "_CLASSNAME_", "SASHELP.FSP.TEXT");
        testsupport::put_text(decoy, "_NAME_", "LABEL1");
        testsupport::put_text(child, "_CLASSNAME_", "SASHELP.DIAG.PFD");
        testsupport::put_text(child, "_NAME_", "FLOWCHART");
        testsupport::put_list(child, "OBJLIST", objects_id);
        duv::ops::host_list_replace_item(children, HOST_POS_END, "LABEL1", 6, decoy_id);
        duv::ops::host_list_replace_item(children, HOST_POS_END, "FLOWCHART", 9, child_id);
        testsupport::put_list(entry, "_CHILDREN_", children_id);
        host_catalog *catalog = duv::ops::host_cat_find_or_create("TST", "CAT", "FRAME");
        ASSERT_NE(catalog, nullptr);
        ASSERT_EQ(duv::ops::host_cat_write_list(catalog, "FRM.FRAME", 9, entry), HOST_OK);
        duv::ops::host_cat_close(catalog);
    }

    // What the save stored, as bytes or rows.
    std::string stored(const RoundTrip &c)
    {
        if (c.otype == 1 || c.otype == 2) return table_rows("MAIN");
        if (c.otype == 3) return file_bytes("cat/main.slist");
        if (c.composite) return file_bytes("cat/frm.frame");
        if (c.given_list) {
            std::string json, error;
            EXPECT_EQ(duv::list_to_json(widget->out_list, json, error, true), 0) << error;
            return json;
        }
        return own_list_json();
    }
};

TEST_P(StoreRoundTrip, LoadGivesTheSameDiagramAndSavingAgainTheSameEntry)
{
    const RoundTrip &c = GetParam();
    defaults->undoc = 1;
    build_rich_diagram();
    if (c.composite) make_composite();
    if (c.given_list) widget->out_list = widget->in_list = duv::ops::host_list_create();
    set_output(c.otype, c.out);
    ASSERT_EQ(pfd_save(widget, 1), 0);
    const std::string before = describe_diagram();
    const std::string first_save = stored(c);
    ASSERT_FALSE(first_save.empty());
    EXPECT_NE(file_bytes("cat/linked.slist"), "") << "the linked sub-diagram has an entry of its own";

    clear_diagram();
    set_input(c.dtype, c.data);
    ASSERT_EQ(load_checked(), 0);
    EXPECT_EQ(describe_diagram(), before);
    EXPECT_TRUE(messages_of(555, 312).empty());
    EXPECT_TRUE(messages_of(555, 319).empty());

    set_output(c.otype, c.out);
    ASSERT_EQ(pfd_save(widget, 1), 0);
    EXPECT_EQ(stored(c), first_save);
    EXPECT_EQ(invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

}  // namespace
