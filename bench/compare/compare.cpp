// compare.cpp: trelvex side by side with Graphviz and with the bare libraries, on the same
// generated diagrams and the same output size: rendering (PNG, SVG, PDF) against
// `neato -n2`, loading and saving the list form against a bare simdjson parse and
// RapidJSON write of the same JSON, the table form against bare SQLite reads and inserts
// of the same rows. trelvex and the libraries run in this process; neato is a child
// process. Each pair is measured in the same run, repeatedly; one table is printed.
#include "baselines.h"
#include "flow_widget.h"
#include "measure.h"

#include "gfx/pango_fonts.h"
#include "gfx/pdf_device.h"
#include "gfx/png_device.h"
#include "gfx/svg_device.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using compare::Job;
using compare::Outcome;
using compare::Timings;

// main fills this from the command line before the first DiagramRun is made. The runs keep a
// reference to it, so it has to outlive them and stay unchanged while they measure.
struct Settings {
    std::string diagrams;            // where trelvex-gen wrote flow_N.*
    std::string scratch;             // where outputs go
    std::vector<int> sizes;
    int reps = 5;
    int large_reps = 3;              // for 100,000 objects and more
    double graphviz_limit = 300;     // seconds per Graphviz call
    int graphviz_pdf_most = 0;       // skip Graphviz PDF above this many objects (0: never)
    std::string command;             // the trelvex program, timed as users run it ("": not timed)
    std::string only;                // measure only operations whose name holds this (for profiling)
    bool ours_only = false;          // measure trelvex only (for profiling)
};

// One line of the table: trelvex against something else on one diagram.
struct Row {
    // Both Timings may hold no seconds, when a side was skipped, failed or ran out of time. The
    // functions that format the table test for that before they take a median.
    int objects = 0;
    std::string operation;
    Timings ours;
    std::string against;
    Timings theirs;
    std::string note;
};

// The diagram's size as its .dot file states it. The devices, the window and the trelvex command
// are all given these same two numbers.
struct Page {
    int width = 0, height = 0;
};

// Looks for the bounding box in the first five lines only, so a large file is not read through. A
// line with bb="0,0,1200,800" gives width 1200 and height 800; a box that does not start at 0,0 or
// has fractions does not match. A file that cannot be opened yields no lines and ends in the same
// error.
bool page_of(const fs::path &dot, Page &page, std::string &error)
{
    std::ifstream in(dot);
    std::string line;
    static const std::regex bb("bb=\"0,0,([0-9]+),([0-9]+)\"");
    for (int i = 0; i < 5 && std::getline(in, line); ++i) {
        std::smatch m;
        if (!std::regex_search(line, m, bb)) continue;
        page.width = std::stoi(m[1]);
        page.height = std::stoi(m[2]);
        return true;
    }
    error = dot.string() + ": no bounding box (make it with trelvex-gen)";
    return false;
}

// Declared ahead of the table code because DiagramRun::command_note() uses both to build its note.
std::string cell(const Timings &t);
std::string quotient(double ours, double theirs);

// ---- trelvex -------------------------------------------------------------------------

enum class Picture { png, svg, pdf };

// The result serves as the file extension, as neato's -T format and as part of the operation name
// that --only is matched against.
const char *suffix(Picture p) { return p == Picture::png ? "png" : p == Picture::svg ? "svg" : "pdf"; }

// With --phases, where each render's time went (device made, diagram read,
// drawn, file written), one line per render on stderr.
bool g_phases = false;

// A stopwatch for one render. mark() charges the time since the previous mark, or since
// construction, to the phase that has just ended, so it is called after the work it names. The
// destructor prints the line, which means a render that fails early still shows the phases it
// finished.
class Phases {
public:
    void mark(const char *what)
    {
        // The clock is read before the text is formatted, so formatting is not charged to the
        // phase being marked; it falls into the next one.
        const compare::Clock::time_point now = compare::Clock::now();
        if (g_phases) {
            char part[64];
            std::snprintf(part, sizeof part, " %s %.1f ms", what,
                          std::chrono::duration<double>(now - last_).count() * 1000);
            text_ += part;
        }
        last_ = now;
    }
    ~Phases()
    {
        if (g_phases) std::cerr << "   " << text_ << "\n";
    }

private:
    compare::Clock::time_point last_ = compare::Clock::now();
    std::string text_;
};

