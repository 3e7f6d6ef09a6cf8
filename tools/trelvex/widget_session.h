// widget_session.h: a widget instance reading a diagram file, as the commands that show diagrams need it.
#pragma once

#include "core/host.h"
#include "core/loader.h"
#include "gfx/device.h"
#include "host_types.h"
#include "messages/message_center.h"
#include "window/widget_host.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace trelvex {

// Where and how a widget reads a diagram: its input kind (DTYPE) and either
// the entry or data-set name (DATA) or a list handed over by id (DLIST).
struct DiagramSource {
    int32_t kind = 0;
    std::string data;
    host_list_id list = 0;
};

// One stand-in host with the widget module loaded and its class registered;
// widgets opened here read a diagram through their own set-up.
class WidgetSession {
public:
    WidgetSession();
    ~WidgetSession();
    WidgetSession(const WidgetSession &) = delete;
    WidgetSession &operator=(const WidgetSession &) = delete;

    // Load the module and register its class. False with a one-line reason.
    bool start(std::string &error);

    // The source a diagram file gives: *.json (a bare list-form diagram, read
    // as a list by id), *.slist (a catalog entry: its folder is the catalog,
    // the folder above it the library) or *.sqlite[#MEMBER] (a data set in
    // table form; the member defaults to the file's only table, or else its
    // stem). Libraries are assigned as needed. False with a one-line reason.
    bool source_of(const std::string &path, DiagramSource &out, std::string &error);
    // The storage an *.slist or *.sqlite[#MEMBER] path names, whether or not
    // the file exists yet (its folder must); the library is assigned. For
    // `output` the member defaults to the file's stem: a file's other tables
    // are never written over.
    bool storage_of(const std::string &path, bool output, DiagramSource &out, std::string &error);
    // A path without its #MEMBER part.
    static std::filesystem::path file_part(const std::string &path);

    // A widget in run mode (no palette) in a window of the size, drawn by the
    // device, set up to read the diagram. Null with a reason when the widget
    // cannot be made or says the diagram cannot be read or holds no objects.
    // The widget lives until the next open or the session's end.
    duv::WidgetHost *open(const DiagramSource &source, int width, int height, std::unique_ptr<duv::Device> device,
                          std::string &error);
    void close();
    // The command is done and the process ends with it (end_process): the
    // session's end frees nothing; the widget, its diagram and the host's
    // lists go with the process, which is much faster than freeing them
    // piece by piece. Sanitizer builds still tear everything down, so that
    // leaks stay visible.
    void end_with_process() { end_with_process_ = true; }

    // A widget made from a script's options (the option items of its instance
    // list), set up and displayed as a host frame would. Null with a reason.
    // The widget takes the options list over; the device draws its window.
    duv::WidgetHost *open_widget(host_list_id options, int width, int height, bool running,
                                 std::unique_ptr<duv::Device> device, std::string &error);

    // What the widget opened last said (messages, then log lines), one per line.
    void print_messages(std::ostream &err) const;
    // The messages with a text issued since the widget opened last: what it
    // found wrong while reading its diagram (a message without text only
    // clears the message line).
    std::vector<duv::IssuedMessage> problems() const;

    // The widget's diagram in list form, written by its own save into a new
    // list (the caller destroys it); sub-diagrams stored inline go with it.
    // 0 when the widget refused.
    static host_list_id diagram_list(duv::WidgetHost &widget);

private:
    // The widget said, since the last open, that its diagram could not be read.
    bool said_nothing_read() const;

    std::unique_ptr<duv::Host> host_;
    duv::LoadedModule module_;
    host_class_record class_record_{};
    host_loader_mode mode_{};
    host_loader_context loader_{};
    std::unique_ptr<duv::WidgetHost> widget_;
    host_list_id options_ = 0;
    size_t first_message_ = 0;  // what was said before the last open
    size_t first_log_line_ = 0;
    bool end_with_process_ = false;
};

// For a command that reads one diagram and ends: memory freed stays with
// the process for the next allocations. By default the C library hands
// large blocks (the file's text, the JSON parser's tables) back to the
// system when they are freed, and the widget's records, allocated just
// after, must then be taken from the system page by page again; each first
// touch of a page costs a fault (70 MB took 60 ms on the machines we
// measured). Kept, they spare a sixth to a quarter of the faults and 5-10%
// of a large render. The heap is also reserved in huge pages, so what a
// large diagram takes is faulted in 2 MiB at a time.
void keep_freed_memory();

// Ends the process with `status` once the output streams are flushed,
// without destroying what the host keeps for the life of the process (its
// lists, fonts, data sets): nothing there is left to write. Sanitizer builds
// return `status` to end normally.
int end_process(int status);

}  // namespace trelvex
