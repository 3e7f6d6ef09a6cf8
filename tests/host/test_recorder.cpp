// test_recorder.cpp: drawing through the graphics operations onto the recorder device.
#include "gfx/colors.h"
#include "gfx/font.h"
#include "gfx/gfx_context.h"
#include "gfx/gfx_ops.h"
#include "gfx/recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace duv;
namespace op = duv::ops;

// Builds a font record by hand, without realising it on a device. Nothing checks the length, so
// the name must fit in desc.name. The recorder keeps the address of a font it is given, so a
// caller must hold the returned value in a variable that outlives the calls that use it.
host_font make_font(const char *name, double points)
{
    host_font font{};
    std::memset(font.desc.name, ' ', sizeof font.desc.name);
    // Copies strlen bytes and no terminator, so the name stays padded with blanks to the end of
    // its field. A shorter name such as "Mono" depends on the memset before it.
    std::memcpy(font.desc.name, name, std::strlen(name));
    font.desc.points = points;
    return font;
}

// The graphics context and the colour table are shared by the whole process, so both are reset
// before and after each test. Without that, calls, colours or a selected device left by one test
// would show up in the next one's dump.
class RecorderOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfx().reset();
        colors().reset();
        // The order matters: after a reset the first colour allocated gets number 1 and the second
        // number 2, and the expected lines "set_color 1" and "set_back_color 2" rely on it.
        red = colors().allocate(Rgb8{255, 0, 0});
        blue = colors().allocate(Rgb8{0, 0, 255});
    }
    void TearDown() override
    {
        gfx().reset();
        colors().reset();
    }

    // The device that receives drawing when neither a selected device nor a window device is set,
    // which is how most tests here run.
    RecorderDevice &recorder() { return gfx().default_device(); }

    // Until SetUp allocates them, both colours hold the value that the drawing operations refuse,
    // so a colour used too early gives an error and not a stray record.
    host_color red = HOST_NO_COLOR;
    host_color blue = HOST_NO_COLOR;
};

// ---- recording --------------------------------------------------------------

struct RecordCase {
    // Written without the line break; the loop that runs the cases adds it.
    std::string expected;           // the call's line in the dump
    std::function<int32_t()> call;  // the operation as the module makes it
};