// What `trelvex render` does with a list-form file, in this process: read and
// parse it, load it into a widget in a window of the page's size, draw
// everything and write the file.
Outcome render(flowgen::FlowWidget &widget, const fs::path &json, const Page &page, Picture picture,
               const std::string &out)
{
    Phases phases;
    std::unique_ptr<duv::Device> device;
    if (picture == Picture::png)
        device = std::make_unique<duv::PngDevice>(out, page.width, page.height);
    else if (picture == Picture::svg)
        device = std::make_unique<duv::SvgDevice>(out, page.width, page.height);
    else
        device = std::make_unique<duv::PdfDevice>(out, page.width, page.height);
    // The device is moved into the widget below, which leaves the unique_ptr empty. This plain
    // pointer is how finish() is reached afterwards, so the widget must still hold the device at
    // that point.
    duv::Device *drawing = device.get();
    phases.mark("device");
    std::string error;
    if (!widget.open(json, error, page.width, page.height, std::move(device))) return Outcome::failed(error);
    phases.mark("read");
    widget.widget()->repaint_all();
    phases.mark("draw");
    int32_t rc = HOST_OK;
    // finish() is called on the concrete device type, so the tests here have to match those that
    // created the device; otherwise the static_cast would name the wrong class.
    if (picture == Picture::png)
        rc = static_cast<duv::PngDevice *>(drawing)->finish();
    else if (picture == Picture::svg)
        rc = static_cast<duv::SvgDevice *>(drawing)->finish();
    else
        rc = static_cast<duv::PdfDevice *>(drawing)->finish();
    phases.mark("write");
    if (rc != HOST_OK) return Outcome::failed(out + ": not written");
    return {};
}

// Turns the widget's bool and error string into an Outcome, the form that the timed jobs return.
Outcome opened(flowgen::FlowWidget &widget, const fs::path &diagram)
{
    std::string error;
    if (!widget.open(diagram, error)) return Outcome::failed(error);
    return {};
}

// Clears an output before a repetition. On the first one there is usually nothing to delete, which
// fs::remove does not count as an error, and the Outcome is a success whatever ec says.
Outcome removed(const fs::path &file)
{
    std::error_code ec;
    fs::remove(file, ec);
    return {};
}

// ---- one diagram -------------------------------------------------------------------------

class DiagramRun {
public:
    // For 1000 objects the inputs are flow_1000.json, .sqlite and .dot in the diagrams folder, the
    // outputs go to flow_1000 under the scratch folder, and the SQLite table is called flow_1000
    // too. From 100,000 objects on, large_reps replaces reps.
    DiagramRun(const Settings &s, flowgen::FlowWidget &widget, int objects)
        : s_(s), widget_(widget), objects_(objects), reps_(objects >= 100000 ? s.large_reps : s.reps)
    {
        const std::string stem = "flow_" + std::to_string(objects);
        json_ = fs::path(s.diagrams) / (stem + ".json");
        sqlite_ = fs::path(s.diagrams) / (stem + ".sqlite");
        dot_ = fs::path(s.diagrams) / (stem + ".dot");
        table_ = stem;
        out_ = fs::path(s.scratch) / stem;
    }

    // Returns false only when the page size cannot be found. A measurement that fails does not
    // stop the run: its problem stays in its row and the next operation goes ahead. Closing the
    // widget at the end leaves it without a diagram for the next size.
    bool run(std::vector<Row> &rows, std::string &error)
    {
        if (!page_of(dot_, page_, error)) return false;
        std::error_code ec;
        // Creates the output folder and its cat subfolder in one call; the list form is saved into
        // cat.
        fs::create_directories(out_ / "cat", ec);
        for (Picture p : {Picture::png, Picture::svg, Picture::pdf})
            if (wanted(std::string("render ") + suffix(p))) rows.push_back(render_row(p));
        if (wanted("load list form")) rows.push_back(load_list_row());
        if (wanted("save list form")) rows.push_back(save_list_row());
        if (wanted("load table form")) rows.push_back(load_table_row());
        if (wanted("save table form")) rows.push_back(save_table_row());
        widget_.close();
        return true;
    }

private:
    // Plain substring search: "save" picks both save rows and "pdf" just the PDF render. An empty
    // text is found in any name, so without --only nothing is left out.
    bool wanted(const std::string &operation) const { return operation.find(s_.only) != std::string::npos; }

