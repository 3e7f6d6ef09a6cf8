// flow_widget.h: a widget instance (the module loaded by the host, as `trelvex` does) holding a
// diagram file, saved again through the widget's own "save as" command: the table form and
// the list form exactly as the widget writes them.
#pragma once

#include "widget_session.h"

#include <filesystem>
#include <memory>
#include <string>

namespace flowgen {

class FlowWidget {
public:
    FlowWidget() = default;
    ~FlowWidget() { close(); }
    FlowWidget(const FlowWidget &) = delete;
    FlowWidget &operator=(const FlowWidget &) = delete;

    // Loads the module. False with a reason.
    bool start(std::string &error);

    // Reads a diagram file (*.json, *.slist, *.sqlite) into a new widget whose window
    // has the size and draws on the device (a recorder when null). The widget before it
    // is closed. False with a reason.
    bool open(const std::filesystem::path &diagram, std::string &error, int width = 640, int height = 480,
              std::unique_ptr<duv::Device> device = nullptr);
    // Destroys the widget and whatever was read for it.
    void close();

    // The whole diagram, sub-diagrams inline, into the table of that name in a SQLite
    // file (a file of its own: whatever was there is replaced). False with a reason.
    bool save_table(const std::filesystem::path &file, const std::string &table, std::string &error);
    // The whole diagram in list form as the catalog entry FOLDER/cat/entry.slist
    // (folder and names lower case). False with a reason.
    bool save_entry(const std::filesystem::path &entry_file, std::string &error);

    // The box of the open diagram's title (the widget fits it to the text);
    // false without one.
    bool title_box(int &x1, int &y1, int &x2, int &y2) const;

    duv::WidgetHost *widget() { return widget_; }
    trelvex::WidgetSession &session() { return session_; }

private:
    bool save_as(int code, const std::string &name, std::string &error);

    trelvex::WidgetSession session_;
    duv::WidgetHost *widget_ = nullptr;
    host_list_id read_lists_ = 0;    // a list form read from a file, until close()
};

}  // namespace flowgen
