// run_script.cpp: `trelvex run SCRIPT.json`: drive a widget through methods, commands, events,
// popups, frame answers, repaints and renders, printing one JSON line per step.
#include "commands.h"
#include "widget_session.h"

#include "catalog/libraries.h"
#include "catalog/storage_error.h"
#include "entry/widget.h"
#include "frames/frames.h"
#include "gfx/cairo_image.h"
#include "gfx/recorder.h"
#include "gfx/gfx_context.h"
#include "lists/latin1.h"
#include "lists/list_json.h"
#include "lists/list_store.h"
#include "messages/message_center.h"
#include "objects/objects.h"
#include "window/menus.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace trelvex {

namespace {

namespace fs = std::filesystem;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Texts of the host are single bytes; JSON strings are UTF-8: Latin-1 both ways.
bool to_latin1(std::string_view utf8, std::string &out)
{
    uint32_t bad = 0;
    return duv::utf8_to_latin1(utf8, out, bad);
}

// One argument of a method step; list arguments are lists made for the step.
struct Argument {
    host_arg arg{};
    // Owns the characters of a text argument. arg.text is pointed at them only just before the
    // send, because moving an Argument or growing the vector that holds it can relocate a short
    // string's buffer.
    std::string text;
};

// Owns the lists made for one step. The destructor destroys them on every way out, including a
// later argument that fails to convert and the checking pass, so finish must read them back while
// this object still lives.
struct StepArguments {
    std::vector<Argument> items;
    std::vector<host_list_id> made;
    ~StepArguments()
    {
        for (host_list_id id : made) duv::lists().destroy(id);
    }
};

// The JSON type alone picks the host type. Booleans and null reach the default branch and are
// refused.
bool convert_argument(simdjson::dom::element e, Argument &out, StepArguments &all, std::string &error)
{
    switch (e.type()) {
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
    case simdjson::dom::element_type::DOUBLE:
        // Host numbers are doubles, so whole numbers are widened here and one beyond 2^53 may be
        // rounded. get_double accepts all three number types of this case, so value() has a number
        // to return.
        out.arg.type = HOST_T_NUM;
        out.arg.num = e.get_double().value();
        return true;
    case simdjson::dom::element_type::STRING:
        out.arg.type = HOST_T_CHAR;
        if (!to_latin1(e.get_string().value(), out.text)) {
            error = "a text argument holds a character outside Latin-1";
            return false;
        }
        return true;
    case simdjson::dom::element_type::ARRAY:
    case simdjson::dom::element_type::OBJECT: {
        host_list_id id = 0;
        // list_from_json reads JSON text, not a parsed element, so the value is written back to
        // text first.
        if (duv::list_from_json(simdjson::minify(e), id, error) != HOST_OK) return false;
        // The id is recorded at once, so the list is destroyed with the step even if the next
        // argument is refused.
        all.made.push_back(id);
        out.arg.type = HOST_T_LIST;
        out.arg.list = id;
        return true;
    }
    default:
        error = "an argument must be a number, a string, an object or an array";
        return false;
    }
}

// Every key of an object is one the script format has there, none given
// twice: a misspelt or repeated key would otherwise be passed over without a
// word (the first of a repeated key is the one read).
bool known_keys(simdjson::dom::object object, std::initializer_list<std::string_view> allowed, std::string_view what,
                std::string &error)
{
    std::vector<std::string_view> seen;
    for (auto [key, value] : object) {
        (void)value;
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            std::string takes;
            // Builds the quoted list for the message. For a popup step the first name gives
            // "popup" and the second adds a comma, a blank and "choose".
            for (std::string_view name : allowed) takes += (takes.empty() ? "\"" : ", \"") + std::string(name) + "\"";
            error = std::string(what) + " has no key \"" + std::string(key) + "\" (it takes " + takes + ")";
            return false;
        }
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            error = std::string(what) + " gives \"" + std::string(key) + "\" twice";
            return false;
        }
        seen.push_back(key);
    }
    return true;
}

