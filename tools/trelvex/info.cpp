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

constexpr int kWindowSide = 640;

std::string utf8(std::string_view latin1) { return duv::utf8_of_latin1(latin1); }

int fail(std::ostream &err, const std::string &message)
{
    err << "trelvex info: " << message << "\n";
    return 2;
}

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void write_string(Writer &w, std::string_view latin1)
{
    const std::string s = utf8(latin1);
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

void write_end(Writer &w, const std::string &label)
{
    if (label.empty())
        w.Null();
    else
        write_string(w, label);
}

void write_json(std::ostream &out, const std::string &diagram, const DiagramSummary &s,
                const std::vector<duv::IssuedMessage> &problems)
{
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("diagram");
    w.String(diagram.data(), static_cast<rapidjson::SizeType>(diagram.size()));  // a path: already UTF-8
    w.Key("records");
    w.Int(s.records);
    w.Key("nodes");
    w.Int(static_cast<int>(s.nodes.size()));
    w.Key("arrows");
    w.Int(static_cast<int>(s.arrows.size()));
    w.Key("title");
    if (s.title)
        write_string(w, *s.title);
    else
        w.Null();
    w.Key("types");
    w.StartArray();
    for (const auto &[type, count] : s.by_type) {
        w.StartObject();
        w.Key("type");
        w.Int(type);
        w.Key("name");
        write_string(w, type_name(type));
        w.Key("count");
        w.Int(count);
        w.EndObject();
    }
    w.EndArray();
    w.Key("views");
    w.StartArray();
    for (int v : s.views) w.Int(v);
    w.EndArray();
    w.Key("subdiagrams");
    w.StartArray();
    for (const SubdiagramSummary &d : s.subdiagrams) {
        w.StartObject();
        w.Key("node");
        write_string(w, d.node);
        w.Key("view");
        w.Int(d.view);
        w.Key("objects");
        w.Int(d.objects);
        w.Key("entry");
        write_end(w, d.entry);
        w.EndObject();
    }
    w.EndArray();
    w.Key("labels");
    w.StartArray();
    for (const NodeSummary &n : s.nodes) {
        w.StartObject();
        w.Key("label");
        write_string(w, n.label);
        w.Key("type");
        w.Int(n.type);
        w.Key("view");
        w.Int(n.view);
        w.EndObject();
    }
    w.EndArray();
    w.Key("arrow_list");
    w.StartArray();
    for (const ArrowSummary &a : s.arrows) {
        w.StartObject();
        w.Key("label");
        write_string(w, a.label);
        w.Key("view");
        w.Int(a.view);
        w.Key("segments");
        w.Int(a.segments);
        w.Key("from");
        write_end(w, a.from);
        w.Key("to");
        write_end(w, a.to);
        w.Key("joins");
        w.Bool(a.joins);
        w.EndObject();
    }
    w.EndArray();
    w.Key("problems");
    w.StartArray();
    for (const duv::IssuedMessage &m : problems) {
        w.StartObject();
        w.Key("group");
        w.Int(m.group);
        w.Key("number");
        w.Int(m.number);
        w.Key("text");
        write_string(w, m.text);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out << buffer.GetString() << "\n";
}

std::string end_text(const std::string &label) { return label.empty() ? "(free)" : utf8(label); }

void write_text(std::ostream &out, const std::string &diagram, const DiagramSummary &s,
                const std::vector<duv::IssuedMessage> &problems)
{
    out << diagram << ": " << s.nodes.size() << " nodes, " << s.arrows.size() << " arrows, " << s.records
        << " stored records in " << s.views.size() << (s.views.size() == 1 ? " view" : " views") << "\n";
    if (s.title) out << "title: " << utf8(*s.title) << "\n";
    out << "types:\n";
    for (const auto &[type, count] : s.by_type)
        out << "  " << std::setw(3) << type << "  " << std::left << std::setw(22) << type_name(type) << std::right
            << count << "\n";
    if (!s.subdiagrams.empty()) out << "sub-diagrams:\n";
    for (const SubdiagramSummary &d : s.subdiagrams) {
        out << "  " << utf8(d.node) << ": ";
        if (!d.entry.empty())
            out << "kept in " << utf8(d.entry) << "\n";
        else
            out << "view " << d.view << ", " << d.objects << " objects\n";
    }
    out << "nodes:\n";
    for (const NodeSummary &n : s.nodes)
        out << "  " << std::left << std::setw(33) << utf8(n.label) << std::right << type_name(n.type)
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
    const std::vector<duv::IssuedMessage> problems = session.problems();
    const host_list_id list = WidgetSession::diagram_list(*widget);
    if (!list) return fail(err, options.diagram + ": the widget could not write its diagram out");
    const DiagramSummary summary = summarise_diagram(list);
    duv::lists().destroy(list);
    if (options.json)
        write_json(out, options.diagram, summary, problems);
    else
        write_text(out, options.diagram, summary, problems);
    return problems.empty() ? 0 : 1;
}

}  // namespace trelvex
