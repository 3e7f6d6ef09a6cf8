// Method sending by name and number, and argument fetching with type codes and counts.
#include "core/op_tables.h"
#include "objects/objects.h"
#include "support/host_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace duv::ops;

// Value initialisation zeroes the members not set here, so the argument carries nothing but a type
// and a number into the fetch.
host_arg num(double v)
{
    host_arg a{};
    a.type = HOST_T_NUM;
    a.num = v;
    return a;
}

// Stores the pointer without copying the characters, so the string must outlive the argument. The
// length leaves out the closing NUL: "_COMPRESS_" goes in with length 10.
host_arg text(const char *s)
{
    host_arg a{};
    a.type = HOST_T_CHAR;
    a.text = s;
    a.length = static_cast<int32_t>(std::strlen(s));
    return a;
}

host_arg list(host_list_id id)
{
    host_arg a{};
    a.type = HOST_T_LIST;
    a.list = id;
    return a;
}

class MethodTest : public testsupport::HostTest {};

TEST_F(MethodTest, GetArgsChecksTypesAndCounts)
{
    const host_list_id some_list = host_list_create();
    struct Case {
        const char *what;
        std::vector<host_arg> sent;
        // A maximum of -1 sets no upper limit: the "any count" row sends three arguments against a
        // single wanted type and still expects HOST_OK.
        int32_t minimum, maximum;
        std::vector<int32_t> types;
        int32_t rc;
    };
    // Above 2147483647, the largest int32_t, so fetching it as an integer must give HOST_E_RANGE.
    // NaN is refused with HOST_E_TYPE instead.
    const double big = 3e9;
    const Case cases[] = {
        {"text and number", {text("A"), num(2)}, 2, 2, {HOST_T_CHAR, HOST_T_NUM}, HOST_OK},
        {"integer truncates", {num(7.9)}, 1, 1, {HOST_T_INT}, HOST_OK},
        {"list id", {list(some_list)}, 1, 1, {HOST_T_LIST}, HOST_OK},
        {"too few", {num(1)}, 2, -1, {HOST_T_NUM, HOST_T_NUM}, HOST_E_ARGCOUNT},
        {"too many", {num(1), num(2), num(3)}, 0, 2, {HOST_T_NUM, HOST_T_NUM}, HOST_E_ARGCOUNT},
        {"any count", {num(1), num(2), num(3)}, 0, -1, {HOST_T_NUM}, HOST_OK},
        {"text for number", {text("A")}, 1, 1, {HOST_T_NUM}, HOST_E_TYPE},
        {"number for text", {num(1)}, 1, 1, {HOST_T_CHAR}, HOST_E_TYPE},
        {"NaN for integer", {num(std::nan(""))}, 1, 1, {HOST_T_INT}, HOST_E_TYPE},
        {"huge integer", {num(big)}, 1, 1, {HOST_T_INT}, HOST_E_RANGE},
        {"text for list", {text("L")}, 1, 1, {HOST_T_LIST}, HOST_E_TYPE},
        {"optional absent", {num(1)}, 1, 2, {HOST_T_NUM, HOST_T_CHAR}, HOST_OK},
    };
    for (const Case &c : cases) {
        host_args args;
        args.argv = c.sent;
        std::vector<host_arg_out> outs(c.types.size());
        // The type of an output is input to the fetch: it says what the argument at that position
        // must be, or be converted to.
        for (size_t i = 0; i < outs.size(); ++i) outs[i].type = c.types[i];
        // No call can send -1 arguments, so the check of the count below shows that it was
        // written, even where the fetch fails.
        int32_t given = -1;
        EXPECT_EQ(host_obj_get_args(&args, c.minimum, c.maximum, &given, outs.data(),
                                    static_cast<int32_t>(outs.size())),
                  c.rc)
            << c.what;
        // The count is what was sent, not what was accepted: "too many" sends three against a
        // maximum of 2 and reports 3.
        EXPECT_EQ(given, static_cast<int32_t>(c.sent.size())) << c.what;
    }
}

TEST_F(MethodTest, GetArgsFillsOutputsAndCollectsTheRestInANewList)
{
    host_args args;
    args.argv = {text("_COMPRESS_"), num(3), text("X"), num(-1.5)};
    host_arg_out outs[2]{};
    outs[0].type = HOST_T_CHAR;
    // Takes all that follows the first argument, whatever its type: here a number, a text and a
    // number, filed at positions 1 to 3.
    outs[1].type = HOST_T_REST;
    int32_t given = 0;
    ASSERT_EQ(host_obj_get_args(&args, 1, -1, &given, outs, 2), HOST_OK);
    EXPECT_EQ(std::string(outs[0].text, outs[0].length), "_COMPRESS_");
    host_list *rest = host_list_from_id(outs[1].list);
    ASSERT_NE(rest, nullptr);
    ASSERT_EQ(host_list_count(rest), 3);
    double v = 0;
    EXPECT_EQ(host_list_get_num_at(rest, 1, &v), HOST_OK);
    EXPECT_EQ(v, 3);
    char buf[8];
    int32_t len = 0;
    EXPECT_EQ(host_list_get_char_at(rest, 2, buf, sizeof buf, &len), HOST_OK);
    EXPECT_EQ(std::string(buf, len), "X");
    EXPECT_EQ(host_list_get_num_at(rest, 3, &v), HOST_OK);
    EXPECT_EQ(v, -1.5);
    // The fetch made this list for its caller, so the test deletes it.
    host_list_delete(outs[1].list);

    // Optional arguments that were not sent are marked absent.
    host_args one;
    one.argv = {num(4)};
    host_arg_out two[2]{};
    two[0].type = HOST_T_INT;
    two[1].type = HOST_T_NUM;
    // A mark that must survive: an output whose argument was not sent keeps its value, so a method
    // can put a default there before fetching.
    two[1].num = 99;
    ASSERT_EQ(host_obj_get_args(&one, 1, 2, &given, two, 2), HOST_OK);
    EXPECT_EQ(two[0].integer, 4);
    EXPECT_EQ(two[0].given, 1);
    EXPECT_EQ(two[1].given, 0);
    EXPECT_EQ(two[1].num, 99);
}