// A whole number within 32 bits at `key`, when the key is there.
bool optional_whole(simdjson::dom::object object, std::string_view key, int32_t &out, std::string &error)
{
    simdjson::dom::element e;
    // A key that is left out is no error and leaves out untouched, so the caller's default stands.
    if (object[key].get(e) != simdjson::SUCCESS) return true;
    int64_t v = 0;
    // The int64 read refuses strings, null and numbers written with a fraction, so 2.0 fails as
    // well as 2.5. The range test then keeps the cast below from changing the value.
    if (e.get(v) != simdjson::SUCCESS || v < INT32_MIN || v > INT32_MAX) {
        error = "\"" + std::string(key) + "\" must be a whole number";
        return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

// Reads exactly two numbers as a point and writes p only on success. Fractions are accepted and
// cut toward zero: [10.9, -3.5] becomes (10, -3).
bool read_point(simdjson::dom::element e, host_point &p)
{
    simdjson::dom::array a;
    if (e.get(a) != simdjson::SUCCESS || a.size() != 2) return false;
    double x = 0, y = 0;
    if (a.at(0).get(x) != simdjson::SUCCESS || a.at(1).get(y) != simdjson::SUCCESS) return false;
    // The range is tested on the doubles, before the cast, because casting a double that does not
    // fit in 16 bits is undefined. 32767.5 is therefore refused, not cut to 32767.
    if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) return false;
    p = host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return true;
}

// Runs the steps of one script against one widget. run picks a handler by the step's keys. The
// handler validates its step, stops there while checking_ is set, and otherwise does its work
// between begin and finish, which prints the line. The widget and the stream are held by reference
// and must outlive the runner.
class ScriptRunner {
public:
    ScriptRunner(duv::WidgetHost &widget, const fs::path &folder, std::ostream &out)
        : widget_(widget), folder_(folder), out_(out)
    {
    }

    // Runs one step and prints its line; false with `error` when the step is malformed.
    bool run(long index, simdjson::dom::object step, std::string &error);
    // Check steps without running them, so a malformed script changes nothing.
    void set_checking(bool checking) { checking_ = checking; }

private:
    // command is null for a plain method step. Otherwise it is the name to send ahead of the
    // step's own arguments.
    bool method(long index, int32_t number, const std::string *command, simdjson::dom::object step,
                std::string &error);
    bool event(long index, simdjson::dom::object step, std::string &error);
    bool popup(long index, simdjson::dom::object step, std::string &error);
    bool frame(long index, simdjson::dom::object step, std::string &error);
    bool render(long index, std::string_view file, std::string &error);
    static bool keys_of_its_kind(simdjson::dom::object step, std::string &error);
    void begin();
    void finish(long index, int32_t rc, const std::vector<Argument> *args);

    duv::WidgetHost &widget_;
    fs::path folder_;
    std::ostream &out_;
    // The lengths of the message list and the log when the current step began. begin sets them and
    // finish prints the entries from there on.
    size_t first_message_ = 0;
    size_t first_log_ = 0;
    bool checking_ = false;
};

// Must come before the first action of a step: whatever is issued or logged earlier falls below
// the marks and is missing from the step's line.
void ScriptRunner::begin()
{
    first_message_ = duv::messages().issued().size();
    first_log_ = duv::messages().log_lines().size();
}

// Prints one step's result as a JSON object. Steps without arguments of their own pass null for
// args and get an empty array. Lists are read as they stand after the call, while numbers come
// from the step's own copy and so show what was sent.
void ScriptRunner::finish(long index, int32_t rc, const std::vector<Argument> *args)
{
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    // The size is passed along, so a zero byte within a text does not cut it short.
    auto text = [&w](std::string_view latin1) {
        const std::string utf8 = duv::utf8_of_latin1(latin1);
        w.String(utf8.c_str(), static_cast<rapidjson::SizeType>(utf8.size()));
    };
    w.StartObject();
    w.Key("step");
    w.Int64(index);
    w.Key("rc");
    w.Int(rc);
    w.Key("args");
    w.StartArray();
    if (args) {
        for (const Argument &a : *args) {
            if (a.arg.type == HOST_T_NUM) {
                w.Double(a.arg.num);
            } else if (a.arg.type == HOST_T_CHAR) {
                text(a.text);
            } else {
                std::string json, error;
                // The list's JSON is copied in as it is, without escaping, so it nests as a real
                // object. A list that cannot be written shows as null, which keeps the positions
                // in "args" the same as in the script.
                if (duv::list_to_json(a.arg.list, json, error) == HOST_OK)
                    w.RawValue(json.data(), json.size(), rapidjson::kObjectType);
                else
                    w.Null();
            }
        }
    }
    w.EndArray();
    w.Key("status");
    const auto *record = static_cast<const pfd_widget *>(widget_.widget());
    // The status is null, not 0, when the widget has no record or no defaults to read it from.
    if (record && record->defaults) w.Int(record->defaults->interaction_status);
    else w.Null();
    w.Key("messages");
    w.StartArray();
    const auto &issued = duv::messages().issued();
    // Only entries past the mark are printed. If the list has become shorter than the mark, the
    // loop prints nothing.
    for (size_t i = first_message_; i < issued.size(); ++i) {
        w.StartObject();
        w.Key("group");
        w.Int(issued[i].group);
        w.Key("number");
        w.Int(issued[i].number);
        w.Key("text");
        text(issued[i].text);
        w.EndObject();
    }
    // Log lines share the "messages" array and are told apart by their "log" key. They follow the
    // issued messages, so the order between the two kinds is not kept.
    const auto &log = duv::messages().log_lines();
    for (size_t i = first_log_; i < log.size(); ++i) {
        w.StartObject();
        w.Key("log");
        text(log[i]);
        w.EndObject();
    }
    w.EndArray();
    w.Key("pointer");
    const int32_t shape = duv::gfx().pointer_shape();
    // A shape of -1 is printed as null; any other value is printed as its number.
    if (shape == -1) w.Null();
    else w.Int(shape);
    w.EndObject();
    out_ << buffer.GetString() << "\n";
}

// Serves both method and command steps. Arguments are fully converted even while checking, lists
// included, so a bad one is found before any step runs.
bool ScriptRunner::method(long index, int32_t number, const std::string *command, simdjson::dom::object step,
                          std::string &error)
{
    StepArguments args;
    if (command) {
        Argument name;
        name.arg.type = HOST_T_CHAR;
        if (!to_latin1(*command, name.text)) {
            error = "the command name holds a character outside Latin-1";
            return false;
        }
        // The name goes in first, so the script's own arguments start at the second place and
        // "args" in the printed line begins with the command name.
        args.items.push_back(std::move(name));
    }
    simdjson::dom::element list_element;
    if (step["args"].get(list_element) == simdjson::SUCCESS) {
        simdjson::dom::array list;
        if (list_element.get(list) != simdjson::SUCCESS) {
            error = "\"args\" must be an array";
            return false;
        }
        for (simdjson::dom::element e : list) {
            Argument a;
            if (!convert_argument(e, a, args, error)) return false;
            args.items.push_back(std::move(a));
        }
    }
    // Nothing has been sent yet. The lists made for the check are destroyed as args goes out of
    // scope, and the running pass makes them anew.
    if (checking_) return true;
    host_args call;
    // The text pointers are set only now that items has stopped growing. Set any earlier, they
    // could point into a string that has since moved. The length leaves out the closing NUL, so
    // "AB" is sent with length 2.
    for (Argument &a : args.items) {
        if (a.arg.type == HOST_T_CHAR) {
            a.arg.text = a.text.data();
            a.arg.length = static_cast<int32_t>(a.text.size());
        }
        call.argv.push_back(a.arg);
    }
    begin();
    const int32_t rc = widget_.send(number, call);
    // Numbers a method returned with host_obj_return show as its result.
    const int32_t shown = call.has_result ? static_cast<int32_t>(call.result) : rc;
    // A returned number replaces the code only when the call succeeded: result 5 with rc 0 prints
    // 5, but result 5 with rc 4 prints 4, so a failure is not hidden.
    finish(index, call.has_result && rc == 0 ? shown : rc, &args.items);
    return true;
}

bool ScriptRunner::event(long index, simdjson::dom::object step, std::string &error)
{
    duv::ScriptedEvent e;
    int64_t code = 0;
    if (step["event"].get(code) != simdjson::SUCCESS || code < INT32_MIN || code > INT32_MAX) {
        error = "\"event\" must be a whole number";
        return false;
    }
    e.code = static_cast<int32_t>(code);
    simdjson::dom::element at;
    // Keeps a step without "at" distinct from one that gives [0, 0].
    e.has_position = step["at"].get(at) == simdjson::SUCCESS;
    if (e.has_position && !read_point(at, e.at)) {
        error = "\"at\" must be [x, y] within 16 bits";
        return false;
    }
    simdjson::dom::array track;
    if (step["track"].get(track) == simdjson::SUCCESS) {
        for (simdjson::dom::element p : track) {
            host_point point{};
            if (!read_point(p, point)) {
                error = "\"track\" must be a list of [x, y] within 16 bits";
                return false;
            }
            e.track.push_back(point);
        }
    }
    // In an event step "command" is a whole number, unlike in a command step, where it is a name.
    if (!optional_whole(step, "command", e.command, error)) return false;
    simdjson::dom::element key_element;
    if (step["key"].get(key_element) == simdjson::SUCCESS) {
        simdjson::dom::object key;
        if (key_element.get(key) != simdjson::SUCCESS) {
            error = "\"key\" must be an object of class, text and insert";
            return false;
        }
        // The check made in run sees only the step's own keys, so the nested object needs one of
        // its own.
        if (!known_keys(key, {"class", "text", "insert"}, "the key record", error)) return false;
        if (!optional_whole(key, "class", e.key_class, error) || !optional_whole(key, "insert", e.insert, error))
            return false;
        simdjson::dom::element text;
        if (key["text"].get(text) == simdjson::SUCCESS) {
            std::string_view chars;
            if (text.get(chars) != simdjson::SUCCESS) {
                error = "the key's \"text\" must be a string";
                return false;
            }
            if (!to_latin1(chars, e.key_text)) {
                error = "the key text holds a character outside Latin-1";
                return false;
            }
        }
    }
    // All fields have been read by now, so the checking pass has found every error that the
    // running pass could report for this step.
    if (checking_) return true;
    begin();
    const int32_t rc = widget_.event(e);
    finish(index, rc, nullptr);
    return true;
}

// Sends an event at the given point, then asks the widget for its menu, with the choice already
// waiting. The printed code is that of popup_menu; the event's own code is dropped.
bool ScriptRunner::popup(long index, simdjson::dom::object step, std::string &error)
{
    duv::ScriptedEvent e;
    e.code = 1022;
    // run comes here only when the "popup" key is present, so value() has an element to return.
    if (!read_point(step["popup"].value(), e.at)) {
        error = "\"popup\" must be [x, y] within 16 bits";
        return false;
    }
    int64_t choice = 0;
    // "choose" may be left out, and the choice then stays 0. Only a value that is present but not
    // a whole number is an error.
    if (step["choose"].error() != simdjson::NO_SUCH_FIELD && step["choose"].get(choice) != simdjson::SUCCESS) {
        error = "\"choose\" must be a whole number";
        return false;
    }
    if (checking_) return true;
    begin();
    // Queued ahead of both calls, so the answer is ready whichever of them shows the menu.
    duv::menus().queue(static_cast<int32_t>(choice));
    widget_.event(e);
    const int32_t rc = widget_.popup_menu(0);
    // A choice still in the queue means that no menu took it. A 0 is queued too, but is not
    // reported when it goes unused.
    if (choice != 0 && duv::menus().queued() > 0)
        duv::messages().write_log("popup: the widget showed no menu; \"choose\" " + std::to_string(choice) + " was not used");
    // Without this an unused choice would answer the menu of a later step.
    duv::menus().clear_queue();
    finish(index, rc, nullptr);
    return true;
}

// Only queues answers and does not call the widget, so the printed code is 0. A frame step
// therefore belongs before the step whose frames it answers.
bool ScriptRunner::frame(long index, simdjson::dom::object step, std::string &error)
{
    simdjson::dom::object entries;
    if (step["frame"].get(entries) != simdjson::SUCCESS) {
        error = "\"frame\" must be an object of frame entries";
        return false;
    }
    for (auto [entry, value] : entries) {
        simdjson::dom::object items;
        if (value.get(items) != simdjson::SUCCESS) {
            error = "the answers for frame " + std::string(entry) + " must be an object";
            return false;
        }
        duv::FrameAnswer answer;
        for (auto [name, item] : items) {
            double number = 0;
            std::string_view chars;
            // A number under this name becomes the closing command, with any fraction cut off. A
            // string under it falls through to the texts like any other item.
            if (name == "_CLOSE_" && item.get(number) == simdjson::SUCCESS) {
                answer.closing_command = static_cast<int32_t>(number);
            } else if (item.get(number) == simdjson::SUCCESS) {
                // The JSON type decides, not the look of the value: 12 is stored as a number, "12"
                // as a text.
                answer.numbers.emplace_back(std::string(name), number);
            } else if (item.get(chars) == simdjson::SUCCESS) {
                std::string latin1;
                if (!to_latin1(chars, latin1)) {
                    error = "frame item " + std::string(name) + " holds a character outside Latin-1";
                    return false;
                }
                answer.texts.emplace_back(std::string(name), latin1);
            } else {
                error = "frame item " + std::string(name) + " must be a number or a string";
                return false;
            }
        }
        // In the checking pass the answer is built and dropped. Queued in both passes, each frame
        // would have its answer twice.
        if (!checking_) duv::frames().queue(std::string(entry), std::move(answer));
    }
    if (checking_) return true;
    begin();
    finish(index, 0, nullptr);
    return true;
}

bool ScriptRunner::render(long index, std::string_view file, std::string &error)
{
    // A relative name is taken from the script's folder, not the working directory. With the / of
    // std::filesystem an absolute name replaces the folder altogether.
    const fs::path target = folder_ / fs::path(std::string(file));
    // Checking looks only at the folder. A wrong suffix or a failed write shows up when the step
    // runs.
    if (checking_) {
        std::error_code ec;
        const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
        if (!fs::is_directory(parent, ec)) {
            error = "the folder of " + target.string() + " does not exist";
            return false;
        }
        return true;
    }
    begin();
    std::string why;
    const int32_t rc = render_widget(widget_, target.string(), why);
    // A failed render does not stop the script. The reason goes to the log after begin, so it
    // appears in this step's line beside the nonzero code.
    if (rc != 0) duv::messages().write_log("render: " + why);
    finish(index, rc, nullptr);
    (void)error;
    return true;
}

bool ScriptRunner::run(long index, simdjson::dom::object step, std::string &error)
{
    // Comes first, so the branches below can count on a known kind being present and on there
    // being no stray keys.
    if (!keys_of_its_kind(step, error)) return false;
    simdjson::dom::element e;
    if (step["method"].get(e) == simdjson::SUCCESS) {
        int64_t number = 0;
        std::string_view name;
        // Tried as a number first, then as a name. A number goes to the widget without being
        // looked up, so it may be one that method_number has no name for.
        if (e.get(number) == simdjson::SUCCESS) {
            if (number < INT32_MIN || number > INT32_MAX) {
                error = "the method number is out of range";
                return false;
            }
            return method(index, static_cast<int32_t>(number), nullptr, step, error);
        }
        if (e.get(name) == simdjson::SUCCESS) {
            const int32_t found = duv::method_number(name);
            if (found < 0) {
                error = "the host knows no method named " + std::string(name);
                return false;
            }
            return method(index, found, nullptr, step, error);
        }
        error = "\"method\" must be a number or a method name";
        return false;
    }
    // An event step may carry "command" too, so the step counts as a command only when "event" is
    // absent.
    if (step["command"].get(e) == simdjson::SUCCESS && step["event"].error() == simdjson::NO_SUCH_FIELD) {
        std::string_view name;
        if (e.get(name) != simdjson::SUCCESS) {
            error = "\"command\" must be a command name";
            return false;
        }
        const std::string command(name);
        // The same method number that compress_view sends its command through, again with the name
        // as first argument.
        return method(index, 119, &command, step, error);
    }
    if (step["event"].error() != simdjson::NO_SUCH_FIELD) return event(index, step, error);
    if (step["popup"].error() != simdjson::NO_SUCH_FIELD) return popup(index, step, error);
    if (step["frame"].error() != simdjson::NO_SUCH_FIELD) return frame(index, step, error);
    if (step["repaint"].error() != simdjson::NO_SUCH_FIELD) {
        bool repaint = false;
        // "repaint": false is refused, not taken as a step that does nothing.
        if (step["repaint"].get(repaint) != simdjson::SUCCESS || !repaint) {
            error = "\"repaint\" must be true";
            return false;
        }
        if (checking_) return true;
        begin();
        widget_.repaint_all();
        finish(index, 0, nullptr);
        return true;
    }
    std::string_view file;
    if (step["render"].get(file) == simdjson::SUCCESS) return render(index, file, error);
    error = "a step must be one of method, command, event, popup, frame, repaint, render";
    return false;
}

// The keys each kind of step takes; the kind is the first of its keys the
// step has, in this order (an event step's "command" is its command code).
struct StepKind {
    std::string_view name;
    std::initializer_list<std::string_view> keys;
};
// "event" has to stay ahead of "command". With {"event": 5, "command": 3} the event row matches
// and both keys are allowed; in the other order the step would be checked as a command step and
// refused for its "event" key.
const StepKind kStepKinds[] = {
    {"method", {"method", "args"}},
    {"event", {"event", "at", "track", "command", "key"}},
    {"command", {"command", "args"}},
    {"popup", {"popup", "choose"}},
    {"frame", {"frame"}},
    {"repaint", {"repaint"}},
    {"render", {"render"}},
};

// Only the first matching kind is checked, so a step that mixes two kinds is refused by
// known_keys: {"popup": [1, 2], "repaint": true} fails because a popup step has no key "repaint".
bool ScriptRunner::keys_of_its_kind(simdjson::dom::object step, std::string &error)
{
    for (const StepKind &kind : kStepKinds)
        if (step[kind.name].error() != simdjson::NO_SUCH_FIELD)
            return known_keys(step, kind.keys, "a " + std::string(kind.name) + " step", error);
    error = "a step must be one of method, command, event, popup, frame, repaint, render";
    return false;
}

// Assigns each named library to its folder, relative to the script's. It stops at the first
// problem and leaves the libraries before it assigned. A script without "libraries" is fine.
bool assign_libraries(simdjson::dom::object script, const fs::path &folder, std::string &error)
{
    simdjson::dom::element e;
    if (script["libraries"].get(e) != simdjson::SUCCESS) return true;
    simdjson::dom::object libraries;
    if (e.get(libraries) != simdjson::SUCCESS) {
        error = "\"libraries\" must be an object of name: folder";
        return false;
    }
    for (auto [name, value] : libraries) {
        std::string_view path;
        if (value.get(path) != simdjson::SUCCESS) {
            error = "library " + std::string(name) + ": the folder must be a string";
            return false;
        }
        const fs::path dir = folder / fs::path(std::string(path));
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) {
            // Tells a path that exists but is a file from one that is not there at all.
            error = "library " + std::string(name) + ": " + dir.string() +
                    (fs::exists(dir, ec) ? " is not a folder" : ": no such folder");
            return false;
        }
        if (duv::libraries().assign(name, dir) != HOST_OK) {
            error = "library " + std::string(name) + ": " + duv::storage_error();
            return false;
        }
    }
    return true;
}

