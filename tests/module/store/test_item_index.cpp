// An item's index finds, for every key, the entry the host finds by name: names in either
// case, with trailing blanks, repeated (the first counts), blank, and items too large to
// index (the index then says to ask the host); keys made by the compiler and at run time alike.
#include "support/host_fixture.h"

#include "lists/list_ops.h"
#include "store/item_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::HostTest;
using namespace duv::ops;

class ItemIndexTest : public HostTest {
protected:
    // A list of numeric entries named `names`, each holding its 1-based position.
    host_list *item_of(const std::vector<std::string> &names)
    {
        host_list *item = host_list_from_id(host_list_create());
        for (const std::string &name : names) {
            const double position = host_list_count(item) + 1;
            EXPECT_EQ(host_list_insert_num(item, name.data(), static_cast<int32_t>(name.size()), position, HOST_POS_END),
                      HOST_OK);
        }
        return item;
    }

    // The position the host finds by name, 0 for none.
    static int32_t host_position(host_list *item, const std::string &key)
    {
        double value = 0;
        return host_list_get_num(item, key.c_str(), HOST_NAME_NUL, &value) == HOST_OK ? static_cast<int32_t>(value) : 0;
    }

    std::unique_ptr<pfd_item_index> index = std::make_unique<pfd_item_index>();
};

TEST_F(ItemIndexTest, FindsWhatTheHostFindsByName)
{
    const std::vector<std::vector<std::string>> items = {
        {"_X1_", "_y1_", "_Label_  ", "_X1_", "", "   ", "_TEXT1_", "_text1_", "\xE9t\xE9"},
        {"_ID_", "_TYPE_", "_VUE_", "_ID_ "},
        {},
    };
    const std::vector<std::string> keys = {"_X1_", "_Y1_", "_LABEL_", "_TEXT1_", "_ID_", "_TYPE_", "_VUE_",
                                           "_x1_", "_ID_ ", "_MISSING_", "\xE9T\xE9", "\xE9t\xE9"};
    for (const auto &names : items) {
        host_list *item = item_of(names);
        pfd_item_index_build(index.get(), item);  // the same index serves item after item
        ASSERT_TRUE(index->built);
        for (const std::string &key : keys)
            EXPECT_EQ(pfd_item_index_find(index.get(), pfd_item_key(key.c_str())), host_position(item, key))
                << "key '" << key << "' in an item of " << names.size() << " entries";
        // A key the compiler worked out finds what the same key made at run time finds.
        EXPECT_EQ(pfd_item_index_find(index.get(), "_label_ "), host_position(item, "_LABEL_"));
    }
}

// Items laid out alike keep the index and the answers given before; any
// change of a name, its place or the number of entries must be noticed.
TEST_F(ItemIndexTest, AnswersFollowEachItemsOwnLayout)
{
    const std::vector<std::vector<std::string>> items = {
        {"_X_", "_Y_", "_Z_"}, {"_X_", "_Y_", "_Z_"}, {"_Y_", "_X_", "_Z_"}, {"_y_", "_X_  ", "_Z_"},
        {"_X_", "_Y_"},        {"_X_", "_Y_", ""},    {"_X_", "_Y_", "_Q_"}, {"_X_", "_Y_", "_Z_"},
    };
    char made[8] = "_Z_";  // a run-time key whose text changes between items
    for (size_t i = 0; i < items.size(); ++i) {
        host_list *item = item_of(items[i]);
        pfd_item_index_build(index.get(), item);
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(pfd_item_index_find(index.get(), "_X_"), host_position(item, "_X_"));
        EXPECT_EQ(pfd_item_index_find(index.get(), "_Y_"), host_position(item, "_Y_"));
        EXPECT_EQ(pfd_item_index_find(index.get(), "_Q_"), host_position(item, "_Q_"));
        made[1] = i % 2 ? 'Q' : 'Z';
        EXPECT_EQ(pfd_item_index_find(index.get(), pfd_item_key(static_cast<const char *>(made))), host_position(item, made));
    }
}

// An item's names are compared with the item before's a word at a time:
// a name that differs in any one byte, at any length a key can have, is a
// new layout.
TEST_F(ItemIndexTest, ANameChangedInAnyOneByteIsNoticed)
{
    for (int length = 1; length <= pfd_item_index::k_name; ++length) {
        std::string name;
        for (int i = 0; i < length; ++i) name += static_cast<char>('A' + i % 26);
        for (int at = 0; at < length; ++at) {
            std::string changed = name;
            changed[static_cast<size_t>(at)] = '#';
            SCOPED_TRACE(name + " -> " + changed);
            pfd_item_index_build(index.get(), item_of({"_A_", name}));
            ASSERT_EQ(pfd_item_index_find(index.get(), pfd_item_key(name.c_str())), 2);
            pfd_item_index_build(index.get(), item_of({"_A_", changed}));
            EXPECT_EQ(pfd_item_index_find(index.get(), pfd_item_key(changed.c_str())), 2);
            EXPECT_EQ(pfd_item_index_find(index.get(), pfd_item_key(name.c_str())), 0);
        }
    }
}

TEST_F(ItemIndexTest, ATooLargeItemIsLeftToTheHost)
{
    std::vector<std::string> names;
    for (int i = 0; i <= pfd_item_index::k_most; ++i) names.push_back("_TEXT" + std::to_string(i + 1) + "_");
    pfd_item_index_build(index.get(), item_of(names));
    EXPECT_FALSE(index->built);
    EXPECT_EQ(pfd_item_index_find(index.get(), "_TEXT1_"), -1);
    // A small item after it is indexed again, with nothing of the large one left.
    host_list *small = item_of({"_A_"});
    pfd_item_index_build(index.get(), small);
    EXPECT_TRUE(index->built);
    EXPECT_EQ(pfd_item_index_find(index.get(), "_A_"), 1);
    EXPECT_EQ(pfd_item_index_find(index.get(), "_TEXT1_"), 0);
}

}  // namespace
