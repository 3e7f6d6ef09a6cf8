// test_convert_info.cpp: `trelvex convert` between the stored forms and `trelvex info`, run as a user runs them.
#include "support/cli_runner.h"

#include <simdjson.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The tests below rest on this fixture's exact contents: 12 records, being 7 nodes and 5 arrow
// segments, with the segments forming 3 arrows. A change to the fixture changes those numbers.
std::string nested() { return source_file("tests/fixtures/diagrams/nested.json"); }
std::string water_plant() { return source_file("examples/water_plant.json"); }

// Counts newline characters, so a result of 1 means a single message that is also ended properly;
// text without a final newline counts 0.
size_t lines_in(const std::string &s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

using ConvertCommand = CliTest;

// List form -> table form -> list form, and into a catalog entry: the widget
// writes the same bytes each time, so nothing (order, attributes, the
// sub-diagrams two levels deep) was lost on the way.
TEST_F(ConvertCommand, RoundTripsThroughEveryFormUnchanged)
{
    for (const std::string &diagram : {nested(), water_plant()}) {
        SCOPED_TRACE(diagram);
        // The folders have to exist beforehand, because convert refuses an output path whose
        // folder is missing.
        fs::create_directories(folder / "lib" / "flows");
        // The source may be spaced or ordered differently from what the widget writes, so this
        // first conversion makes the reference, and the later files are compared with it rather
        // than with the source.
        ASSERT_EQ(trelvex("convert " + diagram + " " + path("first.json")).status, 0);
        const CliOutcome to_table = trelvex("convert " + path("first.json") + " " + path("plant.sqlite"));
        ASSERT_EQ(to_table.status, 0) << to_table.err;
        EXPECT_NE(to_table.out.find("records"), std::string::npos);
        ASSERT_EQ(trelvex("convert " + path("plant.sqlite") + " " + path("lib/flows/plant.slist")).status, 0);
        ASSERT_EQ(trelvex("convert " + path("lib/flows/plant.slist") + " " + path("again.json")).status, 0);
        const std::string first = read(folder / "first.json");
        // Empty outputs would also equal each other, so the reference must have content.
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(read(folder / "again.json"), first);
        EXPECT_EQ(read(folder / "lib/flows/plant.slist"), first);
        // Only the catalog folder is cleared. first.json, plant.sqlite and again.json remain, so
        // the second diagram is also converted onto files that already exist.
        fs::remove_all(folder / "lib");
    }
}

TEST_F(ConvertCommand, WritesANamedTableBesideOthersInOneFile)
{
    ASSERT_EQ(trelvex("convert " + nested() + " '" + path("plants.sqlite#UPPER") + "'").status, 0);
    ASSERT_EQ(trelvex("convert " + water_plant() + " '" + path("plants.sqlite#WATER") + "'").status, 0);
    // Both tables are read only after both writes, so the second write is shown to have kept the
    // first table.
    const CliOutcome upper = trelvex("info --json '" + path("plants.sqlite#UPPER") + "'");
    const CliOutcome water = trelvex("info --json '" + path("plants.sqlite#WATER") + "'");
    ASSERT_EQ(upper.status, 0) << upper.err;
    ASSERT_EQ(water.status, 0) << water.err;
    simdjson::dom::parser parser;
    // The count is taken out before the next parse, since a simdjson parser reuses its memory and
    // invalidates the document it returned earlier.
    EXPECT_EQ(int64_t(parser.parse(upper.out)["records"]), 12);
    EXPECT_EQ(int64_t(parser.parse(water.out)["records"]), 29);
}

// Refusals: a one-line message, exit 2, and nothing written or changed.
TEST_F(ConvertCommand, RefusesBadInputWithoutTouchingFiles)
{
    {
        // Each stream is a temporary, so its file is flushed and closed at the end of the
        // statement, before any command reads it.
        std::ofstream(folder / "notdb.sqlite") << "plain text, not SQLite";
        std::ofstream(folder / "broken.json") << "{\"1\": {\"_TYPE_\": 2,";
        std::ofstream(folder / "empty.json") << "{}";
        fs::create_directories(folder / "lib" / "flows");
        // This folder exists so that the lib/Flows case is refused for its letter case and not as
        // a missing folder.
        fs::create_directories(folder / "lib" / "Flows");
        std::ofstream(folder / "lib/flows/plant.slist") << "{}";
    }
    // says is a fragment the message must contain; untouched names a file in the test folder whose
    // bytes must survive, or is empty when the case has no such file.
    struct Case {
        std::string arguments, says, untouched;
    };
    const Case cases[] = {
        {path("absent.json") + " " + path("out.json"), "no such diagram file", ""},
        {nested() + " " + path("out.txt"), "unknown output form", ""},
        {nested() + " " + path("missing/out.json"), "no such folder", ""},
        {nested() + " " + path("missing/flows/out.slist"), "no such folder", ""},
        {nested() + " " + path("notdb.sqlite"), "not a SQLite database", "notdb.sqlite"},
        {path("broken.json") + " " + path("out.json"), "broken.json", "broken.json"},
        {path("empty.json") + " " + path("out.json"), "holds no objects", "empty.json"},
        {nested() + " '" + path("out.sqlite#bad name") + "'", "not a valid data set name", ""},
        // The host would write plant.slist: another spelling must not replace it.
        {nested() + " " + path("lib/flows/Plant.slist"), "lower case", "lib/flows/plant.slist"},
        {nested() + " " + path("lib/flows/plant.SLIST"), "lower case", "lib/flows/plant.slist"},
        {nested() + " " + path("lib/Flows/plant.slist"), "lower case", "lib/flows/plant.slist"},
        {path("lib") + " " + path("out.json"), "a folder, not a diagram file", ""},
    };
    // The cases share one folder, so an output left by one of them would fail the checks of those
    // after it as well.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string before = c.untouched.empty() ? "" : read(folder / c.untouched);
        const CliOutcome o = trelvex("convert " + c.arguments);
        // Exit 2 means refused, as opposed to 1, which is given when the work was done but the
        // diagram had problems.
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(folder / "out.json"));
        EXPECT_FALSE(fs::exists(folder / "out.sqlite"));
        if (!c.untouched.empty()) {
            EXPECT_EQ(read(folder / c.untouched), before);
        }
        EXPECT_EQ(lines_in(o.err), 1u) << o.err;
    }
    size_t left = 0;
    // Adds 1 for each name directly in the folder that begins with a dot, the form a leftover
    // temporary file is expected to have. Subfolders are not searched.
    for (const auto &entry : fs::directory_iterator(folder)) left += entry.path().filename().string()[0] == '.';
    EXPECT_EQ(left, 0u) << "no temporary file stays behind";
}

