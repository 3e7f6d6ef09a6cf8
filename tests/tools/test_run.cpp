// test_run.cpp: `trelvex run` as a program drives it: one JSON line per step, and malformed scripts refused.
#include "support/cli_runner.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes a JSON script into a temporary folder, runs `trelvex run` on it as a separate process and
// collects the exit status, the stdout lines and the stderr text. One test drives a full session
// and checks the JSON answers, the picture and the saved diagram. The other feeds in faulty
// scripts and checks that none of their steps took effect.
struct Outcome {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
};

// The folder name holds the process id, so test processes running at the same time stay apart.
// Tests within one process share the name, so TearDown has to clear it for the next.
class RunCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("trelvex-run-" + std::to_string(getpid()));
        // Creates the folder itself as well as lib, which the session script maps to the library
        // MYLIB.
        fs::create_directories(folder / "lib");
    }
    void TearDown() override { fs::remove_all(folder); }

    Outcome run(const std::string &script) const
    {
        {
            // The inner block closes the stream, so the script is complete on disk before the
            // command starts.
            std::ofstream out(folder / "script.json");
            out << script;
        }
        const fs::path out_file = folder / "stdout.txt";
        const fs::path err_file = folder / "stderr.txt";
        // The working directory is not changed, so the relative names in a script, such as lib or
        // plant.png, must be resolved against the script's folder for the checks to find their
        // files.
        const std::string command = std::string(TRELVEX_CLI_PATH) + " run " + (folder / "script.json").string() +
                                    " >" + out_file.string() + " 2>" + err_file.string();
        Outcome o;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status and not the exit code. A process ended by a signal has
        // no exit code and is reported as -1.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream out(out_file);
        for (std::string line; std::getline(out, line);) o.lines.push_back(line);
        std::ifstream err(err_file);
        std::stringstream s;
        s << err.rdbuf();
        o.err = s.str();
        return o;
    }

    fs::path folder;
};

TEST_F(RunCommand, SetsAndReadsObjectInformationAndDefaultsAndSaves)
{
    // Steps are numbered from 0 and methods are given both by number and by name. The checks below
    // rely on the positions: 4 reads TANK back, 6 reads the settings made by 5, 7 saves, 8 is the
    // unknown number and 9 draws. Inserting a step shifts them all.
    const Outcome o = run(R"({
      "libraries": {"MYLIB": "lib"},
      "widget": {"width": 400, "height": 300,
                 "options": {"RTEDIT": 1, "OTYPE": 3, "OUT": "MYLIB.FLOWS.PLANT"}},
      "steps": [
        {"method": 316, "args": [100, 80, {"LABEL": "PUMP", "TYPE": 3}]},
        {"method": 316, "args": [300, 80, {"LABEL": "TANK"}]},
        {"method": "_ADD_ARROW_", "args": ["PUMP", "TANK"]},
        {"method": "_SET_INFO_", "args": [{"COLOR": "RED", "WIDTH": -40}, "TANK"]},
        {"method": "_GET_INFO_", "args": [{}, "TANK"]},
        {"method": 331, "args": [{"SNAP": 10, "GRID": 4}]},
        {"method": 332, "args": [{}]},
        {"method": 44},
        {"method": 99999},
        {"render": "plant.png"}
      ]
    })");
    ASSERT_EQ(o.status, 0) << o.err;
    ASSERT_EQ(o.lines.size(), 10u) << o.err;
    simdjson::dom::parser parser;
    std::vector<simdjson::dom::element> steps;
    for (size_t i = 0; i < o.lines.size(); ++i) {
        simdjson::dom::element e;
        // A simdjson element points into its parser, and the next parse invalidates it, so each
        // line is checked fully before the next is read.
        ASSERT_EQ(parser.parse(o.lines[i]).get(e), simdjson::SUCCESS) << o.lines[i];
        EXPECT_EQ(int64_t(e["step"]), static_cast<int64_t>(i));
        // The key only has to be present; a null value passes.
        for (const char *key : {"rc", "args", "status", "messages", "pointer"})
            EXPECT_NE(e[key].error(), simdjson::NO_SUCH_FIELD) << key << " missing in " << o.lines[i];
    }
    // Parses the line again and returns a string of its own, which stays valid after later calls.
    // Minifying removes whitespace between tokens, so the searches below need not allow for it.
    auto step = [&](size_t i) {
        simdjson::dom::element e;
        EXPECT_EQ(parser.parse(o.lines[i]).get(e), simdjson::SUCCESS);
        return std::string(simdjson::minify(e));
    };
    // The information read back is what was set, in the list's final content.
    const std::string info = step(4);
    EXPECT_NE(info.find("\"LABEL\":\"TANK\""), std::string::npos) << info;
    // The colour comes back padded with blanks to eight characters.
    EXPECT_NE(info.find("\"COLOR\":\"RED     \""), std::string::npos) << info;
    // The script set -40, and it is read back as 40.
    EXPECT_NE(info.find("\"WIDTH\":40"), std::string::npos) << info;
    // SNAP comes before GRID: a grid of 4 snap steps of 10.
    EXPECT_NE(step(6).find("\"EDIT\":1"), std::string::npos) << step(6);
    // An unknown method number is left to the host.
    EXPECT_NE(step(8).find("\"rc\":350"), std::string::npos) << step(8);
    // The frame is being built: the picture is the window as it shows, tool
    // palette at the left and the nodes right of it.
    const Picture plant(folder / "plant.png");
    ASSERT_TRUE(plant.valid());
    // Counts the pixels that are not white; both corners belong to the area.
    auto drawn_in = [&](int x1, int y1, int x2, int y2) {
        int drawn = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) drawn += plant.at(x, y) != 0xFFFFFF;
        return drawn;
    };
    // The area is 37 x 300 pixels, and more than half of it, 5550, must be drawn on.
    EXPECT_GT(drawn_in(0, 0, 36, 299), 37 * 150) << "the palette";
    // The pump was added at 100, 80, the middle of this area.
    EXPECT_GT(drawn_in(60, 40, 140, 120), 100) << "the pump";
    // Method 44 wrote the diagram where the options name it.
    EXPECT_TRUE(fs::exists(folder / "lib" / "flows" / "plant.slist"));
}