    // Ours and the other side's, a repetition of each in turn (ours alone
    // when only trelvex is measured, or with the reason the other is not).
    void measure(Row &r, const Job &ours, const Job &theirs, double limit = 0, std::string skipped = {}) const
    {
        // Measuring trelvex alone takes precedence over a reason passed in by the caller.
        if (s_.ours_only) skipped = "not measured";
        if (!skipped.empty()) {
            r.ours = compare::time_job(ours, reps_);
            r.theirs.skipped = skipped;
            return;
        }
        compare::time_pair(ours, theirs, reps_, r.ours, r.theirs);
        // Set once the timing is done. cell() and ratio() read it to say how long a run that was
        // stopped had at least taken.
        r.theirs.limit = limit;
    }

    // Progress goes to stderr and is flushed at once, so it appears during long measurements and
    // stays out of a table redirected from stdout.
    void say(const std::string &what) const
    {
        std::cerr << "  " << objects_ << " objects: " << what << "\n" << std::flush;
    }

    // Fills in what is known before measuring; the timings and the note are added by the caller.
    Row row(const std::string &operation, const std::string &against) const
    {
        Row r;
        r.objects = objects_;
        r.operation = operation;
        r.against = against;
        return r;
    }

    Row render_row(Picture p)
    {
        const std::string kind = suffix(p);
        Row r = row(std::string("render ") + kind, std::string("neato -n2 -T") + kind);
        const std::string ours = (out_ / ("trelvex." + kind)).string(), theirs = (out_ / ("graphviz." + kind)).string();
        say(r.operation + " and " + r.against);
        // Each render starts as a fresh process would: no text widths remembered.
        const Job render_job{[this] {
                                 widget_.close();
                                 duv::pango_forget_text_widths();
                                 return Outcome{};
                             },
                             [&] { return render(widget_, json_, page_, p, ours); }};
        // The arguments are passed as a list, so paths need no shell quoting. With -n2 neato keeps
        // the positions in the .dot file instead of computing a layout, which leaves mainly the
        // drawing to compare.
        const std::vector<std::string> argv = {"neato", "-n2", "-T" + kind, dot_.string(), "-o", theirs};
        const double limit = s_.graphviz_limit;
        std::string skipped;
        // The bound itself is still measured: with 10000 given, 10,000 objects run and 100,000 are
        // skipped.
        if (p == Picture::pdf && s_.graphviz_pdf_most > 0 && objects_ > s_.graphviz_pdf_most)
            skipped = "skipped above " + std::to_string(s_.graphviz_pdf_most) + " objects (--quick)";
        measure(r, render_job, Job{nullptr, [&] { return compare::run_program(argv, limit); }}, limit, skipped);
        // The widget lets go of the diagram before command_note() starts its own processes.
        widget_.close();
        // The notes time a further program and compare with neato's result, so a run of trelvex
        // alone ends here.
        if (s_.ours_only) return r;
        // Comes after measure() because the note's ratio needs neato's timings, which are in r by
        // then.
        r.note = command_note(p, r);
        if (p == Picture::png && skipped.empty()) r.note += "; " + png_sizes(ours, theirs);
        return r;
    }

    // The same render through the trelvex command, a process of its own as
    // neato is: what a user waits for, start-up and exit included.
    std::string command_note(Picture p, const Row &r)
    {
        if (s_.command.empty()) return "command not timed";
        const std::string out = (out_ / (std::string("command.") + suffix(p))).string();
        const std::vector<std::string> argv = {s_.command,   "render",    json_.string(), "-o",
                                               out,          "--width",   std::to_string(page_.width),
                                               "--height",   std::to_string(page_.height)};
        // Timed in a loop of its own after the in-process pair, not in turn with neato, using the
        // same number of repetitions.
        const Timings t = compare::time_job(Job{nullptr, [&] { return compare::run_program(argv, 0); }}, reps_);
        std::string note = "command " + cell(t);
        // The ratio needs a time from both sides. If neato was skipped or never finished, the note
        // gives the command's time alone.
        if (!t.seconds.empty() && !r.theirs.seconds.empty()) note += " (" + quotient(t.median(), r.theirs.median()) + ")";
        return note;
    }

