// test_render.cpp: `trelvex render` as a user runs it: files written, sizes, colours, and the refusals.
#include "support/cli_runner.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <cstdio>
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

using Outcome = CliOutcome;

// Runs the trelvex command line through CliTest and judges each run by its exit status, its stderr
// text and the files it leaves in the test folder. PNG results are loaded back with cairo and
// sampled at chosen pixels, SVG and PDF results are searched as bytes, and PDF text is also read
// through poppler. RenderView builds on RenderCommand: its set-up writes a small nested diagram,
// which its tests draw with --view. Checks that a picture exists come before its pixels or bytes
// are read.
class RenderCommand : public CliTest {
protected:
    Outcome render(const std::string &arguments) const { return trelvex("render " + arguments); }

    static std::string example() { return std::string(TRELVEX_SOURCE_DIR) + "/examples/water_plant.json"; }

    // Files the command left in the folder.
    size_t files_written() const
    {
        // Counts the direct entries of the folder, whatever their kind, without going into
        // subfolders. A test that puts its own input there must include it in the number it
        // expects.
        size_t n = 0;
        for ([[maybe_unused]] const auto &entry : fs::directory_iterator(folder)) ++n;
        return n;
    }
};

TEST_F(RenderCommand, RefusesWhatItCannotWriteWithOneLineAndNoFile)
{
    struct Case {
        std::string arguments, says;
    };
    // Each case breaks one thing and leaves the rest valid, so the message can only come from that
    // fault. In the last one the height of 10 is within range and only the width of 40000 exceeds
    // 32767.
    const Case cases[] = {
        {example() + " -o " + (folder / "missing" / "out.png").string(), "no such folder"},
        {example() + " -o " + (folder / "out.gif").string(), "unknown output format"},
        {example() + " -o " + (folder / "out").string(), "unknown output format"},
        {(folder / "absent.json").string() + " -o " + (folder / "out.png").string(), "no such diagram file"},
        {example() + " -o " + (folder / "out.png").string() + " --width 40000 --height 10", "between 1 and 32767"},
    };
    for (const Case &c : cases) {
        const Outcome run = render(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // The example is read from the source tree, not from the folder, so a refused run must
        // leave the count at zero.
        EXPECT_EQ(files_written(), 0u) << c.arguments;
    }
}

TEST_F(RenderCommand, BrokenDiagramFileIsRefused)
{
    const fs::path broken = folder / "broken.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the command reads it. Both objects in it are left unclosed.
    std::ofstream(broken) << "{\"1\": {\"_TYPE_\": 2,";
    const Outcome run = render(broken.string() + " -o " + (folder / "out.png").string());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("broken.json"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder / "out.png"));
}

TEST_F(RenderCommand, PngOfTheExampleShowsItsNodes)
{
    const fs::path out = folder / "plant.png";
    const Outcome run = render(example() + " -o " + out.string());
    ASSERT_EQ(run.status, 0) << run.err;
    cairo_surface_t *png = cairo_image_surface_create_from_png(out.c_str());
    // Cairo reports a failed load through the status of the surface and does not return null, so
    // this must pass before the size or the pixels mean anything.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    // The diagram reaches x 880 and y 500; the picture adds a margin.
    EXPECT_GE(w, 880);
    EXPECT_LE(w, 960);
    EXPECT_GE(h, 480);
    const auto *data = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(png));
    // Cairo gives the stride in bytes, while data is indexed in 32-bit pixels, hence the division
    // by 4. Rows may be padded, so the width cannot stand in for it.
    const int stride = cairo_image_surface_get_stride(png) / 4;
    // Cairo keeps a pixel as a native 32-bit value with alpha or unused bits on top; the mask
    // leaves red, green and blue as 0xRRGGBB. The point must lie inside the picture.
    auto at = [&](int x, int y) { return data[y * stride + x] & 0xFFFFFFu; };
    EXPECT_EQ(at(228, 150), 0xDDEEFFu);  // inside the "Screening" node
    EXPECT_EQ(at(300, 300), 0xE8DCC8u);  // inside "Sludge"
    EXPECT_EQ(at(190, 200), 0xFFFFFFu);  // between the nodes
    EXPECT_EQ(at(370, 130), 0x1F5FA8u);  // on the arrow from "Screening" to "Coagulation"
    cairo_surface_destroy(png);
}

