// widget_session.cpp: loading the module, telling a widget where its diagram is, and opening it in a window.
#include "widget_session.h"

#include "output_files.h"
#include "catalog/libraries.h"
#include "catalog/storage_error.h"
#include "catalog/storage_names.h"
#include "core/sanitizer.h"
#include "core/world.h"
#include "dataset/dataset_files.h"
#include "entry/widget.h"
#include "gfx/gfx_ops.h"
#include "lists/list_json.h"
#include "lists/list_store.h"
#include "messages/message_center.h"
#include "objects/objects.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace trelvex {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kKindCatalogEntry = 3;
constexpr int32_t kKindDataSet = 1;
constexpr int32_t kKindList = 5;
constexpr int32_t kMethodSetUp = 12;
constexpr int32_t kMethodDisplaySetUp = 154;  // colours from the background, then the diagram is read
constexpr int32_t kMethodSaveAs = -2;
constexpr int32_t kSaveIntoList = 7;
constexpr uint64_t kClassKey = 0x7E1;
// Rounded rectangles take their corner radius from the window, as a host's
// window class would give it.
constexpr int32_t kCornerRadius = 10;
// The widget's message that a diagram it was given to read could not be read
// or held no objects.
constexpr int32_t kStoredGroup = 555;
constexpr int32_t kNothingRead = 304;

// A file or folder name that is the host's name for it: valid and already
// lower case. The host finds an entry by its lower-case file name, so any
// other spelling would read or replace a file the user did not name.
bool on_disk_name(const std::string &name, duv::NamePart part)
{
    return duv::valid_name(name, part) && duv::lower_name(name) == name;
}

// The whole file, with the room the JSON reader reads ahead into, so that a
// diagram of many megabytes is neither copied nor grown on its way in.
bool read_file(const fs::path &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    std::string text;
    if (!ec && size < text.max_size() - duv::kJsonReadAhead) {
        text.reserve(static_cast<size_t>(size) + duv::kJsonReadAhead);
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    char more[1 << 16];  // a file that grew since its size was taken
    while (in.read(more, sizeof more) || in.gcount() > 0) text.append(more, static_cast<size_t>(in.gcount()));
    if (in.bad()) return false;
    out = std::move(text);
    return true;
}

void set_num(host_list_id list, const char *name, double value)
{
    duv::ops::host_list_set_num(duv::lists().get(list), name, HOST_NAME_NUL, value);
}

void set_text(host_list_id list, const char *name, const std::string &value)
{
    duv::ops::host_list_set_char(duv::lists().get(list), name, HOST_NAME_NUL, value.data(),
                                 static_cast<int32_t>(value.size()));
}

}  // namespace

WidgetSession::WidgetSession()
{
    duv::reset_world();
    host_ = std::make_unique<duv::Host>();
}

WidgetSession::~WidgetSession()
{
#ifndef TRELVEX_ASAN
    if (end_with_process_) {
        (void)widget_.release();
        (void)host_.release();
        return;
    }
#endif
    close();
    module_.unload();
    host_.reset();
    duv::reset_world();
}

bool WidgetSession::start(std::string &error)
{
    if (!module_.load(*host_, duv::default_module_path(), error)) return false;
    std::strcpy(class_record_.class_name, "PFD");
    class_record_.key[1] = kClassKey;
    mode_.flags = HOST_LOADER_NO_CLASS_OBJECT;
    loader_ = host_loader_context{nullptr, &mode_, 0};
    uint32_t status = 99;
    host_entry_record record{&class_record_, &status, &loader_};
    if (module_.call_entry(1, &record) != 0 || status != 0 || host_->registrations().empty()) {
        error = "the widget module did not register its class";
        return false;
    }
    return true;
}

