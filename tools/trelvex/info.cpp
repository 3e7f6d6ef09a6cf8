// info.cpp: `trelvex info`: what a diagram holds and what the widget found wrong while reading it.
#include "commands.h"
#include "diagram_summary.h"
#include "widget_session.h"

#include "gfx/recorder.h"
#include "lists/latin1.h"
#include "lists/list_store.h"
#include "messages/message_center.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <iomanip>

namespace trelvex {

namespace {

// Opens a diagram in a widget on a recording device, has the widget give the diagram back as a
// list, and prints that list's summary with the problems met while opening. run_info drives these
// steps, and write_text and write_json show the same data in two forms. Host texts are Latin-1 and
// are converted on the way out, while the diagram's path is written as given.
constexpr int kWindowSide = 640;

std::string utf8(std::string_view latin1) { return duv::utf8_of_latin1(latin1); }

// Returns the exit code 2 so that a caller can report and leave in one statement; 1 is kept for a
// diagram that was read but had problems.
int fail(std::ostream &err, const std::string &message)
{
    err << "trelvex info: " << message << "\n";
    return 2;
}

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// One JSON document written member by member: host texts (Latin-1) go out as
// UTF-8, an empty label as null.
class JsonOut {
public:
    JsonOut() : w_(buffer_) { w_.SetIndent(' ', 2); }