// The cases run in list order on one recorder and the dump is compared as a whole, so a lost,
// doubled or reordered call fails as surely as a wrong argument.
TEST_F(RecorderOps, EveryOperationIsRecordedExactlyAsCalled)
{
    const host_rect two_rects[] = {{0, 0, 99, 49}, {100, 0, 199, 49}};
    const host_point triangle[] = {{0, 0}, {10, 0}, {5, 8}};
    // The size is fractional on purpose: 10.4 points must appear as 10 in the dump. The lambdas
    // capture the font by reference and the recorder keeps its address, so it has to live until
    // the end of the test.
    host_font courier = make_font("Courier", 10.4);
    const std::vector<RecordCase> cases = {
        {"set_color 1", [&] { return op::host_gfx_set_color(red); }},
        {"set_color 1", [&] { return op::host_gfx_set_color(red); }},  // redundant, still kept
        {"set_back_color 2", [&] { return op::host_gfx_set_back_color(blue); }},
        {"set_line width=3 style=1 mode=3", [] { return op::host_gfx_set_line(3, 1, 3); }},
        {"draw_mode 6", [] { return op::host_gfx_draw_mode(6); }},
        {"draw_mode 3", [] { return op::host_gfx_draw_mode(3); }},
        {"clip [0 0 99 49] [100 0 199 49]", [&] { return op::host_gfx_clip(two_rects, 2); }},
        {"clip none", [] { return op::host_gfx_clip(nullptr, 0); }},
        {"set_origin -5 7", [] { return op::host_gfx_set_origin(-5, 7); }},
        {"rect 10 20 30 40 fill=1", [] { return op::host_gfx_rect(10, 20, 30, 40, 1); }},
        {"rect 0 0 0 0 fill=0", [] { return op::host_gfx_rect(0, 0, 0, 0, 0); }},
        {"rect 5 5 12 12 fill=50", [] { return op::host_gfx_rect(5, 5, 12, 12, 50); }},
        {"line 1 2 3 4", [] { return op::host_gfx_line(1, 2, 3, 4); }},
        {"move_to 8 9", [] { return op::host_gfx_move_to(8, 9); }},
        {"line_to -8 -9", [] { return op::host_gfx_line_to(-8, -9); }},
        {"arc 50 60 10 20 start=0 extent=23040",
         [] { return op::host_gfx_arc(50, 60, 10, 20, 0, 23040); }},
        {"pie 50 60 10 10 start=5760 extent=-2880",
         [] { return op::host_gfx_pie(50, 60, 10, 10, 5760, -2880); }},
        {"polygon kind=5 (0,0) (10,0) (5,8)", [&] { return op::host_gfx_polygon(triangle, 3, 5); }},
        {"polygon kind=1 (0,0) (10,0)", [&] { return op::host_gfx_polygon(triangle, 2, 1); }},
        {"point 32767 -32768", [] { return op::host_gfx_point(32767, -32768); }},
        {"flush", [] { return op::host_gfx_flush(); }},
        {"set_font \"Courier\" 10", [&] { return op::host_gfx_set_font(&courier); }},
        {"set_font default", [] { return op::host_gfx_set_font(nullptr); }},
        {"text 10 20 \"A\\\"b\\x0A\"", [] { return op::host_gfx_text(10, 20, "A\"b\nIGNORED", 4); }},
        {"text 0 9 \"\"", [] { return op::host_gfx_text(0, 9, "", 0); }},
        {"text 1 2 \"caf\\xE9\"", [] { return op::host_gfx_text(1, 2, "caf\xE9", 4); }},
    };

    std::string expected;
    for (const RecordCase &c : cases) {
        // Each call is made here, not when the table is built. In the text case with count 4, the
        // bytes taken are A, a quote, b and a line feed, dumped as A\"b\x0A; "IGNORED" lies beyond
        // the count and must not appear.
        EXPECT_EQ(c.call(), HOST_OK) << c.expected;
        expected += c.expected + '\n';
    }
    EXPECT_EQ(recorder().dump(), expected);
    EXPECT_EQ(recorder().calls().size(), cases.size());
}

TEST_F(RecorderOps, RecordsKeepTheArgumentsInTheirFields)
{
    host_font courier = make_font("Courier", 10);
    ASSERT_EQ(op::host_gfx_set_color(blue), HOST_OK);
    ASSERT_EQ(op::host_gfx_text(3, 4, "hi", 2), HOST_OK);
    ASSERT_EQ(op::host_gfx_set_font(&courier), HOST_OK);

    const std::vector<DrawCall> &calls = recorder().calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, DrawOp::set_color);
    // A colour call keeps the colour's number in v[0]; a text call keeps its position in v[0] and
    // v[1] and its bytes in the text field.
    EXPECT_EQ(calls[0].v[0], static_cast<int32_t>(blue));
    EXPECT_EQ(calls[1].op, DrawOp::text);
    EXPECT_EQ(calls[1].v[0], 3);
    EXPECT_EQ(calls[1].v[1], 4);
    EXPECT_EQ(calls[1].text, "hi");
    // The font is kept as the caller's pointer, while its name is copied into text without the
    // blanks that pad the descriptor.
    EXPECT_EQ(calls[2].font, &courier);
    EXPECT_EQ(calls[2].text, "Courier");
}