    // Reads the sizes back from the two finished files, since times are comparable only for
    // pictures of equal size. Equal ones give "both 1200x800"; unequal ones are spelled out in
    // capitals so that they stand out in the table.
    std::string png_sizes(const std::string &ours, const std::string &theirs) const
    {
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        if (!compare::png_size(ours, w1, h1)) return "trelvex PNG missing";
        if (!compare::png_size(theirs, w2, h2)) return "";
        const std::string size = std::to_string(w1) + "x" + std::to_string(h1);
        if (w1 == w2 && h1 == h2) return "both " + size;
        return "SIZES DIFFER: " + size + " and " + std::to_string(w2) + "x" + std::to_string(h2);
    }

    // Closing the old diagram belongs to the job's preparing function and loading to its working
    // one, so a repetition starts from an empty widget. bare lives outside the jobs and therefore
    // keeps its parser from one parse to the next.
    Row load_list_row()
    {
        Row r = row("load list form", "simdjson parse");
        say(r.operation);
        compare::BareJson bare;
        measure(r,
                Job{[this] {
                        widget_.close();
                        return Outcome{};
                    },
                    [this] { return opened(widget_, json_); }},
                Job{nullptr, [&] { return bare.parse(json_.string()); }});
        widget_.close();
        return r;
    }

    Row save_list_row()
    {
        Row r = row("save list form", "RapidJSON write");
        say(r.operation);
        const fs::path entry = out_ / "cat" / "saved.slist";
        compare::BareJson bare;
        if (!s_.ours_only) {
            // The document to be written is parsed here, ahead of the timing, so the RapidJSON
            // side is measured on writing only. If that fails the row is returned with neither
            // side timed.
            if (Outcome o = bare.keep_source(json_.string()); !o.ok) {
                r.theirs.outcome = o;
                return r;
            }
        }
        const std::string target = (out_ / "bare.json").string();
        measure(r,
                Job{[this] { return opened_once(json_); },
                    [&] {
                        std::string error;
                        return widget_.save_entry(entry, error) ? Outcome{} : Outcome::failed(error);
                    }},
                Job{nullptr, [&] { return bare.serialise(target); }});
        return r;
    }

    Row load_table_row()
    {
        Row r = row("load table form", "SQLite read");
        say(r.operation);
        compare::BareSqlite bare;
        // Our side builds a whole widget from the table while the bare side only steps through the
        // rows, so the ratio shows what trelvex adds on top of SQLite.
        measure(r,
                Job{[this] {
                        widget_.close();
                        return Outcome{};
                    },
                    [this] { return opened(widget_, sqlite_); }},
                Job{nullptr, [&] { return bare.read(sqlite_.string(), table_); }});
        widget_.close();
        r.note = "the load re-routes every bent arrow";
        return r;
    }

    Row save_table_row()
    {
        Row r = row("save table form", "SQLite insert");
        say(r.operation);
        const fs::path target = out_ / "saved.sqlite";
        compare::BareSqlite bare;
        if (!s_.ours_only) {
            // The rows come from the generated SQLite file and are held in memory, which keeps
            // reading them out of the insert's time.
            if (Outcome o = bare.keep_rows(sqlite_.string(), table_); !o.ok) {
                r.theirs.outcome = o;
                return r;
            }
        }
        const fs::path bare_target = out_ / "bare.sqlite";
        measure(r,
                Job{[&] {
                        // Both sides delete their file before a repetition. The bare insert
                        // depends on it: its CREATE TABLE would fail on the file left by the
                        // previous one.
                        removed(target);
                        return opened_once(json_);
                    },
                    [&] {
                        std::string error;
                        return widget_.save_table(target, table_, error) ? Outcome{} : Outcome::failed(error);
                    }},
                Job{[&] { return removed(bare_target); }, [&] { return bare.insert(bare_target.string(), table_); }});
        if (!s_.ours_only) r.note = std::to_string(bare.rows()) + " rows";
        return r;
    }

    // The diagram in the widget, read once for all the saves.
    Outcome opened_once(const fs::path &diagram)
    {
        // Both tests are needed. The load and render rows close the widget without touching
        // open_diagram_, so the path alone would not show that the diagram is gone.
        if (widget_.widget() && open_diagram_ == diagram) return {};
        open_diagram_ = diagram;
        return opened(widget_, diagram);
    }

    const Settings &s_;
    flowgen::FlowWidget &widget_;
    int objects_, reps_;
    fs::path json_, sqlite_, dot_, out_, open_diagram_;
    std::string table_;
    Page page_;
};

// ---- the table --------------------------------------------------------------------------

