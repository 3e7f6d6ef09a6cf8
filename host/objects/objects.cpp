// objects.cpp: the object store and method sending.
#include "objects/objects.h"

#include "lists/list_name.h"

namespace duv {

// Keeps the host's objects by list id and routes each method to a handler. A name with a number
// goes through send, which tries the object's own handler for it and then its dispatcher; a name
// without one is looked up only in the named handlers.
ObjectStore &objects()
{
    static ObjectStore store;
    return store;
}

Object &ObjectStore::add(host_list_id list, std::string class_name)
{
    auto obj = std::make_unique<Object>();
    obj->list = list;
    obj->class_name = std::move(class_name);
    Object &ref = *obj;
    // Replaces and destroys an object already stored under this id. The reference stays valid
    // because the move transfers the pointer, not the object.
    objects_[list] = std::move(obj);
    return ref;
}

Object *ObjectStore::find(host_list_id list)
{
    auto it = objects_.find(list);
    return it == objects_.end() ? nullptr : it->second.get();
}

void ObjectStore::remove(host_list_id list) { objects_.erase(list); }

void ObjectStore::reset()
{
    objects_.clear();
    sent_.clear();
}

int32_t ObjectStore::send(host_list_id target, int32_t method, host_args &args)
{
    args.method = method;
    Object *obj = find(target);
    if (!obj) return HOST_RC_NOT_HANDLED;
    // Set before dispatch so that a handler can call its parent, and WidgetHost::send can when
    // nothing handled the method.
    if (!args.parent && obj->parent) args.parent = obj->parent;
    if (auto it = obj->methods.find(method); it != obj->methods.end()) return it->second(args);
    if (obj->dispatch) return obj->dispatch(args);
    return HOST_RC_NOT_HANDLED;
}

int32_t ObjectStore::send_named(host_list_id target, std::string_view name, host_args &args)
{
    args.method_name = std::string(name);
    const int32_t number = method_number(name);
    if (number >= 0) return send(target, number, args);
    args.method = -1;
    Object *obj = find(target);
    if (!obj) return HOST_RC_NOT_HANDLED;
    if (auto it = obj->named.find(fold_name(name)); it != obj->named.end()) return it->second(args);
    return HOST_RC_NOT_HANDLED;
}

}  // namespace duv