// The values here stand for whatever the script leaves out, including the whole "widget" object.
// options stays 0 when no options are given.
struct WidgetSettings {
    int width = 640;
    int height = 480;
    bool running = false;
    host_list_id options = 0;
};

// The window draws with real fonts, so texts are laid out with the metrics
// a render step draws them with; a window too large to keep in pixels is
// drawn by the recorder instead.
std::unique_ptr<duv::Device> window_device(const WidgetSettings &settings)
{
    // 16 << 20 is 16777216 pixels. A window of 4096 x 4096 is exactly that and still kept in
    // pixels; one more column sends it to the recorder. render_widget then finds no image device
    // and draws the window into a picture of its own.
    constexpr int64_t kMostPixels = 16 << 20;
    if (int64_t{settings.width} * settings.height > kMostPixels)
        return std::make_unique<duv::RecorderDevice>(settings.width, settings.height);
    return std::make_unique<duv::CairoImageDevice>(settings.width, settings.height, duv::Rgb8{255, 255, 255}, false);
}

bool read_widget_settings(simdjson::dom::object script, WidgetSettings &settings, std::string &error)
{
    simdjson::dom::element e;
    if (script["widget"].get(e) != simdjson::SUCCESS) return true;
    simdjson::dom::object widget;
    if (e.get(widget) != simdjson::SUCCESS) {
        error = "\"widget\" must be an object";
        return false;
    }
    if (!known_keys(widget, {"width", "height", "running", "options"}, "\"widget\"", error)) return false;
    const std::string size_error = "the widget's width and height must be whole numbers from 1 to 32767 (pixels)";
    // Read into copies, so settings keeps its old size unless both values pass.
    int32_t width = settings.width, height = settings.height;
    if (!optional_whole(widget, "width", width, error) || !optional_whole(widget, "height", height, error) ||
        width < 1 || height < 1 || width > 32767 || height > 32767) {
        // Replaces whatever optional_whole reported, so a width of 0, 1.5 or "wide" all give the
        // same message with the allowed range.
        error = size_error;
        return false;
    }
    settings.width = width;
    settings.height = height;
    simdjson::dom::element running;
    // Only true and false are accepted; 1 or "true" is an error.
    if (widget["running"].get(running) == simdjson::SUCCESS && running.get(settings.running) != simdjson::SUCCESS) {
        error = "\"running\" must be true or false";
        return false;
    }
    simdjson::dom::element options;
    if (widget["options"].get(options) == simdjson::SUCCESS) {
        // The options become a host list, and its id travels in settings to open_widget.
        if (duv::list_from_json(simdjson::minify(options), settings.options, error) != HOST_OK) {
            error = "widget options: " + error;
            return false;
        }
    }
    return true;
}

}  // namespace