TEST_F(RenderCommand, SizeAsAskedAndVectorFormats)
{
    const Outcome png = render(example() + " -o " + (folder / "small.png").string() + " --width 300 --height 200");
    ASSERT_EQ(png.status, 0) << png.err;
    cairo_surface_t *small = cairo_image_surface_create_from_png((folder / "small.png").c_str());
    EXPECT_EQ(cairo_image_surface_get_width(small), 300);
    EXPECT_EQ(cairo_image_surface_get_height(small), 200);
    cairo_surface_destroy(small);

    for (const char *name : {"plant.svg", "plant.pdf"}) {
        const Outcome run = render(example() + " -o " + (folder / name).string() + " --width 400 --height 300");
        ASSERT_EQ(run.status, 0) << run.err;
        std::ifstream in(folder / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string bytes = s.str();
        if (std::string(name) == "plant.svg") {
            EXPECT_NE(bytes.find("width=\"400px\" height=\"300px\""), std::string::npos);
            EXPECT_NE(bytes.find(">Screening</text>"), std::string::npos);  // labels are text, not outlines
            EXPECT_NE(bytes.find("</svg>"), std::string::npos);
        } else {
            EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
            // A PDF page is measured in points, 72 to the inch against 96 pixels, so 400 x 300
            // pixels become 300 x 225.
            EXPECT_NE(bytes.find("/MediaBox [0 0 300 225]"), std::string::npos);
            // The end marker with its newline is six bytes long; finding it last shows that the
            // file was written to its end.
            EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
            // Labels are text that can be found.
            gchar *uri = g_filename_to_uri((folder / name).c_str(), nullptr, nullptr);
            // Poppler takes a URI and not a path, which is why the name was converted. It returns
            // null when the file cannot be opened as a PDF.
            PopplerDocument *pdf = poppler_document_new_from_file(uri, nullptr, nullptr);
            g_free(uri);
            ASSERT_NE(pdf, nullptr);
            PopplerPage *page = poppler_document_get_page(pdf, 0);
            gchar *text = poppler_page_get_text(page);
            EXPECT_NE(std::string(text).find("Screening"), std::string::npos) << text;
            // The caller owns the text, the page and the document. The text is freed with g_free
            // and the two objects are released by dropping their references.
            g_free(text);
            g_object_unref(page);
            g_object_unref(pdf);
        }
    }
}

// A diagram with a sub-diagram under PARENT, which holds CHILD with one of its own (GRAND).
class RenderView : public RenderCommand {
protected:
    void SetUp() override
    {
        RenderCommand::SetUp();
        // _SUBVUE_ of one record names the _VUE_ of the records beneath it: PARENT leads to view
        // 2, which holds CHILD, and CHILD leads to view 3, which holds GRAND. OTHER and GRAND have
        // no _SUBVUE_, which the refusal test relies on. The four fill colours differ, so one
        // pixel tells which node was drawn.
        std::ofstream(diagram())
            << R"({"1": {"_VUE_": 1, "_ID_": 1, "_TYPE_": 2, "_LABEL_": "OTHER", "_ICOLOR_": "CXFFEE00",)"
               R"( "_X1_": 300, "_Y1_": 220, "_X2_": 400, "_Y2_": 280},)"
               R"( "2": {"_VUE_": 1, "_ID_": 2, "_TYPE_": 2, "_LABEL_": "PARENT", "_SUBVUE_": 2, "_ICOLOR_": "CX00AA00",)"
               R"( "_X1_": 300, "_Y1_": 100, "_X2_": 400, "_Y2_": 160},)"
               R"( "3": {"_VUE_": 2, "_ID_": 1, "_TYPE_": 2, "_LABEL_": "CHILD", "_LEVEL_": 1, "_SUBVUE_": 3,)"
               R"( "_ICOLOR_": "CXFF8800", "_X1_": 60, "_Y1_": 200, "_X2_": 160, "_Y2_": 260},)"
               R"( "4": {"_VUE_": 3, "_ID_": 1, "_TYPE_": 2, "_LABEL_": "GRAND", "_LEVEL_": 2, "_ICOLOR_": "CX0000FF",)"
               R"( "_X1_": 200, "_Y1_": 300, "_X2_": 300, "_Y2_": 360}})";
    }

    fs::path diagram() const { return folder / "sub.json"; }
    fs::path picture() const { return folder / "view.png"; }

    // The colours at the interiors of PARENT, CHILD and GRAND in a 450 x 400 picture of the view.
    std::vector<uint32_t> interiors(const std::string &view)
    {
        const std::string option = view.empty() ? "" : " --view " + view;
        const Outcome run = render(diagram().string() + " -o " + picture().string() + " --width 450 --height 400" + option);
        EXPECT_EQ(run.status, 0) << run.err;
        cairo_surface_t *png = cairo_image_surface_create_from_png(picture().c_str());
        std::vector<uint32_t> colours;
        // A picture that cannot be loaded yields an empty list, which fails the caller's
        // comparison without touching missing pixel data.
        if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
            const auto *data = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(png));
            const int stride = cairo_image_surface_get_stride(png) / 4;
            // These are the centres of the three boxes, which do not overlap: PARENT spans
            // 300..400 x 100..160, so its centre is 350, 130.
            for (const auto &[x, y] : {std::pair{350, 130}, std::pair{110, 230}, std::pair{250, 330}})
                colours.push_back(data[y * stride + x] & 0xFFFFFFu);
        }
        cairo_surface_destroy(png);
        // Removing the picture keeps a later call from reading this one if its own run writes
        // nothing.
        fs::remove(picture());
        return colours;
    }
};