// Checks that the recorder owns its copy of the points: the list is changed and then freed before
// the record is read.
TEST_F(RecorderOps, PolygonPointsAreCopiedAtTheCall)
{
    host_point *points = op::host_gfx_poly_alloc_mem(4);
    ASSERT_NE(points, nullptr);
    // A new list must come zeroed, so this has to be checked before the square is written over it.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(points[i].x == 0 && points[i].y == 0) << "not zeroed";
    const host_point square[] = {{1, 1}, {9, 1}, {9, 9}, {1, 1}};
    std::copy(std::begin(square), std::end(square), points);

    ASSERT_EQ(op::host_gfx_polygon(points, 4, 1), HOST_OK);
    // Had the recorder kept only the pointer, the second point would now read (-7,-7) in place of
    // the (9,1) expected below.
    points[1] = host_point{-7, -7};  // the module reuses its list afterwards
    ASSERT_EQ(op::host_gfx_poly_free(points), HOST_OK);

    ASSERT_EQ(recorder().calls().size(), 1u);
    const DrawCall &call = recorder().calls()[0];
    EXPECT_EQ(call.to_string(), "polygon kind=1 (1,1) (9,1) (9,9) (1,1)");
    // For a polygon v[1] is the number of points. It is 4 because the closing point, equal to the
    // first, is counted like the others.
    EXPECT_EQ(call.v[1], 4);
    EXPECT_EQ(gfx().live_point_lists(), 0u);
}

// The recorder does two things with a call: it appends it to the list, even if nothing changes,
// and it updates the current state. So ten calls give ten records, but the colour is only the last
// one set.
TEST_F(RecorderOps, RedundantStateChangesAreKeptButStateFollowsTheLastCall)
{
    host_font font = make_font("Mono", 9);
    const host_rect clip_rect[] = {{1, 2, 3, 4}};
    op::host_gfx_set_color(red);
    op::host_gfx_set_color(red);
    op::host_gfx_set_color(blue);
    op::host_gfx_set_line(2, 2, 1);
    op::host_gfx_draw_mode(6);
    op::host_gfx_clip(clip_rect, 1);
    op::host_gfx_set_origin(11, 12);
    op::host_gfx_set_font(&font);
    op::host_gfx_move_to(5, 6);
    op::host_gfx_line_to(7, 8);

    EXPECT_EQ(recorder().calls().size(), 10u);
    const DrawState &state = recorder().state();
    EXPECT_EQ(state.color, blue);
    EXPECT_EQ(state.line_width, 2);
    EXPECT_EQ(state.line_style, 2);
    EXPECT_EQ(state.line_mode, 1);
    EXPECT_EQ(state.draw_mode, 6);
    // An assertion that stops the test, since the next line indexes the first rectangle.
    ASSERT_EQ(state.clip.size(), 1u);
    EXPECT_EQ(state.clip[0].x2, 3);
    EXPECT_EQ(state.origin.x, 11);
    EXPECT_EQ(state.origin.y, 12);
    EXPECT_EQ(state.font, &font);
    // line_to leaves the pen at its end point, in the coordinates the caller passed: 7,8, not
    // 18,20 as it would be with the origin 11,12 added.
    EXPECT_EQ(state.pen.x, 7);
    EXPECT_EQ(state.pen.y, 8);
}

TEST_F(RecorderOps, PrimitivesFilterDropsStateChanges)
{
    host_font font = make_font("Mono", 9);
    op::host_gfx_set_color(red);
    op::host_gfx_rect(1, 2, 3, 4, 0);
    op::host_gfx_set_line(1, 0, 0);
    op::host_gfx_set_font(&font);
    op::host_gfx_move_to(0, 0);
    op::host_gfx_text(0, 9, "x", 1);
    op::host_gfx_flush();

    // Of the seven calls three remain. move_to counts as a primitive although it draws nothing by
    // itself, while flush is dropped together with the colour, line and font changes.
    EXPECT_EQ(dump(recorder().primitives()), "rect 1 2 3 4 fill=0\nmove_to 0 0\ntext 0 9 \"x\"\n");
    // Filtering must leave the full recording as it was.
    EXPECT_EQ(recorder().calls().size(), 7u);
}

// ---- text measures ----------------------------------------------------------

