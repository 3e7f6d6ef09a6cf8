// object_ops.cpp: table 3: standard names, class objects, arguments and method sending.
#include "core/host.h"
#include "objects/objects.h"

#include <cmath>
#include <string>

namespace duv::ops {

// Lets a widget read the arguments of a method call, set its result, send methods to other objects
// and run the inherited implementation. A send builds a fresh host_args, passes it through
// ObjectStore::send_named and records the outcome in the store's sent list. The handler that
// receives it unpacks the arguments with host_obj_get_args, may answer with host_obj_return, and
// reaches the parent that ObjectStore::send placed in the same handle.
const char *host_obj_std_name(int32_t index) { return standard_name(index); }

host_class_object *host_obj_find_class(const char *class_name, host_loader_context *)
{
    if (!class_name) return nullptr;
    return Host::current().find_class_object(class_name);
}

namespace {

// The caller sets out.type beforehand to say what it wants. Text and numbers are not converted
// into each other; a mismatch is HOST_E_TYPE.
int32_t fetch_one(const host_arg &in, host_arg_out &out)
{
    switch (out.type) {
    case HOST_T_CHAR:
        if (in.type != HOST_T_CHAR) return HOST_E_TYPE;
        // The text is borrowed from the sender's argument, not copied.
        out.text = in.text;
        out.length = in.text ? in.length : 0;
        return HOST_OK;
    case HOST_T_NUM:
        if (in.type != HOST_T_NUM) return HOST_E_TYPE;
        out.num = in.num;
        return HOST_OK;
    case HOST_T_INT:
        if (in.type != HOST_T_NUM || !std::isfinite(in.num)) return HOST_E_TYPE;
        // The range is tested before truncation, as casting an oversized double is undefined: -2.7
        // becomes -2, while 2147483647.5 is refused.
        if (in.num < -2147483648.0 || in.num > 2147483647.0) return HOST_E_RANGE;
        out.integer = static_cast<int32_t>(in.num);
        return HOST_OK;
    case HOST_T_LIST:
        if (in.type != HOST_T_LIST) return HOST_E_TYPE;
        out.list = in.list;
        return HOST_OK;
    default:
        return HOST_E_TYPE;
    }
}

// Every argument from `first` on, as unnamed items of one new list.
int32_t collect_rest(const std::vector<host_arg> &argv, size_t first, host_arg_out &out)
{
    host_list_id id = host_list_create();
    host_list *list = host_list_from_id(id);
    if (!list) return HOST_E_NOMEM;
    for (size_t i = first; i < argv.size(); ++i) {
        const host_arg &a = argv[i];
        int32_t rc = HOST_OK;
        if (a.type == HOST_T_NUM) rc = host_list_insert_num(list, nullptr, 0, a.num, HOST_POS_END);
        else if (a.type == HOST_T_CHAR) rc = host_list_set_char_at(list, a.text ? a.text : "", a.text ? a.length : 0);
        else if (a.type == HOST_T_LIST) rc = host_list_replace_item(list, HOST_POS_END, nullptr, 0, a.list);
        if (rc != HOST_OK) {
            // A half-filled list is dropped here, since its id has not been handed out yet.
            host_list_delete(id);
            return rc;
        }
    }
    out.list = id;
    return HOST_OK;
}

}  // namespace

int32_t host_obj_get_args(host_args *args, int32_t minimum, int32_t maximum, int32_t *given,
                          host_arg_out *outs, int32_t out_count)
{
    if (!args || out_count < 0 || (out_count > 0 && !outs)) return HOST_E_RANGE;
    const int32_t count = static_cast<int32_t>(args->argv.size());
    // Written before the count check, so the caller learns the real count even on HOST_E_ARGCOUNT.
    // A negative maximum means no upper limit.
    if (given) *given = count;
    if (count < minimum || (maximum >= 0 && count > maximum)) return HOST_E_ARGCOUNT;
    for (int32_t i = 0; i < out_count; ++i) {
        host_arg_out &out = outs[i];
        out.given = 0;
        // A rest slot ends the unpacking. With four arguments and the rest slot at index 1,
        // arguments 1 to 3 go into its list; with none left the list is empty and given is 0.
        if (out.type == HOST_T_REST) {
            if (int32_t rc = collect_rest(args->argv, static_cast<size_t>(i), out); rc != HOST_OK) return rc;
            out.given = i < count ? 1 : 0;
            return HOST_OK;
        }
        // Goes on rather than stopping, so later slots also get given = 0 and a rest slot still
        // gets its list. The value fields stay untouched, which lets a caller preset defaults.
        if (i >= count) continue;
        if (int32_t rc = fetch_one(args->argv[static_cast<size_t>(i)], out); rc != HOST_OK) return rc;
        out.given = 1;
    }
    return HOST_OK;
}

int32_t host_obj_return(host_args *args, int32_t type, double value)
{
    if (!args) return HOST_E_RANGE;
    args->has_result = true;
    args->result_type = type;
    args->result = value;
    return HOST_OK;
}

int32_t host_obj_send(host_list_id target, const char *method, int32_t method_length)
{
    return host_obj_send_args(target, method, method_length, nullptr, 0, 0);
}

int32_t host_obj_send_args(host_list_id target, const char *method, int32_t method_length,
                           host_arg *argv, int32_t argc, int32_t form)
{
    if (!method || argc < 0 || (argc > 0 && !argv)) return HOST_E_RANGE;
    // HOST_NAME_NUL asks for the length to be measured; any other negative length gives an empty
    // name.
    const size_t n = method_length == HOST_NAME_NUL ? std::char_traits<char>::length(method)
                                                    : static_cast<size_t>(method_length < 0 ? 0 : method_length);
    const std::string name(method, n);
    host_args args;
    if (argc > 0) args.argv.assign(argv, argv + argc);
    int32_t rc = objects().send_named(target, name, args);
    // The method has already run, so failing to record it must not change rc. Sends made inside
    // the handler are recorded before this one.
    try {
        objects().sent().push_back(SentMethod{target, name, args.argv, form, rc});
    } catch (...) {
    }
    return rc;
}

int32_t host_obj_call_parent(host_args *args)
{
    if (!args) return HOST_E_RANGE;
    // Having nothing to inherit counts as success, so an override can call this unconditionally.
    if (!args->parent) return HOST_OK;
    return args->parent(*args);
}

}  // namespace duv::ops