TEST_F(ConvertCommand, SaysWhatItDoesForLargeDiagrams)
{
    // About 2.5 MB of list form: enough for the progress lines.
    {
        // The block closes the stream, so the size check and the command both see the complete
        // file.
        std::ofstream out(folder / "large.json");
        out << "{\n";
        const int nodes = 10000;
        for (int i = 1; i <= nodes; ++i) {
            // Nodes of 80 by 40 stand on a grid with steps of 120 and 80, so none overlap: node 1
            // is at (180, 40), node 100 starts the next row at (60, 120), and node 10000 is at
            // (60, 8040).
            const int x = 60 + (i % 100) * 120, y = 40 + (i / 100) * 80;
            out << "\"" << i << "\": {\"_ID_\": " << i << ", \"_TYPE_\": 2, \"_LABEL_\": \"N" << i
                << "\", \"_NTEXT_\": 1, \"_TEXT1_\": \"Node number " << i << " of the large plant\", \"_X1_\": " << x
                << ", \"_Y1_\": " << y << ", \"_X2_\": " << x + 80 << ", \"_Y2_\": " << y + 40
                << ", \"_LCOLOR_\": \"BLACK\", \"_ICOLOR_\": \"CXDDEEFF\"}" << (i < nodes ? ",\n" : "\n");
        }
        out << "}\n";
    }
    // The limit is 2,097,152 bytes. If the records were ever shortened below it, this would fail
    // first, rather than leave the missing progress lines to be puzzled over.
    ASSERT_GT(fs::file_size(folder / "large.json"), 2u << 20);
    const CliOutcome o = trelvex("convert " + path("large.json") + " " + path("large.sqlite"));
    ASSERT_EQ(o.status, 0) << o.err;
    // Progress is looked for on the error stream, which keeps it apart from the result text on
    // standard output.
    EXPECT_NE(o.err.find("trelvex convert: reading"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("read 10000 records; writing"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("trelvex convert: done"), std::string::npos) << o.err;
    // A small one stays quiet.
    EXPECT_EQ(trelvex("convert " + nested() + " " + path("small.sqlite")).err, "");
}

using InfoCommand = CliTest;

TEST_F(InfoCommand, JsonDescribesViewsSubdiagramsAndArrows)
{
    const CliOutcome o = trelvex("info --json " + nested());
    ASSERT_EQ(o.status, 0) << o.err;
    simdjson::dom::parser parser;
    // The element points into the parser's memory, so the parser has to outlive it and must not
    // parse again while it is in use.
    simdjson::dom::element info = parser.parse(o.out);
    EXPECT_EQ(int64_t(info["records"]), 12);
    EXPECT_EQ(int64_t(info["nodes"]), 7);
    EXPECT_EQ(int64_t(info["arrows"]), 3);
    EXPECT_EQ(std::string_view(info["title"]), "Nested plant");
    // Minified text makes these comparisons independent of how the command spaces its JSON, though
    // the order of keys and entries still counts.
    EXPECT_EQ(simdjson::minify(info["views"]), "[1,2,3]");
    EXPECT_EQ(simdjson::minify(info["subdiagrams"]),
              R"([{"node":"COLUMN","view":2,"objects":3,"entry":null},{"node":"TRAY","view":3,"objects":1,"entry":null}])");
    // Each arrow becomes one string such as COLUMN>TANK/3, tail, head and segment count, so a
    // single comparison covers all three and the order of the arrows.
    std::vector<std::string> arrows;
    for (simdjson::dom::element a : info["arrow_list"].get_array())
        arrows.push_back(std::string(std::string_view(a["from"])) + ">" + std::string(std::string_view(a["to"])) + "/" +
                         std::to_string(int64_t(a["segments"])));
    EXPECT_EQ(arrows, (std::vector<std::string>{"REBOIL>TRAY/1", "FEED>COLUMN/1", "COLUMN>TANK/3"}));
    // Type 1 is the arrow segment. Its entry is searched for, not taken by position, and a missing
    // entry leaves 0. The expected 5 agrees with the arrows above: 1 + 1 + 3.
    int64_t segments = 0;
    for (simdjson::dom::element t : info["types"].get_array())
        if (int64_t(t["type"]) == 1) segments = int64_t(t["count"]);
    EXPECT_EQ(segments, 5);
    EXPECT_EQ(info["problems"].get_array().size(), 0u);
}

TEST_F(InfoCommand, ProblemsFoundWhileReadingAreListedAndGiveExitOne)
{
    // Record 1 has a type that is not accepted and record 2 is sound, so the test shows that
    // reading passes over the first and still keeps the second as the one node.
    std::ofstream(folder / "flawed.json") << R"({"1": {"_ID_": 1, "_TYPE_": 99, "_LABEL_": "ODD"},
        "2": {"_ID_": 2, "_TYPE_": 2, "_LABEL_": "FINE", "_X1_": 10, "_Y1_": 10, "_X2_": 90, "_Y2_": 50}})";
    const CliOutcome json = trelvex("info --json " + path("flawed.json"));
    EXPECT_EQ(json.status, 1);
    simdjson::dom::parser parser;
    simdjson::dom::element info = parser.parse(json.out);
    EXPECT_EQ(int64_t(info["nodes"]), 1);
    simdjson::dom::array problems = info["problems"].get_array();
    // Fatal, because the checks below take element 0.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(int64_t(problems.at(0)["group"]), 555);
    EXPECT_EQ(int64_t(problems.at(0)["number"]), 312);
    EXPECT_NE(std::string_view(problems.at(0)["text"]).find("_TYPE_"), std::string_view::npos);

    // The plain text form must give the same exit code, and show both the problem and the node
    // that was read.
    const CliOutcome text = trelvex("info " + path("flawed.json"));
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("problems:"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("FINE"), std::string::npos) << text.out;

    // Render and convert still do their work, and say so by the exit code.
    EXPECT_EQ(trelvex("render " + path("flawed.json") + " -o " + path("flawed.png")).status, 1);
    // The output exists in spite of the exit code 1, so a caller cannot take every nonzero code to
    // mean that nothing was written.
    EXPECT_TRUE(fs::exists(folder / "flawed.png"));
    EXPECT_EQ(trelvex("convert " + path("flawed.json") + " " + path("flawed.sqlite")).status, 1);
    EXPECT_TRUE(fs::exists(folder / "flawed.sqlite"));

    // A file that is absent is a refusal, exit 2 with one line, and not a problem found in a
    // diagram.
    const CliOutcome missing = trelvex("info " + path("absent.sqlite"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(lines_in(missing.err), 1u) << missing.err;
}

// A data set file is read from its only table whatever the file is called;
// a file that cannot be read (or holds nothing) is refused with the reason,
// exit 2, and nothing drawn.
TEST_F(InfoCommand, ReadsTheOnlyTableOfADataSetFileAndRefusesWhatCannotBeRead)
{
    ASSERT_EQ(trelvex("convert " + nested() + " " + path("plant.sqlite")).status, 0);
    // Only the file's name changes; the table inside keeps the one it was written with, so the
    // read cannot depend on the two matching.
    fs::copy_file(folder / "plant.sqlite", folder / "renamed.sqlite");
    const CliOutcome renamed = trelvex("info --json " + path("renamed.sqlite"));
    ASSERT_EQ(renamed.status, 0) << renamed.err;
    simdjson::dom::parser parser;
    EXPECT_EQ(int64_t(parser.parse(renamed.out)["records"]), 12);

    // Long enough to hold a full SQLite header, so it is refused for its content and not for being
    // too short.
    std::ofstream(folder / "junk.sqlite") << std::string(4096, 'x');
    // The table list (the first page) reads, the table itself does not.
    std::string damaged = read(folder / "plant.sqlite");
    // A shorter file would put the start of the fill below past its end, and one of exactly 4096
    // bytes would leave nothing to damage.
    ASSERT_GT(damaged.size(), 4096u);
    std::fill(damaged.begin() + 4096, damaged.end(), '\xFF');
    std::ofstream(folder / "damaged.sqlite", std::ios::binary) << damaged;
    std::ofstream(folder / "empty.json") << "{}";
    std::ofstream(folder / "no_objects.json") << R"({"1": 5, "2": "x"})";  // items, none of them an object
    const struct {
        std::string file, says;
    } cases[] = {{"junk.sqlite", "not a SQLite database"},
                 {"damaged.sqlite", "the database is damaged"},
                 {"empty.json", "holds no objects"},
                 {"no_objects.json", "holds no objects"}};
    // Each bad file goes through both info and render, 8 runs in all, and both commands must give
    // the same reason.
    for (const auto &c : cases)
        for (const std::string &arguments : {"info " + path(c.file), "render " + path(c.file) + " -o " + path("out.png")}) {
            const CliOutcome o = trelvex(arguments);
            EXPECT_EQ(o.status, 2) << arguments;
            EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
            EXPECT_EQ(lines_in(o.err), 1u) << o.err;
        }
    // All the render runs share this output name, so one check after the loop covers the four of
    // them.
    EXPECT_FALSE(fs::exists(folder / "out.png"));
}

// The node list's columns line up in characters, whatever bytes a label's
// characters take.
TEST_F(InfoCommand, NodeColumnsLineUpForLabelsBeyondAscii)
{
    std::ofstream(folder / "labels.json") << R"({"1": {"_ID_": 1, "_TYPE_": 2, "_LABEL_": "CAF\u00c9", "_X1_": 10, "_Y1_": 10, "_X2_": 90, "_Y2_": 50},
        "2": {"_ID_": 2, "_TYPE_": 2, "_LABEL_": "TANK", "_X1_": 110, "_Y1_": 10, "_X2_": 190, "_Y2_": 50}})";
    const CliOutcome o = trelvex("info " + path("labels.json"));
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<size_t> columns;  // in characters: UTF-8 continuation bytes not counted
    std::istringstream lines(o.out);
    for (std::string line; std::getline(lines, line);) {
        // Skips the lines that name neither node, leaving one line for each.
        if (line.find("CAF") == std::string::npos && line.find("TANK") == std::string::npos) continue;
        // Finds where the column after the label starts: the first blank from position 2 on ends
        // the label, and the next non-blank begins the column. In "  TANK  box" the blank is at 6
        // and the column at 8. This needs labels without blanks.
        const size_t shape = line.find_first_not_of(' ', line.find_first_of(' ', 2));
        // Turns that byte offset into characters by leaving out bytes of the form 10xxxxxx, which
        // only continue a character.
        columns.push_back(static_cast<size_t>(std::count_if(line.begin(), line.begin() + static_cast<long>(shape),
                                                            [](char c) { return (c & 0xC0) != 0x80; })));
    }
    // Fatal, because both entries are indexed next; it also fails if a label turns up on a further
    // line.
    ASSERT_EQ(columns.size(), 2u) << o.out;
    EXPECT_EQ(columns[0], columns[1]) << o.out;
}