TEST_F(RecorderOps, FixedMetricsWhateverTheFont)
{
    // The first pass of the loop sets no font and so measures with the default; the second uses
    // this 72-point one. Equal results show that the recorder ignores the font, which keeps
    // layouts built on it predictable.
    host_font big = make_font("Huge", 72);
    for (host_font *font : {static_cast<host_font *>(nullptr), &big}) {
        if (font) {
            ASSERT_EQ(op::host_gfx_set_font(font), HOST_OK);
        }
        // Starting at -1 makes an output that was never written fail its check.
        int32_t ascent = -1, descent = -1, cell = -1, margin = -1;
        ASSERT_EQ(op::host_gfx_text_metrics(&ascent, &descent, &cell, &margin), HOST_OK);
        EXPECT_EQ(ascent, 9);
        EXPECT_EQ(descent, 3);
        EXPECT_EQ(cell, 7);
        EXPECT_EQ(margin, 1);
    }
    EXPECT_EQ(op::host_gfx_line_end(op::host_gfx_device()), '\n');
}

// The width is 7 times the count passed, whatever the string's own length: "abcdef" with count 2
// gives 14, and "a\0b" with count 3 gives 21 because a zero byte does not end the text.
TEST_F(RecorderOps, TextWidthIsSevenPixelsPerByteCounted)
{
    struct Case {
        const char *text;
        int32_t count;
        int32_t width;
    };
    const Case cases[] = {
        {"", 0, 0}, {"a", 1, 7}, {"abc", 3, 21}, {"abcdef", 2, 14}, {"a\0b", 3, 21}, {"\xE9t\xE9", 3, 21},
    };
    for (const Case &c : cases) EXPECT_EQ(op::host_gfx_text_width(c.text, c.count), c.width) << c.text;
    EXPECT_TRUE(recorder().calls().empty()) << "measuring is not drawing";
}

// ---- bad input --------------------------------------------------------------

struct BadCase {
    // Printed when a case fails, since a lambda can't describe itself. The table of refused
    // storage uses the same struct with another expected code.
    const char *what;
    std::function<int32_t()> call;
};

