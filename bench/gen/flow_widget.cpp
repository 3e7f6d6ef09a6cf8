// flow_widget.cpp: opening diagram files in a widget and saving them through its "save as" command.
#include "flow_widget.h"

#include "entry/widget.h"

#include "catalog/libraries.h"
#include "gfx/recorder.h"
#include "lists/list_ops.h"
#include "lists/list_store.h"
#include "objects/objects.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace flowgen {
namespace {

namespace fs = std::filesystem;

// Drives one widget at a time. open() closes the previous widget, has the session turn the diagram
// file into a source, and keeps the id of any list read for it until close(). The two save methods
// find or assign a library for the target path, build a dotted upper-case name from it and pass
// that to save_as(), which sends the command to the open widget. A zero return code is not taken
// as proof of a saved file, so both then look at the file on disk.
constexpr int32_t kMethodCommand = 119;
constexpr int32_t kSaveAsEntry = 5, kSaveAsTable = 6;

std::string upper(std::string text)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold. For example, flow_20 becomes FLOW_20.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The library assigned to a folder or file, assigned now when it has none.
std::string library_for(const fs::path &path, bool single_file, std::string &error)
{
    duv::Libraries &table = duv::libraries();
    // Asking for an existing name first lets repeated saves to one path share a library instead of
    // using up a new name each time.
    std::string name = table.name_of(path, single_file);
    if (!name.empty()) return name;
    name = table.unused_name();
    const int32_t rc = single_file ? table.assign_file(name, path) : table.assign(name, path);
    // Failure is returned as an empty name, which callers test with empty(); the reason is in
    // error.
    if (rc != 0) {
        error = path.string() + ": cannot be used as a library";
        return {};
    }
    return name;
}

// A list read from JSON and every list below it: the store deletes one list at a time.
void destroy_tree(host_list_id id)
{
    // An explicit stack replaces recursion, so deeply nested sub-diagrams do not use up the call
    // stack.
    std::vector<host_list_id> pending{id};
    while (!pending.empty()) {
        const host_list_id next = pending.back();
        pending.pop_back();
        const host_list *list = duv::lists().get(next);
        if (!list) continue;
        // The ids of nested lists are collected before the destroy below, because the items
        // holding them belong to this list.
        for (const duv::ListItem &item : list->items())
            if (item.value.kind == duv::ItemKind::list) pending.push_back(item.value.list);
        duv::lists().destroy(next);
    }
}

}  // namespace

bool FlowWidget::start(std::string &error) { return session_.start(error); }

bool FlowWidget::open(const fs::path &diagram, std::string &error, int width, int height,
                      std::unique_ptr<duv::Device> device)
{
    // Closing comes before any step that can fail, so after a failed open() no widget is open, not
    // even the previous one.
    close();
    trelvex::DiagramSource source;
    if (!session_.source_of(diagram.string(), source, error)) return false;
    // Recorded before the widget is made: if session_.open() fails, the next close() still deletes
    // these lists.
    read_lists_ = source.list;
    if (!device) device = std::make_unique<duv::RecorderDevice>(width, height);
    // The pointer is borrowed from the session; close() clears it and closes the session instead
    // of deleting it.
    widget_ = session_.open(source, width, height, std::move(device), error);
    return widget_ != nullptr;
}

void FlowWidget::close()
{
    widget_ = nullptr;
    session_.close();
    // The lists read from a file are the reader's to delete once the widget has read them.
    if (read_lists_) destroy_tree(read_lists_);
    // Zeroing the id keeps a second close(), such as the destructor's after an explicit one, from
    // destroying the same tree again.
    read_lists_ = 0;
}

bool FlowWidget::title_box(int &x1, int &y1, int &x2, int &y2) const
{
    const auto *w = widget_ ? static_cast<const pfd_widget *>(widget_->widget()) : nullptr;
    // Walks the widget's linked objects and stops at the first title. Without one the four outputs
    // keep their values, so a caller can pass in boxes it already has.
    for (const pfd_object *o = w ? w->first_object : nullptr; o; o = o->next) {
        if (o->type != PFD_T_TITLE) continue;
        const auto *box = static_cast<const pfd_node_geom *>(o->geom);
        x1 = box->left;
        y1 = box->top;
        x2 = box->right;
        y2 = box->bottom;
        return true;
    }
    return false;
}

bool FlowWidget::save_as(int code, const std::string &name, std::string &error)
{
    if (!widget_) {
        error = "no diagram is open";
        return false;
    }
    const host_list_id settings = duv::lists().create();
    host_list *list = duv::lists().get(settings);
    duv::ops::host_list_set_char(list, "_NAME_", HOST_NAME_NUL, name.data(), static_cast<int32_t>(name.size()));
    duv::ops::host_list_set_num(list, "_SUBS_", HOST_NAME_NUL, 1);
    // A named local, so its characters still exist when send() runs even if the argument only
    // points at them.
    const std::string command = "_SAVEAS_";
    host_args args;
    args.argv.push_back(duv::text_arg(command));
    host_arg kind{};
    kind.type = HOST_T_NUM;
    kind.num = code;
    args.argv.push_back(kind);
    host_arg settings_arg{};
    settings_arg.type = HOST_T_LIST;
    settings_arg.list = settings;
    args.argv.push_back(settings_arg);
    const int32_t rc = widget_->send(kMethodCommand, args);
    // Destroyed before rc is examined, so success and refusal both release the settings list.
    duv::lists().destroy(settings);
    if (rc != 0) {
        error = "the widget refused to save (" + std::to_string(rc) + ")";
        return false;
    }
    return true;
}

bool FlowWidget::save_table(const fs::path &file, const std::string &table, std::string &error)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    // With the old file gone first, the check after the save cannot mistake it for a new one.
    fs::remove(absolute, ec);
    const std::string library = library_for(absolute, true, error);
    if (library.empty()) return false;
    if (!save_as(kSaveAsTable, library + "." + upper(table), error)) return false;
    if (!fs::is_regular_file(absolute, ec)) {
        error = absolute.string() + ": the widget did not write it";
        return false;
    }
    return true;
}

bool FlowWidget::save_entry(const fs::path &entry_file, std::string &error)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(entry_file, ec);
    const fs::path catalog = absolute.parent_path();
    fs::create_directories(catalog, ec);
    // For a/cat/saved.slist the library stands for folder a, and the name sent is that library
    // followed by .CAT.SAVED; the extension is left out.
    const std::string library = library_for(catalog.parent_path(), false, error);
    if (library.empty()) return false;
    // The error code doubles as an existence test: when no time can be read, existed is false and
    // the later check only needs a regular file.
    const auto before = fs::last_write_time(absolute, ec);
    const bool existed = !ec;
    if (!save_as(kSaveAsEntry, library + "." + upper(catalog.filename().string()) + "." +
                                   upper(absolute.stem().string()),
                 error))
        return false;
    if (!fs::is_regular_file(absolute, ec) || (existed && fs::last_write_time(absolute, ec) == before)) {
        error = absolute.string() + ": the widget did not write it";
        return false;
    }
    return true;
}

}  // namespace flowgen