TEST_F(MethodTest, SendingByNameReachesTheMethodNumberWithItsArguments)
{
    const host_list_id target = host_list_create();
    duv::Object &obj = duv::objects().add(target, "TEST");
    std::vector<int32_t> seen;
    // The closure refers to the local list of numbers seen, so the object must not be sent
    // anything once the test body has ended.
    obj.dispatch = [&](host_args &a) {
        seen.push_back(a.method);
        host_arg_out out{};
        out.type = HOST_T_NUM;
        int32_t given = 0;
        int32_t rc = host_obj_get_args(&a, 1, 1, &given, &out, 1);
        // A failed fetch becomes the method's own result, which the send with a text argument
        // below relies on.
        if (rc) return rc;
        host_obj_return(&a, 2, out.num * 2);
        return 0;
    };
    struct Case {
        const char *name;
        int32_t number;
    };
    // Lower case and trailing blanks make no difference to the look-up: "_set_info_" still reaches
    // 298 and "_ADD_ARROW_  " reaches 317.
    const Case cases[] = {{"_GET_INFO_", 7}, {"_set_info_", 298}, {"_ADD_ARROW_  ", 317}, {"_SET_CMD_", 119}};
    for (const Case &c : cases) {
        host_arg a = num(21);
        EXPECT_EQ(host_obj_send_args(target, c.name, HOST_NAME_NUL, &a, 1, 0), 0) << c.name;
        EXPECT_EQ(seen.back(), c.number) << c.name;
    }
    // The fetch failure is the method's result, unchanged.
    host_arg bad = text("x");
    // The name's length is given this time, 10 characters, in place of HOST_NAME_NUL.
    EXPECT_EQ(host_obj_send_args(target, "_GET_INFO_", 10, &bad, 1, 0), HOST_E_TYPE);
    // A name the host does not know, and a target that is no object.
    EXPECT_EQ(host_obj_send(target, "_NO_SUCH_METHOD_", HOST_NAME_NUL), HOST_RC_NOT_HANDLED);
    EXPECT_EQ(host_obj_send(host_list_create(), "_GET_INFO_", HOST_NAME_NUL), HOST_RC_NOT_HANDLED);
    // Every send is kept for inspection.
    EXPECT_EQ(duv::objects().sent().size(), 7u);
    // Seven is the four sends of the table and the three after it, so a send that reaches no
    // method is kept as well. The last one went to the list without an object.
    EXPECT_EQ(duv::objects().sent().back().name, "_GET_INFO_");

    // By number, with the returned value.
    host_args direct;
    direct.argv = {num(5)};
    EXPECT_EQ(duv::objects().send(target, 7, direct), 0);
    EXPECT_TRUE(direct.has_result);
    // The dispatch above returns twice its argument, so 5 comes back as 10.
    EXPECT_EQ(direct.result, 10);
}

TEST_F(MethodTest, CallParentRunsTheInheritedImplementation)
{
    const host_list_id target = host_list_create();
    duv::Object &obj = duv::objects().add(target, "TEST");
    int parent_calls = 0;
    obj.parent = [&](host_args &) {
        ++parent_calls;
        return 17;
    };
    // The method's own entry does nothing but pass its arguments on, so the 17 seen by the sender
    // can only come from the parent, unchanged.
    obj.methods[260] = [](host_args &a) { return host_obj_call_parent(&a); };
    host_args args;
    EXPECT_EQ(duv::objects().send(target, 260, args), 17);
    EXPECT_EQ(parent_calls, 1);
    EXPECT_EQ(host_obj_call_parent(nullptr), HOST_E_RANGE);
}

TEST_F(MethodTest, StandardNamesAreNulTerminatedAndFixed)
{
    EXPECT_STREQ(host_obj_std_name(9), "_TYPE_");
    // A number without a name gives an empty string and not a null pointer, which EXPECT_STREQ
    // would tell apart from "".
    EXPECT_STREQ(host_obj_std_name(99999), "");
    for (int i : {3, 5, 6, 8, 21, 32, 44, 54, 61, 69, 93, 94, 100, 101, 103, 113, 114, 115, 116, 174})
        EXPECT_GT(std::strlen(host_obj_std_name(i)), 0u) << i;
}

}  // namespace
