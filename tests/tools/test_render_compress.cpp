// test_render_compress.cpp: `trelvex render --compress N` as a user runs it: the picture shows the
// view after N compress steps, and a step count that is not a whole number 0 or more is refused.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string err;
};

class RenderCompress : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("trelvex-render-compress-" + std::to_string(getpid()));
        fs::create_directories(folder);
        // A green node at 300..400 x 100..160 and a blue one at 60..160 x 200..260.
        std::ofstream(diagram())
            << R"({"1": {"_VUE_": 1, "_ID_": 1, "_TYPE_": 2, "_LABEL_": "GREEN", "_ICOLOR_": "CX00AA00",)"
               R"( "_X1_": 300, "_Y1_": 100, "_X2_": 400, "_Y2_": 160},)"
               R"( "2": {"_VUE_": 1, "_ID_": 2, "_TYPE_": 2, "_LABEL_": "BLUE", "_ICOLOR_": "CX0000FF",)"
               R"( "_X1_": 60, "_Y1_": 200, "_X2_": 160, "_Y2_": 260}})";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path diagram() const { return folder / "two.json"; }
    fs::path picture() const { return folder / "small.png"; }

    Outcome render(const std::string &arguments) const
    {
        const fs::path err_file = folder / "stderr.txt";
        const std::string command = std::string(TRELVEX_CLI_PATH) + " render " + arguments + " >/dev/null 2>" +
                                    err_file.string();
        Outcome run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(err_file);
        std::stringstream s;
        s << in.rdbuf();
        run.err = s.str();
        return run;
    }

    // Size and the colours at the given points of the picture written.
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint32_t> colours;
    };
    Picture look(const std::vector<std::pair<int, int>> &points) const
    {
        Picture p;
        cairo_surface_t *png = cairo_image_surface_create_from_png(picture().c_str());
        if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
            p.width = cairo_image_surface_get_width(png);
            p.height = cairo_image_surface_get_height(png);
            const auto *data = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(png));
            const int stride = cairo_image_surface_get_stride(png) / 4;
            for (const auto &[x, y] : points)
                p.colours.push_back(x < p.width && y < p.height ? data[y * stride + x] & 0xFFFFFFu : 0xBAD);
        }
        cairo_surface_destroy(png);
        return p;
    }

    fs::path folder;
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
        const Outcome run =
            render(diagram().string() + " -o " + picture().string() + " --width 450 --height 400 --compress " + c.steps);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(look(points).colours, c.colours) << c.steps << " steps";
    }
}

TEST_F(RenderCompress, WithoutASizeThePictureFitsTheCompressedView)
{
    ASSERT_EQ(render(diagram().string() + " -o " + picture().string()).status, 0);
    const Picture whole = look({});
    const Outcome run = render(diagram().string() + " -o " + picture().string() + " --compress 1");
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture compressed = look({{210, 65}});
    EXPECT_EQ(compressed.colours, std::vector<uint32_t>{kGreen});
    EXPECT_LT(compressed.width, whole.width);
    EXPECT_LT(compressed.height, whole.height);
    EXPECT_GE(compressed.width, 35 + 400 / 2);
    EXPECT_GE(compressed.height, 260 / 2);
}

TEST_F(RenderCompress, AStepCountThatIsNotAWholeNumberIsRefused)
{
    for (const char *given : {"-1", "two", "1.5", "101"}) {
        const Outcome run = render(diagram().string() + " -o " + picture().string() + " --compress " + given);
        EXPECT_EQ(run.status, 2) << given;
        EXPECT_NE(run.err.find(std::string("--compress ") + given + ":"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("trelvex render:"), run.err.rfind("trelvex render:")) << run.err;
        EXPECT_FALSE(fs::exists(picture())) << given;
    }
}

}  // namespace
