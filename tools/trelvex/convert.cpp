// convert.cpp: `trelvex convert`: a diagram read by the widget and written again by the widget's own
// save, in the form the output's suffix names.
#include "commands.h"
#include "output_files.h"
#include "widget_session.h"

#include "catalog/catalog.h"
#include "catalog/storage_error.h"
#include "gfx/recorder.h"
#include "lists/list_json.h"
#include "lists/list_ops.h"
#include "lists/list_store.h"
#include "messages/message_center.h"
#include "objects/objects.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <sstream>

namespace trelvex {

namespace fs = std::filesystem;

namespace {

constexpr int kWindowSide = 640;
constexpr int32_t kMethodSaveAs = -2;
constexpr int32_t kSaveCatalogEntry = 5;
constexpr int32_t kSaveDataSet = 6;
constexpr int32_t kStoredGroup = 555;
constexpr int32_t kStoredNumber = 302;
constexpr const char *kWriteFailed = "ERROR: ";  // how the host logs a failed write
// Conversions of files at least this large say on stderr what they are doing.
constexpr uintmax_t kLargeInput = 2u << 20;

int fail(std::ostream &err, const std::string &message)
{
    err << "trelvex convert: " << message << "\n";
    return 2;
}

// Progress on stderr for large conversions: a line per stage with the time taken.
class Progress {
public:
    explicit Progress(std::ostream &err, bool shown) : err_(err), shown_(shown) {}

    void say(const std::string &what)
    {
        if (!shown_) return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        std::ostringstream line;
        line << "trelvex convert: " << what << " (" << std::fixed << std::setprecision(1) << seconds << " s)\n";
        err_ << line.str() << std::flush;
    }

private:
    std::ostream &err_;
    bool shown_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The list form into a bare JSON file, replaced atomically.
int write_json_file(host_list_id list, const std::string &output, std::string &error)
{
    if (duv::write_list_entry(output, list) != HOST_OK) {
        error = duv::storage_error();
        return 2;
    }
    return 0;
}

// The widget's save-as into a catalog entry or a data set, reported by the
// widget's "stored" message; anything else it or the host said is the reason,
// which names the output (`shown`) as the storage's own errors do.
int save_through_widget(duv::WidgetHost &widget, int32_t code, const std::string &name, const std::string &shown,
                        std::string &error)
{
    const size_t before = duv::messages().issued().size();
    const size_t logged_before = duv::messages().log_lines().size();
    duv::clear_storage_error();
    const host_list_id options = duv::lists().create();
    duv::ops::host_list_set_char(duv::lists().get(options), "_NAME_", HOST_NAME_NUL, name.data(),
                                 static_cast<int32_t>(name.size()));
    duv::ops::host_list_set_num(duv::lists().get(options), "_SUBS_", HOST_NAME_NUL, 1);
    host_args args;
    args.argv = {duv::number_arg(code), duv::list_arg(options)};
    widget.send(kMethodSaveAs, args);
    duv::lists().destroy(options);

    const auto &issued = duv::messages().issued();
    bool stored = false;
    std::string said;
    for (size_t i = before; i < issued.size(); ++i) {
        if (issued[i].group == kStoredGroup && issued[i].number == kStoredNumber)
            stored = true;
        else if (said.empty())
            said = issued[i].text;
    }
    if (stored) return 0;
    // The host logs every failed write with its reason; later storage calls
    // of the save may have cleared the last error since.
    std::string logged;
    const auto &log = duv::messages().log_lines();
    for (size_t i = logged_before; i < log.size() && logged.empty(); ++i)
        if (log[i].rfind(kWriteFailed, 0) == 0) logged = log[i].substr(std::strlen(kWriteFailed));
    error = !duv::storage_error().empty() ? duv::storage_error()
            : !logged.empty()             ? logged
                                          : shown + ": " + (!said.empty() ? said : "the widget did not store it");
    return 2;
}

}  // namespace

int run_convert(const ConvertOptions &options, std::ostream &out, std::ostream &err)
{
    const fs::path target = WidgetSession::file_part(options.output);
    const std::string suffix = lower_suffix(target);
    if (suffix != ".json" && suffix != ".slist" && suffix != ".sqlite")
        return fail(err, options.output + ": unknown output form '" + target.extension().string() +
                             "' (use .json or .slist for the list form, .sqlite for the table form)");
    std::error_code ec;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, ec)) return fail(err, options.output + ": no such folder '" + folder.string() + "'");

    WidgetSession session;
    std::string error;
    if (!session.start(error)) return fail(err, error);
    DiagramSource source;
    if (!session.source_of(options.diagram, source, error)) return fail(err, error);
    DiagramSource destination;
    if (suffix != ".json" && !session.storage_of(options.output, true, destination, error)) return fail(err, error);

    const uintmax_t size = fs::file_size(WidgetSession::file_part(options.diagram), ec);
    Progress progress(err, !ec && size >= kLargeInput);
    progress.say("reading " + options.diagram);
    duv::WidgetHost *widget = session.open(source, kWindowSide, kWindowSide,
                                           std::make_unique<duv::RecorderDevice>(kWindowSide, kWindowSide), error);
    if (!widget) return fail(err, options.diagram + ": " + error);
    const std::vector<duv::IssuedMessage> problems = session.problems();
    session.print_messages(err);

    const host_list_id list = WidgetSession::diagram_list(*widget);
    const size_t records = list ? duv::lists().get(list)->size() : 0;
    if (records == 0) {
        if (list) duv::lists().destroy(list);
        return fail(err, options.diagram + ": no objects could be read; nothing written");
    }
    progress.say("read " + std::to_string(records) + " records; writing " + options.output);

    int rc = 0;
    if (suffix == ".json") {
        rc = write_json_file(list, target.string(), error);
    } else {
        const bool entry = suffix == ".slist";
        // The catalog entry is named without its type: the save writes SLIST entries.
        std::string name = destination.data;
        if (entry) name = name.substr(0, name.rfind('.'));
        rc = save_through_widget(*widget, entry ? kSaveCatalogEntry : kSaveDataSet, name, options.output, error);
    }
    duv::lists().destroy(list);
    if (rc != 0) return fail(err, error);  // each reason names the file
    progress.say("done");
    out << options.output << ": " << records << " records\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace trelvex