TEST_F(RecorderOps, BadArgumentsAreRefusedAndNothingIsRecorded)
{
    const host_point points[] = {{0, 0}, {1, 1}, {2, 2}};
    const host_rect rects[] = {{0, 0, 1, 1}};
    // A zeroed record that belongs to no device. Operations must recognise a device by looking it
    // up, not by trusting a pointer that isn't null.
    host_device stray{};
    int32_t out = 0;
    host_device_info info{};
    host_point not_ours[3] = {};
    const std::vector<BadCase> cases = {
        {"no colour", [] { return op::host_gfx_set_color(HOST_NO_COLOR); }},
        {"unallocated colour", [] { return op::host_gfx_set_color(99); }},
        {"colour zero", [] { return op::host_gfx_set_back_color(0); }},
        {"negative line width", [] { return op::host_gfx_set_line(-1, 0, 0); }},
        {"line style 3", [] { return op::host_gfx_set_line(1, 3, 0); }},
        {"negative line mode", [] { return op::host_gfx_set_line(1, 0, -1); }},
        {"draw mode 4", [] { return op::host_gfx_draw_mode(4); }},
        {"clip null rects", [] { return op::host_gfx_clip(nullptr, 1); }},
        {"clip negative count", [&] { return op::host_gfx_clip(rects, -1); }},
        {"origin beyond 16 bits", [] { return op::host_gfx_set_origin(40000, 0); }},
        {"rect negative width", [] { return op::host_gfx_rect(0, 0, -1, 5, 0); }},
        {"rect fill 2", [] { return op::host_gfx_rect(0, 0, 5, 5, 2); }},
        {"rect x 32768", [] { return op::host_gfx_rect(32768, 0, 5, 5, 0); }},
        {"line y -32769", [] { return op::host_gfx_line(0, 0, 0, -32769); }},
        {"move_to beyond 16 bits", [] { return op::host_gfx_move_to(0, 65536); }},
        {"line_to beyond 16 bits", [] { return op::host_gfx_line_to(-40000, 0); }},
        {"arc negative radius", [] { return op::host_gfx_arc(0, 0, -1, 5, 0, 100); }},
        {"pie radius beyond 16 bits", [] { return op::host_gfx_pie(0, 0, 5, 40000, 0, 100); }},
        {"polygon null points", [] { return op::host_gfx_polygon(nullptr, 3, 5); }},
        {"polygon negative count", [&] { return op::host_gfx_polygon(points, -1, 5); }},
        {"polygon of 65536 points", [&] { return op::host_gfx_polygon(points, 65536, 5); }},
        {"polygon kind 2", [&] { return op::host_gfx_polygon(points, 3, 2); }},
        {"point beyond 16 bits", [] { return op::host_gfx_point(0, 70000); }},
        {"free null points", [] { return op::host_gfx_poly_free(nullptr); }},
        {"free points not handed out", [&] { return op::host_gfx_poly_free(not_ours); }},
        {"text null", [] { return op::host_gfx_text(0, 0, nullptr, 3); }},
        {"text negative count", [] { return op::host_gfx_text(0, 0, "a", -1); }},
        {"text x beyond 16 bits", [] { return op::host_gfx_text(-32769, 0, "a", 1); }},
        {"metrics null output", [&] { return op::host_gfx_text_metrics(&out, &out, nullptr, &out); }},
        {"width null text", [] { return op::host_gfx_text_width(nullptr, 1); }},
        {"width negative count", [] { return op::host_gfx_text_width("a", -1); }},
        {"line end of no device", [] { return op::host_gfx_line_end(nullptr); }},
        {"line end of a stray record", [&] { return op::host_gfx_line_end(&stray); }},
        {"info of no device", [&] { return op::host_gfx_device_info(nullptr, &info); }},
        {"info into null", [] { return op::host_gfx_device_info(op::host_gfx_device(), nullptr); }},
        {"select a stray record", [&] { return op::host_gfx_select_device(&stray); }},
        {"pointer shape 0", [] { return op::host_gfx_set_pointer(0); }},
        {"pointer shape 7", [] { return op::host_gfx_set_pointer(7); }},
        {"pointer shape -2", [] { return op::host_gfx_set_pointer(-2); }},
    };
    // The limits are tried one step outside: 32768 and -32769 for 16-bit coordinates, 65536 for
    // point counts. text_width returns its result and its errors through the same value, so a
    // caller must test for the error before using the width.
    for (const BadCase &c : cases) EXPECT_EQ(c.call(), HOST_E_RANGE) << c.what;

    EXPECT_EQ(recorder().dump(), "");
    // In the metrics case three of the four output pointers are valid and all point here, so a
    // partial write before the null one is noticed would show.
    EXPECT_EQ(out, 0) << "outputs stay alone on failure";
    EXPECT_EQ(op::host_gfx_device(), recorder().record()) << "a refused select changes nothing";
    EXPECT_EQ(gfx().pointer_shape(), -1);
}

TEST_F(RecorderOps, PointListsAreRefusedOutsideOneTo65535Points)
{
    host_device stray{};
    host_device *device = op::host_gfx_device();
    EXPECT_EQ(op::host_gfx_poly_alloc_mem(0), nullptr);
    EXPECT_EQ(op::host_gfx_poly_alloc_mem(-1), nullptr);
    EXPECT_EQ(op::host_gfx_poly_alloc_mem(65536), nullptr);
    EXPECT_EQ(op::host_gfx_poly_alloc(device, 0), nullptr);
    EXPECT_EQ(op::host_gfx_poly_alloc(nullptr, 3), nullptr);
    EXPECT_EQ(op::host_gfx_poly_alloc(&stray, 3), nullptr);
    EXPECT_EQ(gfx().live_point_lists(), 0u);

    // The largest count accepted. The test doesn't free this list; the reset in TearDown does.
    host_point *largest = op::host_gfx_poly_alloc(device, 65535);
    ASSERT_NE(largest, nullptr);
    largest[65534] = host_point{1, 2};  // the whole list is usable
    EXPECT_EQ(op::host_gfx_polygon(largest, 65535, 5), HOST_OK);
    EXPECT_EQ(recorder().calls().back().points.size(), 65535u);
}

