// objects.h: host objects, their classes and methods, and method sending by name or number.
#pragma once

#include "host_types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The argument handle of one method call.
struct host_args {
    std::vector<host_arg> argv;      // the arguments as sent
    int32_t method = 0;              // method number, or -1 for a name without one
    std::string method_name;
    bool has_result = false;         // set by host_obj_return
    int32_t result_type = 0;
    double result = 0;
    std::function<int32_t(host_args &)> parent;  // the inherited implementation
};

namespace duv {

// Arguments as an application builds them for a method call. A text
// argument points into `text`, which must outlive the call.
inline host_arg text_arg(std::string_view text)
{
    host_arg a{};
    a.type = HOST_T_CHAR;
    a.text = text.data();
    a.length = static_cast<int32_t>(text.size());
    return a;
}

inline host_arg number_arg(double value)
{
    host_arg a{};
    a.type = HOST_T_NUM;
    a.num = value;
    return a;
}

inline host_arg list_arg(host_list_id list)
{
    host_arg a{};
    a.type = HOST_T_LIST;
    a.list = list;
    return a;
}

using MethodHandler = std::function<int32_t(host_args &)>;

// An object of the host: it owns a list (its attributes) and answers methods.
struct Object {
    host_list_id list = 0;
    std::string class_name;
    std::map<int32_t, MethodHandler> methods;    // by number
    std::map<std::string, MethodHandler> named;  // by folded name, for names without a number
    // Widgets answer every number through their module's dispatcher.
    MethodHandler dispatch;
    MethodHandler parent;                        // inherited implementation of any method
};

// One method sent through host_obj_send / host_obj_send_args (kept for tests
// and the CLI to see what a widget asked of its host).
struct SentMethod {
    host_list_id target;
    std::string name;
    std::vector<host_arg> argv;
    int32_t form;
    int32_t result;
};

class ObjectStore {
public:
    Object &add(host_list_id list, std::string class_name);
    Object *find(host_list_id list);
    void remove(host_list_id list);
    void reset();

    // Send a method by number with arguments; HOST_RC_NOT_HANDLED when
    // nothing answers it. `args` may be inspected for the returned value.
    int32_t send(host_list_id target, int32_t method, host_args &args);
    // Send by name: the name maps to its number when the host knows one.
    int32_t send_named(host_list_id target, std::string_view name, host_args &args);

    std::vector<SentMethod> &sent() { return sent_; }

private:
    std::map<host_list_id, std::unique_ptr<Object>> objects_;
    std::vector<SentMethod> sent_;
};

ObjectStore &objects();

// The host's method-name table: "_GET_INFO_" -> 7 and so on; -1 when unknown.
int32_t method_number(std::string_view name);
// The name of a method number, or empty.
std::string_view method_name(int32_t number);
struct MethodName {
    const char *name;
    int32_t number;
};
const std::vector<MethodName> &method_names();

// The host's standard names by index (empty when unknown).
const char *standard_name(int32_t index);

}  // namespace duv