TEST_F(RenderView, DrawsTheSubDiagramOfTheNodeNamedOrOfAPathDown)
{
    constexpr uint32_t white = 0xFFFFFF, green = 0x00AA00, orange = 0xFF8800, blue = 0x0000FF;
    EXPECT_EQ(interiors(""), (std::vector<uint32_t>{green, white, white}));
    EXPECT_EQ(interiors("PARENT"), (std::vector<uint32_t>{white, orange, white}));
    // The labels are stored in capitals, so this also checks that a path matches them whatever the
    // case.
    EXPECT_EQ(interiors("parent/Child"), (std::vector<uint32_t>{white, white, blue}));
}

TEST_F(RenderView, ANodeThatIsNotThereOrHasNoSubDiagramIsRefused)
{
    struct Case {
        std::string view, says;
    };
    // CHILD exists, but only inside PARENT, so a search of the top level must not find it. The
    // last path goes down two levels that work and fails at GRAND, so the message has to name the
    // label that failed and not the whole path.
    const Case cases[] = {
        {"NOPE", "no node labelled NOPE at the top level"},
        {"CHILD", "no node labelled CHILD at the top level"},
        {"PARENT/NOPE", "no node labelled NOPE inside PARENT"},
        {"OTHER", "node OTHER has no sub-diagram"},
        {"PARENT/CHILD/GRAND", "node GRAND has no sub-diagram"},
    };
    for (const Case &c : cases) {
        // The refusal must be the same whether the picture is fitted to the view or given a size.
        for (const char *size : {"", " --width 200 --height 100"}) {
            const Outcome run = render(diagram().string() + " -o " + picture().string() + size + " --view " + c.view);
            EXPECT_EQ(run.status, 2) << c.view << size;
            EXPECT_NE(run.err.find("--view " + c.view + ": " + c.says), std::string::npos) << run.err;
            // One line of the command's own (a sanitizer build may report its suppressions after it).
            EXPECT_EQ(run.err.find("trelvex render:"), run.err.rfind("trelvex render:")) << run.err;
            EXPECT_EQ(files_written(), 1u) << "only the diagram: " << c.view << size;
        }
    }
}

// Reads a whole file unchanged; one that cannot be opened gives an empty string.
std::string bytes_of(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t count_of(const std::string &text, const std::string &what)
{
    size_t n = 0;
    // The search resumes one character after the start of the last match, so overlapping matches
    // count too: "aa" is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Only the final drawing reaches the picture: not the top level drawn on
// the way to a view (in a vector picture it would lie hidden beneath, its
// texts still found), and the view once; sized to fit, the picture is the
// one a widget of that size draws.
TEST_F(RenderView, OnlyTheViewReachesThePictureWithOrWithoutASize)
{
    const Outcome fitted = render(diagram().string() + " --view PARENT -o " + (folder / "fitted.svg").string());
    ASSERT_EQ(fitted.status, 0) << fitted.err;
    int width = 0, height = 0;
    // The command reports the size after the first ": " of its output, as width x height. Both
    // numbers must be read, since the second run asks for exactly this size.
    ASSERT_EQ(std::sscanf(fitted.out.substr(fitted.out.find(": ") + 2).c_str(), "%d x %d", &width, &height), 2)
        << fitted.out;
    // CHILD ends at x 160, so the fitted width is 182. PARENT and OTHER reach x 400 and would
    // widen it if the top level were measured.
    EXPECT_EQ(width, 160 + 2 + 20);  // CHILD's right edge, its shadow and the margin
    const Outcome sized = render(diagram().string() + " --view PARENT -o " + (folder / "sized.svg").string() +
                                 " --width " + std::to_string(width) + " --height " + std::to_string(height));
    ASSERT_EQ(sized.status, 0) << sized.err;
    const std::string picture = bytes_of(folder / "sized.svg");
    EXPECT_EQ(bytes_of(folder / "fitted.svg"), picture);
    // The SVG shortens colours whose digits repeat, so FF8800 appears as #f80. A count of one
    // shows that the view was drawn once, and the zeros below that nothing of the top level lies
    // under it.
    EXPECT_EQ(count_of(picture, "fill=\"#f80\""), 1u) << picture;  // CHILD
    EXPECT_EQ(count_of(picture, "fill=\"#0a0\""), 0u) << picture;  // PARENT, at the top level
    EXPECT_EQ(count_of(picture, "fill=\"#fe0\""), 0u) << picture;  // OTHER, at the top level
}

}  // namespace
