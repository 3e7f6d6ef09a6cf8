// store_fixture.h: a model widget with storage around it (a library TST in a temporary
// folder, the widget's own instance list) and helpers to describe a diagram for
// comparison, build a diagram with every feature, and read back what was stored.
#pragma once

#include "store/store.h"
#include "support/model_fixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class StoreTest : public ModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- storage settings of the widget
    void set_output(double otype, const std::string &out = "");
    void set_input(double dtype, const std::string &data = "");

    // ---- diagrams
    // Nodes of every type 2..24 (a title, an embedded node without host object),
    // arrows of one and three segments connected to nodes, an arrow joined onto a
    // segment, multi-line texts, an own font, notes, an inline sub-diagram two levels
    // deep (with a title of its own) and a sub-diagram kept in entry TST.CAT.LINKED
    // (kind -3). With `undoc`, permissions and limits differ from the defaults.
    void build_rich_diagram();
    void lay_out_all(pfd_object *first);
    // Delete every object (as replacing the diagram does) so that a load starts empty.
    void clear_diagram();
    // Load with the input settings, set the levels as the caller does, and check the
    // model's invariants.
    int32_t load_checked();

    // ---- describing
    // Every object of the diagram from the root, in list order with sub-diagrams after
    // their nodes: one line per object (segments of an arrow included) with every
    // stored attribute; ends and attachments name objects by label or chain place.
    std::string describe_diagram();
    std::string describe_list(pfd_object *first);

    // ---- reading back
    std::string own_list_json();  // the instance list's OBJLIST as JSON
    std::string file_bytes(const std::filesystem::path &relative);  // a file below the library folder
    // Every row of data set TST.<member> (its sqlite file), one line per row.
    std::string table_rows(const std::string &member);
    // Column names and types ("_VUE_ N", "_LINK_ $84") of a data set, in order.
    std::vector<std::string> table_columns(const std::string &member);
    // Texts of the issued messages of a group and number.
    std::vector<std::string> messages_of(int32_t group, int32_t number);
    void clear_messages();

    // A realised host font of that name and size, with its font-table reference.
    void give_font(pfd_object *object, const char *name, double points);
    void give_notes(pfd_object *object, std::initializer_list<const char *> lines);

    std::filesystem::path folder;  // library TST
    host_list_id instance_list = 0;
};

// Host list building for reader tests.
host_list *make_list(host_list_id *id = nullptr);
void put_num(host_list *list, const char *key, double value);
void put_text(host_list *list, const char *key, const std::string &value);
void put_list(host_list *list, const char *key, host_list_id value);
host_list_id add_item(host_list *diagram, const std::string &name);  // a new object item
double missing_value();

}  // namespace testsupport
