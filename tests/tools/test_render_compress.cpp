// test_render_compress.cpp: `trelvex render --compress N` as a user runs it: the picture shows the
// view after N compress steps, and a step count that is not a whole number 0 or more is refused.
#include "support/cli_runner.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RenderCompress : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        // A green node at 300..400 x 100..160 and a blue one at 60..160 x 200..260.
        std::ofstream(diagram())
            << R"({"1": {"_VUE_": 1, "_ID_": 1, "_TYPE_": 2, "_LABEL_": "GREEN", "_ICOLOR_": "CX00AA00",)"
               R"( "_X1_": 300, "_Y1_": 100, "_X2_": 400, "_Y2_": 160},)"
               R"( "2": {"_VUE_": 1, "_ID_": 2, "_TYPE_": 2, "_LABEL_": "BLUE", "_ICOLOR_": "CX0000FF",)"
               R"( "_X1_": 60, "_Y1_": 200, "_X2_": 160, "_Y2_": 260}})";
    }

    fs::path diagram() const { return folder / "two.json"; }
    fs::path picture() const { return folder / "small.png"; }
    CliOutcome render(const std::string &arguments) const { return trelvex("render " + arguments); }

    // The colours at the given points of the picture written.
    std::vector<uint32_t> colours(const std::vector<std::pair<int, int>> &points) const
    {
        const Picture png(picture());
        std::vector<uint32_t> seen;
        for (const auto &[x, y] : points) seen.push_back(png.at(x, y));
        return seen;
    }
};

constexpr uint32_t kWhite = 0xFFFFFF, kGreen = 0x00AA00, kBlue = 0x0000FF;

TEST_F(RenderCompress, EachStepHalvesTheDiagramRightOfTheMargin)
{
    // Interiors of GREEN and BLUE: as drawn, after one step (x 35 + x / 2, y / 2) and after two.
    const std::vector<std::pair<int, int>> points = {{350, 130}, {110, 230}, {210, 65},
                                                     {90, 115},  {140, 32},  {80, 57}};
    struct Case {
        const char *steps;
        std::vector<uint32_t> colours;
    };
    const Case cases[] = {
        {"0", {kGreen, kBlue, kWhite, kWhite, kWhite, kWhite}},
        {"1", {kWhite, kWhite, kGreen, kBlue, kWhite, kWhite}},
        {"2", {kWhite, kWhite, kWhite, kWhite, kGreen, kBlue}},
    };
    for (const Case &c : cases) {
        const CliOutcome run =
            render(diagram().string() + " -o " + picture().string() + " --width 450 --height 400 --compress " + c.steps);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(colours(points), c.colours) << c.steps << " steps";
    }
}

TEST_F(RenderCompress, WithoutASizeThePictureFitsTheCompressedView)
{
    ASSERT_EQ(render(diagram().string() + " -o " + picture().string()).status, 0);
    const int whole_width = Picture(picture()).width(), whole_height = Picture(picture()).height();
    const CliOutcome run = render(diagram().string() + " -o " + picture().string() + " --compress 1");
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture compressed(picture());
    EXPECT_EQ(compressed.at(210, 65), kGreen);
    EXPECT_LT(compressed.width(), whole_width);
    EXPECT_LT(compressed.height(), whole_height);
    EXPECT_GE(compressed.width(), 35 + 400 / 2);
    EXPECT_GE(compressed.height(), 260 / 2);
}

TEST_F(RenderCompress, AStepCountThatIsNotAWholeNumberIsRefused)
{
    for (const char *given : {"-1", "two", "1.5", "101"}) {
        const CliOutcome run = render(diagram().string() + " -o " + picture().string() + " --compress " + given);
        EXPECT_EQ(run.status, 2) << given;
        EXPECT_NE(run.err.find(std::string("--compress ") + given + ":"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("trelvex render:"), run.err.rfind("trelvex render:")) << run.err;
        EXPECT_FALSE(fs::exists(picture())) << given;
    }
}

}  // namespace