// Point lists are tracked by address and by owning device. Releasing one device's lists leaves
// those of others alone, and an address no longer tracked is refused instead of being freed twice.
TEST_F(RecorderOps, PointListsAreFreedOnceAndAtResetAndWithTheirDevice)
{
    RecorderDevice surface(10, 10);
    host_point *from_mem = op::host_gfx_poly_alloc_mem(3);
    host_point *from_surface = op::host_gfx_poly_alloc(surface.record(), 3);
    ASSERT_NE(from_mem, nullptr);
    ASSERT_NE(from_surface, nullptr);
    EXPECT_EQ(gfx().live_point_lists(), 2u);

    gfx().release_points_of(surface.record());
    EXPECT_EQ(gfx().live_point_lists(), 1u);
    EXPECT_EQ(op::host_gfx_poly_free(from_surface), HOST_E_RANGE) << "already freed";

    // The pointer is dropped at once, so only the reset below can free this list.
    ASSERT_NE(op::host_gfx_poly_alloc_mem(5), nullptr);
    gfx().reset();  // the sanitizer reports what reset would leak
    EXPECT_EQ(gfx().live_point_lists(), 0u);
    EXPECT_EQ(op::host_gfx_poly_free(from_mem), HOST_E_RANGE);
}

// ---- storage failure --------------------------------------------------------

TEST_F(RecorderOps, RefusedStorageGivesNomemAndLeavesNoTrace)
{
    const host_point points[] = {{0, 0}, {1, 1}};
    const host_rect rects[] = {{0, 0, 1, 1}};
    ASSERT_EQ(op::host_gfx_set_color(red), HOST_OK);
    // The limit counts records already held. The red colour call has used up the single place, so
    // every call after it is refused.
    recorder().set_record_limit(1);

    const std::vector<BadCase> cases = {
        {"set_color", [&] { return op::host_gfx_set_color(blue); }},
        {"clip", [&] { return op::host_gfx_clip(rects, 1); }},
        {"set_origin", [] { return op::host_gfx_set_origin(3, 3); }},
        {"polygon", [&] { return op::host_gfx_polygon(points, 2, 1); }},
        {"text", [] { return op::host_gfx_text(0, 0, "abc", 3); }},
        {"move_to", [] { return op::host_gfx_move_to(4, 4); }},
    };
    for (const BadCase &c : cases) EXPECT_EQ(c.call(), HOST_E_NOMEM) << c.what;

    EXPECT_EQ(recorder().dump(), "set_color 1\n");
    // A refused call must not change the state either, or the state would describe drawing that
    // the recording doesn't contain.
    EXPECT_EQ(recorder().state().color, red);
    EXPECT_TRUE(recorder().state().clip.empty());
    EXPECT_EQ(recorder().state().origin.x, 0);
    EXPECT_EQ(recorder().state().pen.x, 0);
}

// ---- devices ----------------------------------------------------------------

TEST_F(RecorderOps, DefaultDeviceIsA640By480Recorder)
{
    host_device *device = op::host_gfx_device();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->width, 640);
    EXPECT_EQ(device->height, 480);
    EXPECT_EQ(device->colour_depth, 24);
    EXPECT_EQ(device->flags, 0u);
    EXPECT_EQ(device->kind, static_cast<int32_t>(DeviceKind::recorder));
    // The comparison is with the Device base pointer, so code that reads impl back should take it
    // as a Device and not as the derived class.
    EXPECT_EQ(device->impl, static_cast<Device *>(&recorder()));

    host_device_info info{};
    ASSERT_EQ(op::host_gfx_device_info(device, &info), HOST_OK);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_EQ(info.pixel_width, 1);
    EXPECT_GT(info.res_x, 0.0);
}