std::string duration(double seconds)
{
    // Keeps about three significant digits by changing unit and decimals: 12.34 gives "12.3 s",
    // 2.5 gives "2.50 s", 0.25 gives "250 ms", 0.0123 gives "12.3 ms" and 0.0012 gives "1.20 ms".
    // The branch is picked before rounding, so 0.9996 prints as "1000 ms".
    char buffer[32];
    if (seconds >= 10)
        std::snprintf(buffer, sizeof buffer, "%.1f s", seconds);
    else if (seconds >= 1)
        std::snprintf(buffer, sizeof buffer, "%.2f s", seconds);
    else if (seconds >= 0.1)
        std::snprintf(buffer, sizeof buffer, "%.0f ms", seconds * 1000);
    else if (seconds >= 0.01)
        std::snprintf(buffer, sizeof buffer, "%.1f ms", seconds * 1000);
    else
        std::snprintf(buffer, sizeof buffer, "%.2f ms", seconds * 1000);
    return buffer;
}

std::string cell(const Timings &t)
{
    // The cases without any time come first, because the text below needs a median. With a limit
    // of 300 a side that never finished reads "> 300.0 s (time limit)".
    if (!t.skipped.empty()) return t.skipped;
    if (t.outcome.timed_out && t.seconds.empty()) return "> " + duration(t.limit) + " (time limit)";
    if (!t.outcome.ok && t.seconds.empty()) return "FAILED: " + t.outcome.problem;
    std::string text = duration(t.median()) + " [" + duration(t.min()) + " .. " + duration(t.max()) + "]";
    // Some repetitions finished before one hit the limit, so the times stand and the timeout is
    // added behind them.
    if (t.outcome.timed_out) text += ", then > " + duration(t.limit);
    return text;
}

// Below 1 means the first argument was faster: 0.5 s against 2 s gives "0.25".
std::string quotient(double ours, double theirs)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", ours / theirs);
    return buffer;
}

// A side stopped at its limit took at least that long, so dividing by the limit gives an upper
// bound: 3 s against a limit of 300 s prints "< 0.010". The third decimal keeps such small bounds
// readable.
std::string ratio(const Row &r)
{
    if (r.ours.seconds.empty()) return "-";
    if (r.theirs.outcome.timed_out && r.theirs.seconds.empty()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "< %.3f", r.ours.median() / r.theirs.limit);
        return buffer;
    }
    if (r.theirs.seconds.empty()) return "-";
    return quotient(r.ours.median(), r.theirs.median());
}

// Median seconds spread over the objects, in microseconds: 0.05 s for 1000 objects gives "50.0".
// Similar figures across sizes mean that the time grows in step with the diagram.
std::string per_object(const Row &r)
{
    if (r.ours.seconds.empty()) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", r.ours.median() / r.objects * 1e6);
    return buffer;
}

// Prints the rows as a Markdown table, padded so that it also lines up as plain text. The cells of
// a line must match heads in number and order, because widths and padding go by index.
void print_table(const std::vector<Row> &rows, std::ostream &out)
{
    const std::vector<std::string> heads = {"objects", "operation", "trelvex: median [min .. max]", "us/object",
                                            "against", "median [min .. max]", "trelvex/other", "note"};
    std::vector<std::vector<std::string>> lines;
    for (const Row &r : rows)
        lines.push_back({std::to_string(r.objects), r.operation, cell(r.ours), per_object(r), r.against, cell(r.theirs),
                         ratio(r), r.note});
    // All the cells are built before anything is printed, since a column is as wide as its longest
    // cell.
    std::vector<size_t> width(heads.size());
    for (size_t c = 0; c < heads.size(); ++c) {
        width[c] = heads[c].size();
        for (const auto &l : lines) width[c] = std::max(width[c], l[c].size());
    }
    auto print = [&](const std::vector<std::string> &l) {
        std::string text;
        for (size_t c = 0; c < l.size(); ++c) {
            text += "| " + l[c] + std::string(width[c] - l[c].size(), ' ') + " ";
        }
        out << text << "|\n";
    };
    print(heads);
    std::string rule;
    // The two extra dashes stand for the space on either side of a cell, which keeps the rule as
    // long as the other lines.
    for (size_t w : width) rule += "|" + std::string(w + 2, '-');
    out << rule << "|\n";
    for (const auto &l : lines) print(l);
}