bool WidgetSession::source_of(const std::string &path_text, DiagramSource &out, std::string &error)
{
    const fs::path path = file_part(path_text);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = path.string() + (fs::is_directory(path, ec) ? ": a folder, not a diagram file" : ": no such diagram file");
        return false;
    }
    if (lower_suffix(path) == ".json") {
        std::string text;
        if (!read_file(path, text)) {
            error = path.string() + ": cannot be read";
            return false;
        }
        host_list_id list = 0;
        std::string why;
        if (duv::list_from_json_text(text, list, why) != 0) {
            error = path.string() + ": " + why;
            return false;
        }
        out = DiagramSource{kKindList, {}, list};
        return true;
    }
    return storage_of(path_text, false, out, error);
}

fs::path WidgetSession::file_part(const std::string &path_text)
{
    const size_t hash = path_text.rfind('#');
    if (hash != std::string::npos && lower_suffix(fs::path(path_text.substr(0, hash))) == ".sqlite")
        return path_text.substr(0, hash);
    return path_text;
}

bool WidgetSession::storage_of(const std::string &path_text, bool output, DiagramSource &out, std::string &error)
{
    const fs::path path = file_part(path_text);
    std::error_code ec;
    const std::string suffix = lower_suffix(path);
    const fs::path absolute = fs::absolute(path, ec);
    if (suffix == ".slist") {
        const std::string entry = absolute.stem().string();
        const std::string catalog = absolute.parent_path().filename().string();
        if (!on_disk_name(entry, duv::NamePart::entry) || !on_disk_name(catalog, duv::NamePart::catalog) ||
            path.extension() != ".slist") {
            error = path.string() +
                    ": the entry and its folder must be named in lower case with letters, digits and '_' "
                    "(not starting with a digit; at most 32), and the entry must end in .slist";
            return false;
        }
        if (!fs::is_directory(absolute.parent_path(), ec)) {
            error = path.string() + ": no such folder '" + absolute.parent_path().string() + "'";
            return false;
        }
        const std::string library = duv::libraries().unused_name();
        if (duv::libraries().assign(library, absolute.parent_path().parent_path()) != 0) {
            error = path.string() + ": its folder cannot be used as a library";
            return false;
        }
        out = DiagramSource{kKindCatalogEntry, library + "." + catalog + "." + entry + ".SLIST", 0};
        return true;
    }
    if (suffix == ".sqlite") {
        std::string given = path_text;
        if (output && given.size() == path.string().size()) given += "#" + path.stem().string();
        std::string name;
        if (duv::name_dataset_file(given, name) != HOST_OK) {
            error = duv::storage_error();
            return false;
        }
        out = DiagramSource{kKindDataSet, name, 0};
        return true;
    }
    error = path.string() + ": not a diagram file (use .json, .slist or .sqlite)";
    return false;
}

duv::WidgetHost *WidgetSession::open(const DiagramSource &source, int width, int height,
                                     std::unique_ptr<duv::Device> device, std::string &error)
{
    const host_list_id options = duv::lists().create();
    set_num(options, "DTYPE", source.kind);
    if (source.kind == kKindList)
        duv::ops::host_list_set_list(duv::lists().get(options), "DLIST", HOST_NAME_NUL, source.list);
    else
        set_text(options, "DATA", source.data);
    duv::clear_storage_error();
    duv::WidgetHost *widget = open_widget(options, width, height, true, std::move(device), error);
    const auto *record = widget ? static_cast<const pfd_widget *>(widget->widget()) : nullptr;
    if (widget && (said_nothing_read() || (record && !record->first_object))) {
        // Drawing or describing an empty widget would pass off a file that
        // could not be read as an empty diagram.
        error = "cannot be read or holds no objects";
        if (!duv::storage_error().empty()) error += " (" + duv::storage_error() + ")";
        close();
        return nullptr;
    }
    return widget;
}

bool WidgetSession::said_nothing_read() const
{
    const auto &issued = duv::messages().issued();
    for (size_t i = first_message_; i < issued.size(); ++i)
        if (issued[i].group == kStoredGroup && issued[i].number == kNothingRead) return true;
    return false;
}