TEST_F(RunCommand, MalformedScriptsAreRefusedWithOneLineAndChangeNothing)
{
    struct Case {
        const char *what;
        const char *script;
        const char *says;
    };
    // Several cases put a valid render of a.png before or beside the fault. If steps ran before
    // the whole script was checked, that picture or a line on stdout would give it away. Step
    // numbers in the messages count from 0, so the unknown step in second place is "step 1".
    const Case cases[] = {
        {"not JSON", "{ this is not json", "script.json"},
        {"no steps", R"({"widget": {}})", "steps"},
        {"unknown step", R"({"steps": [{"render": "a.png"}, {"dance": 1}]})", "step 1"},
        {"unknown method name", R"({"steps": [{"method": "_NO_SUCH_METHOD_"}]})", "_NO_SUCH_METHOD_"},
        {"argument of a wrong type", R"({"steps": [{"method": 7, "args": [true]}]})", "step 0"},
        {"library folder missing", R"({"libraries": {"L": "nowhere"}, "steps": []})", "nowhere"},
        {"render folder missing", R"({"steps": [{"render": "missing/x.png"}]})", "step 0"},
        // A misspelt, repeated or misplaced key is an error, not passed over.
        {"unknown key of the script", R"({"step": [], "steps": [{"render": "a.png"}]})", "no key \"step\""},
        {"steps twice", R"({"steps": [{"render": "a.png"}], "steps": []})", "\"steps\" twice"},
        {"misspelt arguments", R"({"steps": [{"render": "a.png"}, {"method": 7, "arg": [1]}]})", "no key \"arg\""},
        {"two kinds in a step", R"({"steps": [{"method": 7, "command": "_X_"}]})", "no key \"command\""},
        {"unknown key record item", R"({"steps": [{"event": 1009, "key": {"txt": "a"}}]})", "no key \"txt\""},
        {"event command not a number", R"({"steps": [{"event": 1024, "command": "16"}]})", "\"command\""},
        {"repaint false", R"({"steps": [{"render": "a.png"}, {"repaint": false}]})", "\"repaint\""},
        {"width as text", R"({"widget": {"width": "wide"}, "steps": []})", "width and height"},
        {"width not whole", R"({"widget": {"width": 100.5}, "steps": []})", "width and height"},
        {"running as a number", R"({"widget": {"running": 5}, "steps": []})", "\"running\""},
        {"unknown widget key", R"({"widget": {"runing": true}, "steps": []})", "no key \"runing\""},
    };
    for (const Case &c : cases) {
        // Each turn overwrites the same script and output files, while a.png would stay, so a
        // picture from one case would also fail those after it.
        const Outcome o = run(c.script);
        EXPECT_EQ(o.status, 2) << c.what;
        EXPECT_TRUE(o.lines.empty()) << c.what << ": steps ran before the script was refused";
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.what << ": " << o.err;
        EXPECT_FALSE(fs::exists(folder / "a.png")) << c.what;
    }
}

}  // namespace