// A mistyped command or an option before the command is named as such.
TEST_F(InfoCommand, AnUnknownCommandOrOptionIsNamed)
{
    // The first word is taken as the command, so info standing later in the line does not rescue
    // an option placed before it.
    const struct {
        const char *arguments, *says;
    } cases[] = {{"inf x.json", "no command 'inf'"}, {"--json info x.json", "unknown option '--json'"}};
    for (const auto &c : cases) {
        const CliOutcome o = trelvex(c.arguments);
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_EQ(lines_in(o.err), 1u) << o.err;
    }
}

TEST(TrelvexHelp, EveryCommandExplainsItself)
{
    // The empty entry asks the program itself for help; the others carry a leading blank because
    // they are appended directly to its path.
    for (const char *command : {"", " about", " render", " run", " info", " convert"}) {
        SCOPED_TRACE(command);
        const std::string line = std::string(TRELVEX_CLI_PATH) + command + " --help >/dev/null 2>&1";
        const int raw = std::system(line.c_str());
        // std::system returns a wait status, not an exit code, so a normal exit is checked before
        // the code is extracted. A program killed by a signal fails here.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    }
    const int raw = std::system((std::string(TRELVEX_CLI_PATH) + " convert >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << "a missing argument is a usage error";
}

}  // namespace

namespace {

using ExampleFiles = CliTest;

// Every example reads without a problem, and the distillation plant's two
// stored forms hold the same diagram, object for object.
TEST_F(ExampleFiles, ReadCleanlyAndBothFormsAgree)
{
    // Counted so that an empty folder, or a filter that matches nothing, cannot pass the test
    // without checking a file.
    size_t examples = 0;
    for (const auto &entry : fs::directory_iterator(source_file("examples"))) {
        const std::string name = entry.path().filename().string();
        // Both stored forms count as diagrams, but a .run.json file is a script for the run
        // command and would not read as one.
        const bool diagram = entry.path().extension() == ".sqlite" ||
                             (entry.path().extension() == ".json" && name.find(".run.") == std::string::npos);
        if (!diagram) continue;
        SCOPED_TRACE(name);
        ++examples;
        const CliOutcome o = trelvex("info --json " + entry.path().string());
        ASSERT_EQ(o.status, 0) << o.err;
        simdjson::dom::parser parser;
        simdjson::dom::element info = parser.parse(o.out);
        EXPECT_GT(int64_t(info["nodes"]), 10);
        EXPECT_EQ(info["problems"].get_array().size(), 0u);
    }
    EXPECT_GE(examples, 3u);
    // The list and table forms cannot be compared byte for byte as they stand, so both are
    // converted to the list form by the same writer and the results compared.
    ASSERT_EQ(trelvex("convert " + source_file("examples/distillation_plant.json") + " " + path("from_list.json")).status, 0);
    ASSERT_EQ(trelvex("convert " + source_file("examples/distillation_plant.sqlite") + " " + path("from_table.json")).status, 0);
    EXPECT_EQ(read(folder / "from_table.json"), read(folder / "from_list.json"));
}

}  // namespace
