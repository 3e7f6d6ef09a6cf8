// test_examples.cpp: the distillation plant example as a user meets it: drawn by `trelvex render`, and its
// run script run on a copy of the examples, so nothing is written into the source tree.
#include "support/cli_runner.h"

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

class ExamplePlant : public CliTest {
protected:
    static fs::path example(const char *name) { return fs::path(TRELVEX_SOURCE_DIR) / "examples" / name; }

    // The run script reads the table form of the example from a data set beside it, made here from the list
    // form, so the script reads exactly what the list form says.
    void make_table_form() const
    {
        const fs::path table = folder / "distillation_plant.sqlite";
        const CliOutcome o = trelvex("convert " + example("distillation_plant.json").string() + " " + table.string());
        ASSERT_EQ(o.status, 0) << o.err;
        ASSERT_TRUE(fs::exists(table));
    }
};

TEST_F(ExamplePlant, RendersWithoutProblemsAndShowsItsEquipmentAndLines)
{
    const fs::path out = folder / "plant.png";
    const CliOutcome o = trelvex("render " + example("distillation_plant.json").string() + " -o " + out.string());
    ASSERT_EQ(o.status, 0) << o.err;
    // Nothing of the diagram was skipped or refused while reading.
    EXPECT_EQ(o.err.find("skipped"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("cannot be read"), std::string::npos) << o.err;
    const Picture png(out);
    ASSERT_TRUE(png.valid());
    // The plant reaches x 1900 and y 900; the picture adds a margin.
    EXPECT_GE(png.width(), 1900);
    EXPECT_LE(png.width(), 2000);
    EXPECT_GE(png.height(), 900);
    EXPECT_EQ(png.at(990, 620), 0xFFD6CCu);   // inside the heater F-101
    EXPECT_EQ(png.at(1180, 700), 0xDDEEFFu);  // inside the column C-101
    EXPECT_EQ(png.at(1800, 790), 0xE6E6EEu);  // inside the diesel tank TK-103
    EXPECT_EQ(png.at(340, 560), 0x1F5FA8u);   // on the crude line from P-101 to E-101
    EXPECT_EQ(png.at(1290, 470), 0xFFFFFFu);  // between the column and the kerosene stripper
}

TEST_F(ExamplePlant, RunScriptQueriesChangesSavesAndDrawsOnACopy)
{
    fs::copy_file(example("distillation_plant.run.json"), folder / "distillation_plant.run.json");
    make_table_form();
    const CliOutcome run = trelvex("run " + (folder / "distillation_plant.run.json").string());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 17u) << run.err;

    simdjson::dom::parser parser;
    std::vector<std::string> steps;  // each step's line, parsed and written again without blanks
    for (size_t i = 0; i < lines.size(); ++i) {
        simdjson::dom::element e;
        ASSERT_EQ(parser.parse(lines[i]).get(e), simdjson::SUCCESS) << lines[i];
        EXPECT_EQ(int64_t(e["step"]), static_cast<int64_t>(i));
        // _STORE_ leaves the frame to the host (350); every other step did what it was asked.
        EXPECT_EQ(int64_t(e["rc"]), i == 15 ? 350 : 0) << lines[i];
        steps.push_back(std::string(simdjson::minify(e)));
    }
    auto says = [&](size_t step, const std::string &text) {
        EXPECT_NE(steps[step].find(text), std::string::npos) << "step " << step << ": " << steps[step];
    };
    // The column as the example draws it.
    says(0, R"("TYPE":21)");
    says(0, R"("TEXT":[[null,"C-101"],[null,"atmospheric"],[null,"column"]])");
    says(0, R"("X":1210,"Y":470,"HEIGHT":660,"WIDTH":100)");
    // The nodes fed from the column, in the diagram's order.
    says(1, R"([[null,"E103"],[null,"C102"],[null,"C103"],[null,"P105"]])");
    // The tank's new text read back, and both selected pumps described.
    says(4, R"("LABEL":"TK101")");
    says(4, R"("TEXT":[[null,"TK-101"],[null,"full-range"],[null,"naphtha"]])");
    says(7, R"("LABEL":"P104")");
    says(7, R"("LABEL":"P103")");
    // The added arrow runs from the tank to the added node, in the colour and width set as defaults.
    says(14, R"("TAIL_NODE":"TK101","HEAD_NODE":"NHT")");
    says(14, R"("COLOR":"CX2E8B57","LWIDTH":2)");

    // _STORE_ wrote the whole diagram, sub-diagram and changes included, beside the copy.
    const fs::path saved = folder / "saved" / "distillation_plant.slist";
    ASSERT_TRUE(fs::exists(saved));
    simdjson::dom::element diagram;
    ASSERT_EQ(parser.load(saved.string()).get(diagram), simdjson::SUCCESS);
    int64_t heater_view = 0, in_heater_view = 0;
    bool tank_text = false, added_node = false;
    for (auto [key, object] : simdjson::dom::object(diagram)) {
        std::string_view label, line;
        if (object["_LABEL_"].get(label) != simdjson::SUCCESS) continue;
        if (label == "F101") {
            EXPECT_EQ(object["_SUBVUE_"].get(heater_view), simdjson::SUCCESS);
        }
        if (label == "TK101") tank_text = object["_TEXT2_"].get(line) == simdjson::SUCCESS && line == "full-range";
        if (label == "NHT") added_node = true;
    }
    for (auto [key, object] : simdjson::dom::object(diagram)) {
        int64_t view = 0;
        in_heater_view += object["_VUE_"].get(view) == simdjson::SUCCESS && view == heater_view;
    }
    EXPECT_GT(heater_view, 1);
    EXPECT_EQ(in_heater_view, 28);  // the burner train: 17 nodes and 11 arrow segments
    EXPECT_TRUE(tank_text);
    EXPECT_TRUE(added_node);

    const Picture png(folder / "distillation_plant.run.png");
    ASSERT_TRUE(png.valid());
    EXPECT_EQ(png.width(), 2100);
    EXPECT_EQ(png.height(), 960);
    EXPECT_EQ(png.at(1470, 520), 0xFFD0D0u);  // the pump P-103, coloured while it was selected
}

}  // namespace