duv::WidgetHost *WidgetSession::open_widget(host_list_id options_list, int width, int height, bool running,
                                            std::unique_ptr<duv::Device> device, std::string &error)
{
    close();
    first_message_ = duv::messages().issued().size();
    first_log_line_ = duv::messages().log_lines().size();
    options_ = options_list;
    duv::WidgetOptions options;
    options.width = width;
    options.height = height;
    options.running = running;
    options.options = options_;
    options.device = std::move(device);
    widget_ = duv::WidgetHost::create(*host_, host_->registrations().back(), std::move(options), error);
    if (!widget_) return nullptr;
    widget_->window().info.corner_radius = kCornerRadius;
    host_args set_up;
    widget_->send(kMethodSetUp, set_up);
    host_args display;
    widget_->send(kMethodDisplaySetUp, display);
    return widget_.get();
}

void WidgetSession::close()
{
    widget_.reset();
    if (options_) duv::lists().destroy(options_);
    options_ = 0;
}

void WidgetSession::print_messages(std::ostream &err) const
{
    const auto &issued = duv::messages().issued();
    for (size_t i = first_message_; i < issued.size(); ++i) err << issued[i].text << "\n";
    const auto &log = duv::messages().log_lines();
    for (size_t i = first_log_line_; i < log.size(); ++i) err << log[i] << "\n";
}

std::vector<duv::IssuedMessage> WidgetSession::problems() const
{
    const auto &issued = duv::messages().issued();
    std::vector<duv::IssuedMessage> said;
    for (size_t i = first_message_; i < issued.size(); ++i)
        if (!issued[i].text.empty()) said.push_back(issued[i]);
    return said;
}

host_list_id WidgetSession::diagram_list(duv::WidgetHost &widget)
{
    const host_list_id list = duv::lists().create();
    if (!list) return 0;
    host_args args;
    args.argv = {duv::number_arg(kSaveIntoList), duv::list_arg(list)};
    if (widget.send(kMethodSaveAs, args) != 0) {
        duv::lists().destroy(list);
        return 0;
    }
    return list;
}

namespace {

// Grows the heap at once by a large block marked for transparent huge pages
// and frees it into the heap, which (with the settings of keep_freed_memory)
// keeps it: what the command then allocates there is faulted in 2 MiB at a
// time. A large diagram's lists, records and texts take hundreds of
// megabytes, and each first touch of a 4 KiB page is a fault: on a virtual
// machine some microseconds each (a 100,000-object SVG render touched 142,000
// pages, well over a second of its 2.4 s). Parts never touched cost address
// space only.
void reserve_heap_in_huge_pages()
{
#ifndef TRELVEX_ASAN  // the sanitizer's allocator neither keeps the block nor grows a heap
    constexpr size_t kReserve = size_t{1} << 30;  // below the trim threshold: freed, it stays
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    void *block = std::malloc(kReserve);
    if (!block) return;  // then pages come one by one, as they would anyway
    const auto first = reinterpret_cast<uintptr_t>(block);
    const uintptr_t start = (first + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (first + kReserve) & ~(kHugePage - 1);
    // Advice only: a kernel without transparent huge pages refuses it and nothing changes.
    if (end > start) madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
    std::free(block);
#endif
}

}  // namespace

void keep_freed_memory()
{
    mallopt(M_MMAP_MAX, 0);  // every block from the heap, where a freed one can be used again
    mallopt(M_TRIM_THRESHOLD, INT_MAX);  // and the heap is not given back while the command runs
    reserve_heap_in_huge_pages();
}

int end_process(int status)
{
#ifndef TRELVEX_ASAN
    // The one thing the skipped destructors would have done that outlives
    // the process: WORK's temporary folder.
    duv::libraries().reset();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
#endif
    return status;
}

}  // namespace trelvex