// What a Graphviz run costs before any drawing: neato on an empty graph.
std::string neato_startup(const Settings &s)
{
    std::error_code ec;
    fs::create_directories(s.scratch, ec);
    const std::string dot = (fs::path(s.scratch) / "empty.dot").string();
    const std::string png = (fs::path(s.scratch) / "empty.png").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // neato opens it.
    std::ofstream(dot) << "digraph empty {}\n";
    const Timings t = compare::time_job(
        Job{nullptr, [&] { return compare::run_program({"neato", "-n2", "-Tpng", dot, "-o", png}, 60); }}, 5);
    // A missing or failing neato does not stop the benchmark; the closing text then says "not
    // measured".
    if (t.seconds.empty()) return "not measured";
    return duration(t.median());
}

}  // namespace

int main(int argc, char **argv)
{
    CLI::App app{"bench-compare: trelvex against Graphviz and the bare libraries on generated diagrams"};
    Settings s;
    s.sizes = {1000, 10000, 100000};
    app.add_option("DIAGRAMS", s.diagrams, "The folder trelvex-gen wrote flow_N.json, .sqlite and .dot into")
        ->required();
    app.add_option("--scratch", s.scratch, "Where the outputs go (default: DIAGRAMS/../compare)");
    app.add_option("--sizes", s.sizes, "Diagram sizes (objects)")->delimiter(',');
    app.add_option("--reps", s.reps, "Repetitions of each measurement");
    app.add_option("--large-reps", s.large_reps, "Repetitions for diagrams of 100,000 objects or more");
    app.add_option("--graphviz-limit", s.graphviz_limit, "Seconds before a Graphviz run is stopped");
    app.add_option("--graphviz-pdf-most", s.graphviz_pdf_most,
                   "Skip Graphviz PDF above this many objects (0: never; its time grows faster than the objects)");
    app.add_option("--command", s.command,
                   "The trelvex program, to time each render also as a command (default: the one beside this "
                   "program; \"\" for none)");
    app.add_option("--only", s.only, "Measure only the operations whose name holds this text");
    app.add_flag("--ours-only", s.ours_only, "Measure trelvex only (for profiling)");
    app.add_flag("--phases", g_phases, "Print where each trelvex render's time went (for profiling)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // app.exit() prints the help or the error. Asking for help ends with 0 and bad arguments
        // with 2, which leaves 1 for failures after parsing.
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }
    // Normalising removes the step up and down again: bench/flow becomes bench/compare.
    if (s.scratch.empty()) s.scratch = (fs::path(s.diagrams) / ".." / "compare").lexically_normal().string();
    // Counting the option, instead of testing for an empty command, lets an explicit "" switch the
    // command timing off. Otherwise the program is looked for beside this one through the /proc
    // link to the running executable; if the link cannot be read or no such file exists, the
    // command is not timed.
    if (app.count("--command") == 0) {
        std::error_code ec;
        const fs::path beside = fs::read_symlink("/proc/self/exe", ec).parent_path() / "trelvex";
        s.command = !ec && fs::exists(beside, ec) ? beside.string() : "";
    }

    // The allocator settings the trelvex command runs with. Without them a
    // large load or render handed its memory back to the system at the end
    // of each repetition and faulted it in again in the next, while the
    // bare libraries' parsers and buffers keep theirs from one to the next.
    trelvex::keep_freed_memory();
    // One widget is started once and shared by all the sizes, so its start-up is not part of the
    // measurements.
    flowgen::FlowWidget widget;
    std::string error;
    if (!widget.start(error)) {
        std::cerr << "bench-compare: " << error << "\n";
        return 1;
    }
    const std::string startup = neato_startup(s);
    // Rows from all the sizes are collected first because the column widths depend on every one of
    // them.
    std::vector<Row> rows;
    for (int objects : s.sizes) {
        DiagramRun run(s, widget, objects);
        // Without a page size the program ends here with 1, before a table is printed.
        if (!run.run(rows, error)) {
            std::cerr << "bench-compare: " << error << "\n";
            return 1;
        }
    }
    std::cout << "\n";
    print_table(rows, std::cout);
    std::cout << "\ntrelvex/other: below 1 trelvex is faster. trelvex runs in this process (file read, "
                 "parse, widget, drawing, file written; with the command's allocator settings, memory "
                 "freed is kept for the next repetition as the bare libraries keep theirs); neato is a "
                 "child process (its start-up included: "
              << startup << " for an empty graph to PNG). A render's note times the same picture made by the "
                 "trelvex render command, a process of its own as neato is, with its ratio to neato.\n";
    return 0;
}