    void field(const char *key, int value)
    {
        w_.Key(key);
        w_.Int(value);
    }
    // A bare char pointer given as the value would land in this overload, since pointer to bool
    // ranks above the conversion to string_view. Pass texts as std::string_view.
    void field(const char *key, bool value)
    {
        w_.Key(key);
        w_.Bool(value);
    }
    void field(const char *key, std::string_view latin1)
    {
        w_.Key(key);
        const std::string s = utf8(latin1);
        // The length goes along with the bytes, so a NUL inside a text does not cut it short.
        w_.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    }
    // A text already in UTF-8 (a path given on the command line).
    void utf8_field(const char *key, const std::string &text)
    {
        w_.Key(key);
        w_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
    void null(const char *key)
    {
        w_.Key(key);
        w_.Null();
    }
    void label_or_null(const char *key, const std::string &label)
    {
        if (label.empty()) return null(key);
        field(key, std::string_view(label));
    }
    // An array of objects, one per element, each written by `each`.
    template <class Items, class Each>
    void objects(const char *key, const Items &items, Each each)
    {
        w_.Key(key);
        w_.StartArray();
        for (const auto &item : items) {
            // The braces are written here, so `each` adds only whole members, a key with its
            // value. An empty collection gives an empty array.
            w_.StartObject();
            each(item);
            w_.EndObject();
        }
        w_.EndArray();
    }
    void numbers(const char *key, const std::vector<int> &values)
    {
        w_.Key(key);
        w_.StartArray();
        for (int v : values) w_.Int(v);
        w_.EndArray();
    }
    void begin() { w_.StartObject(); }
    std::string end()
    {
        // Closes the object that begin opened. Call it once, after the last member, since the text
        // is not complete JSON before that.
        w_.EndObject();
        return buffer_.GetString();
    }

private:
    // Must stay declared before w_: members are built in this order and the writer is constructed
    // on the buffer.
    rapidjson::StringBuffer buffer_;
    Writer w_;
};

void write_json(std::ostream &out, const std::string &diagram, const DiagramSummary &s,
                const std::vector<duv::IssuedMessage> &problems)
{
    JsonOut j;
    j.begin();
    j.utf8_field("diagram", diagram);
    // Records count every stored segment while arrows count chains: four nodes and one arrow of
    // three segments give records 7, nodes 4, arrows 1.
    j.field("records", s.records);
    j.field("nodes", static_cast<int>(s.nodes.size()));
    j.field("arrows", static_cast<int>(s.arrows.size()));
    if (s.title)
        j.field("title", std::string_view(*s.title));
    else
        j.null("title");
    j.objects("types", s.by_type, [&](const auto &entry) {
        j.field("type", entry.first);
        // The string type_name returns is a temporary that lives until this call ends, long enough
        // for the view on it.
        j.field("name", std::string_view(type_name(entry.first)));
        j.field("count", entry.second);
    });
    j.numbers("views", s.views);
    j.objects("subdiagrams", s.subdiagrams, [&](const SubdiagramSummary &d) {
        j.field("node", std::string_view(d.node));
        j.field("view", d.view);
        j.field("objects", d.objects);
        j.label_or_null("entry", d.entry);
    });
    j.objects("labels", s.nodes, [&](const NodeSummary &n) {
        j.field("label", std::string_view(n.label));
        j.field("type", n.type);
        j.field("view", n.view);
    });
    j.objects("arrow_list", s.arrows, [&](const ArrowSummary &a) {
        j.field("label", std::string_view(a.label));
        j.field("view", a.view);
        j.field("segments", a.segments);
        // Null stands for a free end, but also for an id that names no record or a node with an
        // empty label; the summary does not tell these apart.
        j.label_or_null("from", a.from);
        j.label_or_null("to", a.to);
        j.field("joins", a.joins);
    });
    j.objects("problems", problems, [&](const duv::IssuedMessage &m) {
        j.field("group", m.group);
        j.field("number", m.number);
        j.field("text", std::string_view(m.text));
    });
    out << j.end() << "\n";
}

std::string end_text(const std::string &label) { return label.empty() ? "(free)" : utf8(label); }

// A Latin-1 label in UTF-8, padded to `width` characters: a column is as
// wide in characters whatever bytes its labels take.
std::string padded(const std::string &latin1, size_t width)
{
    // The width is counted on the Latin-1 form, where one byte is one character: "Prüf" has 4
    // bytes there and 5 in UTF-8, so a width of 10 adds 6 blanks. A label longer than the width is
    // kept whole, and the test stops the unsigned subtraction from wrapping.
    return utf8(latin1) + std::string(latin1.size() < width ? width - latin1.size() : 0, ' ');
}

void write_text(std::ostream &out, const std::string &diagram, const DiagramSummary &s,
                const std::vector<duv::IssuedMessage> &problems)
{
    out << diagram << ": " << s.nodes.size() << " nodes, " << s.arrows.size() << " arrows, " << s.records
        << " stored records in " << s.views.size() << (s.views.size() == 1 ? " view" : " views") << "\n";
    if (s.title) out << "title: " << utf8(*s.title) << "\n";
    out << "types:\n";
    // setw holds for one output only, but left stays set on the stream, so right is put back for
    // the next row's number.
    for (const auto &[type, count] : s.by_type)
        out << "  " << std::setw(3) << type << "  " << std::left << std::setw(22) << type_name(type) << std::right
            << count << "\n";
    if (!s.subdiagrams.empty()) out << "sub-diagrams:\n";
    for (const SubdiagramSummary &d : s.subdiagrams) {
        out << "  " << utf8(d.node) << ": ";
        // An entry takes precedence: the view number and object count are printed only for a
        // sub-diagram without one.
        if (!d.entry.empty())
            out << "kept in " << utf8(d.entry) << "\n";
        else
            out << "view " << d.view << ", " << d.objects << " objects\n";
    }
    out << "nodes:\n";
    for (const NodeSummary &n : s.nodes)
        out << "  " << padded(n.label, 33) << type_name(n.type)
            << (n.view != 1 ? " (view " + std::to_string(n.view) + ")" : "") << "\n";
    if (!s.arrows.empty()) out << "arrows:\n";
    for (const ArrowSummary &a : s.arrows)
        out << "  " << (a.label.empty() ? "" : utf8(a.label) + ": ") << end_text(a.from) << " -> "
            << (a.joins ? "arrow " : "") << end_text(a.to) << " (" << a.segments
            << (a.segments == 1 ? " segment" : " segments") << ")\n";
    if (!problems.empty()) out << "problems:\n";
    for (const duv::IssuedMessage &m : problems) out << "  " << utf8(m.text) << "\n";
}

}  // namespace

int run_info(const InfoOptions &options, std::ostream &out, std::ostream &err)
{
    WidgetSession session;
    std::string error;
    if (!session.start(error)) return fail(err, error);
    DiagramSource source;
    if (!session.source_of(options.diagram, source, error)) return fail(err, error);
    duv::WidgetHost *widget = session.open(source, kWindowSide, kWindowSide,
                                           std::make_unique<duv::RecorderDevice>(kWindowSide, kWindowSide), error);
    if (!widget) return fail(err, options.diagram + ": " + error);
    // Copied before the widget is asked for its list, so the report and the exit code rest on what
    // opening the diagram raised.
    const std::vector<duv::IssuedMessage> problems = session.problems();
    const host_list_id list = WidgetSession::diagram_list(*widget);
    if (!list) return fail(err, options.diagram + ": the widget could not write its diagram out");
    const DiagramSummary summary = summarise_diagram(list);
    // The summary holds its own strings and numbers, so the list can go before anything is
    // printed.
    duv::lists().destroy(list);
    if (options.json)
        write_json(out, options.diagram, summary, problems);
    else
        write_text(out, options.diagram, summary, problems);
    session.end_with_process();  // nothing was changed: nothing is left to close
    // The report is printed in full either way; the code 1 lets a script notice problems without
    // reading it.
    return problems.empty() ? 0 : 1;
}

}  // namespace trelvex