// Returns 2 when the script, the session or a step is refused, and 0 once the steps have run. A
// nonzero code from the widget shows only in that step's line and does not change the result.
int run_script(const RunOptions &options, std::ostream &out, std::ostream &err)
{
    const fs::path script_path(options.script);
    const fs::path folder = script_path.has_parent_path() ? script_path.parent_path() : fs::path(".");
    // The parser owns the parsed document. The elements and string views taken from it below point
    // into its memory, so it has to live until the last step has run.
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    if (auto error = parser.load(options.script).get(document)) {
        err << "trelvex run: " << options.script << ": " << duv::json_problem(error) << "\n";
        return 2;
    }
    simdjson::dom::object script;
    if (document.get(script) != simdjson::SUCCESS) {
        err << "trelvex run: " << options.script << ": a script is a JSON object\n";
        return 2;
    }
    std::string error;
    if (!known_keys(script, {"libraries", "widget", "steps"}, "the script", error)) {
        err << "trelvex run: " << options.script << ": " << error << "\n";
        return 2;
    }
    simdjson::dom::array steps;
    if (script["steps"].get(steps) != simdjson::SUCCESS) {
        err << "trelvex run: " << options.script << ": the script has no \"steps\" array\n";
        return 2;
    }

    WidgetSession session;
    if (!session.start(error)) {
        err << "trelvex run: " << error << "\n";
        return 2;
    }
    WidgetSettings settings;
    // Libraries are assigned before the widget opens, so their names are already known when it
    // reads its diagram.
    if (!assign_libraries(script, folder, error) || !read_widget_settings(script, settings, error)) {
        err << "trelvex run: " << options.script << ": " << error << "\n";
        return 2;
    }
    duv::WidgetHost *widget = session.open_widget(settings.options, settings.width, settings.height,
                                                  settings.running, window_device(settings), error);
    if (!widget) {
        err << "trelvex run: " << error << "\n";
        return 2;
    }
    // What the widget said while reading its diagram (items it skipped and the like).
    session.print_messages(err);
    ScriptRunner runner(*widget, folder, out);
    // Every step is checked before the first runs: a malformed script changes nothing.
    for (bool checking : {true, false}) {
        runner.set_checking(checking);
        // Steps count from 0, both in the printed lines and in the error messages.
        long index = 0;
        for (simdjson::dom::element e : steps) {
            simdjson::dom::object step;
            if (e.get(step) != simdjson::SUCCESS) {
                err << "trelvex run: " << options.script << ": step " << index << ": a step is a JSON object\n";
                return 2;
            }
            // False means a malformed step and ends the run. What the widget itself refuses comes
            // back as a code, and the script goes on.
            if (!runner.run(index, step, error)) {
                err << "trelvex run: " << options.script << ": step " << index << ": " << error << "\n";
                return 2;
            }
            ++index;
        }
    }
    return 0;
}

}  // namespace trelvex