// Shows the order in which the current device is found: the selected one, else the window device,
// else the default recorder.
TEST_F(RecorderOps, DrawingGoesToTheSelectedDeviceThenBackToTheWindows)
{
    RecorderDevice window(300, 200);
    // Held by pointer so that the test can destroy it while it is still selected.
    auto surface = std::make_unique<RecorderDevice>(50, 40);
    gfx().set_window_device(&window);

    ASSERT_EQ(op::host_gfx_select_device(surface->record()), HOST_OK);
    EXPECT_EQ(op::host_gfx_device(), surface->record());
    op::host_gfx_point(1, 1);
    ASSERT_EQ(op::host_gfx_select_device(nullptr), HOST_OK);
    op::host_gfx_point(2, 2);

    EXPECT_EQ(surface->dump(), "point 1 1\n");
    EXPECT_EQ(window.dump(), "point 2 2\n");
    EXPECT_EQ(recorder().dump(), "");

    // A device that goes away stops being current, and cannot be selected.
    ASSERT_EQ(op::host_gfx_select_device(surface->record()), HOST_OK);
    // After the reset this address points to a destroyed device. It is passed on only to be looked
    // up and refused, and must not be followed.
    host_device *stale = surface->record();
    surface.reset();
    EXPECT_EQ(op::host_gfx_device(), window.record());
    EXPECT_EQ(op::host_gfx_select_device(stale), HOST_E_RANGE);
    EXPECT_EQ(op::host_gfx_line_end(stale), HOST_E_RANGE);

    gfx().set_window_device(nullptr);
    EXPECT_EQ(op::host_gfx_device(), recorder().record());
}

TEST_F(RecorderOps, PointerShapeKeepsTheLastOneSet)
{
    for (int32_t shape : {1, 2, 3, 5, 6, 10, 11, 12, 16, -1}) {
        ASSERT_EQ(op::host_gfx_set_pointer(shape), HOST_OK) << shape;
        EXPECT_EQ(gfx().pointer_shape(), shape);
    }
    // The loop ended with shape -1, which is also the value after a reset, so another shape is set
    // first to give the reset something to undo.
    op::host_gfx_set_pointer(12);
    gfx().reset();
    EXPECT_EQ(gfx().pointer_shape(), -1);
}

// ---- drawing state ----------------------------------------------------------

TEST(DrawStateChanges, SettersReportOnlyRealChanges)
{
    // A bare state with no device behind it. Its setters return true only when the value differs
    // from the one held, so the starting values must already count as set.
    DrawState state;
    const host_rect a[] = {{0, 0, 5, 5}};
    const host_rect b[] = {{0, 0, 5, 6}};
    EXPECT_FALSE(state.set_draw_mode(3)) << "3 is the starting mode";
    EXPECT_FALSE(state.set_line(1, 0, 0)) << "width 1, solid is the starting line";
    EXPECT_TRUE(state.set_color(7));
    EXPECT_FALSE(state.set_color(7));
    EXPECT_TRUE(state.set_line(1, 0, 3)) << "a change in any one part counts";
    EXPECT_FALSE(state.set_line(1, 0, 3));
    EXPECT_TRUE(state.set_origin(0, 1));
    EXPECT_FALSE(state.set_origin(0, 1));
    EXPECT_FALSE(state.set_clip({})) << "no clip to start with";
    EXPECT_TRUE(state.set_clip(a));
    EXPECT_FALSE(state.set_clip(a));
    // The two clips differ only in the last coordinate, 5 against 6, so comparing the number of
    // rectangles alone would miss the change.
    EXPECT_TRUE(state.set_clip(b));
    EXPECT_TRUE(state.set_clip({}));
}

}  // namespace
