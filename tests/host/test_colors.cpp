// test_colors.cpp: colour names, the colour table's numbering and reference counts, RGB scaling.
#include "gfx/color_names.h"
#include "gfx/colors.h"
#include "gfx/gfx_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

using namespace duv;
namespace op = duv::ops;

// Tests share the one table behind colors(), so it is emptied on both sides of a test. Number and
// count assertions rely on this: BLACK is expected to be number 1 and live_count() to cover just
// the test's own colours. Tests therefore need not release what they allocate.
class HostColors : public ::testing::Test {
protected:
    void SetUp() override { colors().reset(); }
    void TearDown() override { colors().reset(); }

    // Parses and allocates a name as the module does; HOST_NO_COLOR on failure.
    static host_color named(const std::string &name, int32_t *approximated = nullptr)
    {
        // Holds exactly 8 blank-padded characters and no terminator. host_color_alloc receives it
        // without a length, so the width is part of the contract between the two calls.
        char parsed[8];
        if (op::host_color_parse(name.data(), static_cast<int32_t>(name.size()), parsed) != HOST_OK)
            return HOST_NO_COLOR;
        // A successful call adds one reference, even if the colour already had a number, so a test
        // that counts references must count its calls to this helper too.
        return op::host_color_alloc(parsed, nullptr, approximated);
    }

    static std::string name_of(host_color color)
    {
        // host_color_name also fills 8 characters without a terminator, hence the explicit length
        // when the string is built. The failure text contains angle brackets, so it cannot equal
        // an expected colour name.
        char name[8];
        if (op::host_color_name(color, name) != HOST_OK) return "<failed>";
        return std::string(name, 8);
    }
};

// ---- parsing ----------------------------------------------------------------

TEST_F(HostColors, ParseAcceptsNamedColoursAndSixHexDigits)
{
    struct Case {
        // A std::string rather than a C string, so the RED case followed by five NUL bytes keeps
        // its full size of 8 and reaches the parser whole.
        std::string input;
        int32_t rc;
        const char *parsed;  // 8 characters when rc is HOST_OK
    };
    const Case cases[] = {
        {"red", HOST_OK, "RED     "},
        {"Black", HOST_OK, "BLACK   "},
        {"WHITE   ", HOST_OK, "WHITE   "},
        {"magenta", HOST_OK, "MAGENTA "},
        {"DARKGRAY", HOST_OK, "DARKGRAY"},
        {"lightgray", HOST_OK, "LTGRAY  "},  // too long to keep: its short name
        {"grey      ", HOST_OK, "GREY    "},  // blank padding beyond 8 is fine
        {std::string("RED\0\0\0\0\0", 8), HOST_OK, "RED     "},
        {"cx00ff80", HOST_OK, "CX00FF80"},
        {"CXabcdef", HOST_OK, "CXABCDEF"},
        {"CX12345", HOST_E_FORMAT, nullptr},    // five digits
        {"CXGG0000", HOST_E_FORMAT, nullptr},   // not hexadecimal
        {"CX00FF800", HOST_E_FORMAT, nullptr},  // seven digits
        {"CX 00FF8", HOST_E_FORMAT, nullptr},
        {"MAGENTAXY", HOST_E_FORMAT, nullptr},  // 9 characters
        {"LIGHTGRAYS", HOST_E_FORMAT, nullptr},
        {"", HOST_E_FORMAT, nullptr},
        {"        ", HOST_E_FORMAT, nullptr},
        {" RED", HOST_E_FORMAT, nullptr},
        {"RE D", HOST_E_FORMAT, nullptr},
        {"PLAID", HOST_E_FORMAT, nullptr},
    };
    for (const Case &c : cases) {
        // Eight marks plus a terminator. After a refused parse all eight must still be there,
        // which shows that the parser writes nothing before it has accepted the input.
        char parsed[9] = "########";
        int32_t rc = op::host_color_parse(c.input.data(), static_cast<int32_t>(c.input.size()), parsed);
        EXPECT_EQ(rc, c.rc) << '"' << c.input << '"';
        EXPECT_EQ(std::string(parsed, 8), c.parsed ? c.parsed : "########") << '"' << c.input << '"';
    }
}

// HOST_NAME_NUL is refused as well, so a caller must measure a colour name itself; the data set
// calls do accept that value in place of a length.
TEST_F(HostColors, ParseRefusesNullPointersAndNegativeLengths)
{
    char parsed[9] = "########";
    EXPECT_EQ(op::host_color_parse(nullptr, 3, parsed), HOST_E_RANGE);
    EXPECT_EQ(op::host_color_parse("RED", -1, parsed), HOST_E_RANGE);
    EXPECT_EQ(op::host_color_parse("RED", HOST_NAME_NUL, parsed), HOST_E_RANGE);
    EXPECT_EQ(op::host_color_parse("RED", 3, nullptr), HOST_E_RANGE);
    EXPECT_STREQ(parsed, "########");
}

// ---- allocation and reference counts ------------------------------------------

TEST_F(HostColors, EqualRgbSharesOneCountedNumber)
{
    host_color gray = named("GRAY");
    host_color grey = named("grey");
    host_color hex = named("CX808080");
    // Components here have 16 bits: 0x8080 is 0x80 times 257, so it reduces to the same 8-bit gray
    // as CX808080.
    host_color rgb = op::host_color_alloc_rgb(0x8080, 0x8080, 0x8080, nullptr);
    host_color other = named("RED");

    EXPECT_NE(gray, HOST_NO_COLOR);
    EXPECT_GT(gray, 0u);
    EXPECT_EQ(grey, gray);
    EXPECT_EQ(hex, gray);
    EXPECT_EQ(rgb, gray);
    EXPECT_NE(other, gray);
    // Four allocations reached gray by different routes and each one counted. The table holds two
    // live colours, gray and red, however many references they have.
    EXPECT_EQ(colors().references(gray), 4u);
    EXPECT_EQ(colors().live_count(), 2u);
}

// Two references to red mean two releases before its number is free; a third is refused instead of
// taking the count below zero.
TEST_F(HostColors, ReleaseFreesAtZeroAndTheNumberIsReused)
{
    host_color red = named("RED");
    host_color red_again = named("RED");
    host_color blue = named("BLUE");
    host_color teal = named("TEAL");
    ASSERT_EQ(red, red_again);

    EXPECT_EQ(op::host_color_release(red), HOST_OK);
    EXPECT_EQ(colors().references(red), 1u) << "one reference left";
    EXPECT_EQ(name_of(red), "RED     ");
    EXPECT_EQ(op::host_color_release(red), HOST_OK);
    EXPECT_EQ(op::host_color_release(teal), HOST_OK);
    EXPECT_EQ(colors().live_count(), 1u);
    EXPECT_EQ(op::host_color_release(red), HOST_E_RANGE) << "released to zero already";
    uint16_t r = 1, g = 1, b = 1;
    EXPECT_EQ(op::host_color_rgb(red, &r, &g, &b), HOST_E_RANGE);

    // Freed numbers come back, lowest first, with their new colour.
    host_color green = named("GREEN");
    host_color navy = named("NAVY");
    // If red, blue and teal hold 1, 2 and 3, the freed numbers are 1 and 3: green takes 1, navy
    // takes 3 and blue keeps 2. Using min and max keeps the check independent of the starting
    // numbers.
    EXPECT_EQ(green, std::min(red, teal));
    EXPECT_EQ(navy, std::max(red, teal));
    EXPECT_EQ(name_of(green), "GREEN   ");
    EXPECT_EQ(name_of(navy), "NAVY    ");
    EXPECT_EQ(name_of(blue), "BLUE    ");
}

TEST_F(HostColors, UnknownNumbersAreRefused)
{
    // One live colour is needed so that 2 is a number just past those in use, next to 0 and a
    // distant one.
    named("RED");
    char name[9] = "########";
    uint16_t r = 1, g = 2, b = 3;
    for (host_color bad : {host_color{0}, host_color{2}, host_color{12345}, HOST_NO_COLOR}) {
        EXPECT_EQ(op::host_color_release(bad), HOST_E_RANGE) << bad;
        EXPECT_EQ(op::host_color_rgb(bad, &r, &g, &b), HOST_E_RANGE) << bad;
        // HOST_NO_COLOR is left out here because naming it succeeds and gives blanks, though
        // releasing it or asking for its components fails.
        if (bad != HOST_NO_COLOR) {
            EXPECT_EQ(op::host_color_name(bad, name), HOST_E_RANGE) << bad;
        }
    }
    EXPECT_STREQ(name, "########");
    // The components started as 1, 2 and 3, so a sum of 6 shows that the refused calls did not
    // store into them.
    EXPECT_EQ(r + g + b, 6);
    EXPECT_EQ(colors().live_count(), 1u);
}

TEST_F(HostColors, AllocationRefusesWhatIsNotAParsedColour)
{
    int32_t approximated = 7;
    EXPECT_EQ(op::host_color_alloc(nullptr, nullptr, &approximated), HOST_NO_COLOR);
    // This has the right width and padding but names no known colour. Allocation checks its input
    // again and does not rely on host_color_parse having run.
    EXPECT_EQ(op::host_color_alloc("PLAID   ", nullptr, &approximated), HOST_NO_COLOR);
    EXPECT_EQ(op::host_color_alloc("CXGG0000", nullptr, &approximated), HOST_NO_COLOR);
    EXPECT_EQ(approximated, 7) << "left alone on failure";
    EXPECT_EQ(colors().live_count(), 0u);
}

TEST_F(HostColors, NumbersStayBelowNoColourUntilTheTableIsFull)
{
    std::set<host_color> seen;
    for (uint32_t i = 0; i < ColorTable::kMaxColor; ++i) {
        // The counter is split into three bytes so that every step gives a new RGB: 0 is black and
        // 499 (0x0001F3) becomes {0, 1, 0xF3}. A repeated RGB would share a number and the table
        // would not fill.
        host_color c = colors().allocate(Rgb8{uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)});
        ASSERT_TRUE(c >= 1 && c <= ColorTable::kMaxColor) << "colour " << i << " got " << c;
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), ColorTable::kMaxColor);
    // White is not among the colours filled in, so it needs a number of its own and there is none
    // left.
    EXPECT_EQ(op::host_color_alloc_rgb(0xFFFF, 0xFFFF, 0xFFFF, nullptr), HOST_NO_COLOR);
    EXPECT_EQ(named("BLACK"), 1u) << "a live colour is still found when full";

    // Number 500 has a single reference from the loop, so one release frees it. It is then the one
    // free number, and white has to receive it.
    ASSERT_EQ(op::host_color_release(500), HOST_OK);
    EXPECT_EQ(op::host_color_alloc_rgb(0xFFFF, 0xFFFF, 0xFFFF, nullptr), 500u);
}

TEST_F(HostColors, ApproximatedIsReportedOnlyUnderTheTestSwitch)
{
    int32_t approximated = -1;
    named("RED", &approximated);
    EXPECT_EQ(approximated, 0);
    // The switch changes what is reported even for a colour that is already live: the second RED
    // shares the first one's number but now reports 1.
    colors().set_approximate(true);
    named("RED", &approximated);
    EXPECT_EQ(approximated, 1);
    op::host_color_alloc_rgb(1, 2, 3, &approximated);
    EXPECT_EQ(approximated, 1);
    // Put back to -1 so that the 0 expected below must have been written by the call and cannot be
    // left over.
    approximated = -1;
    colors().set_approximate(false);
    op::host_color_alloc_rgb(1, 2, 3, &approximated);
    EXPECT_EQ(approximated, 0);
}

// ---- names and components ---------------------------------------------------

TEST_F(HostColors, NamesRoundTrip)
{
    struct Case {
        const char *input;
        const char *name;  // what host_color_name gives back
    };
    const Case cases[] = {
        {"RED", "RED     "},         {"black", "BLACK   "},     {"WHITE", "WHITE   "},
        {"grey", "GRAY    "},        // shares GRAY's RGB: the first name wins
        {"LIGHTGRAY", "LTGRAY  "},   {"CXFF0000", "RED     "},  // a hex form of a named colour
        {"cx00ff80", "CX00FF80"},    {"CXabcdef", "CXABCDEF"},  {"CX000001", "CX000001"},
    };
    for (const Case &c : cases) {
        host_color color = named(c.input);
        ASSERT_NE(color, HOST_NO_COLOR) << c.input;
        std::string name = name_of(color);
        EXPECT_EQ(name, c.name) << c.input;
        // Looking the returned name up again must lead to the same number. For "grey" the path is
        // GREY, then GRAY, then the shared number; the first reference is still held, so the
        // number cannot have been reused in between.
        EXPECT_EQ(named(name), color) << "the name finds the same colour: " << c.input;
    }
}

TEST_F(HostColors, NoColourIsNamedByBlanks)
{
    char name[9] = "########";
    EXPECT_EQ(op::host_color_name(HOST_NO_COLOR, name), HOST_OK);
    EXPECT_STREQ(name, "        ");
    // A null output is refused even for HOST_NO_COLOR, whose name needs no lookup.
    EXPECT_EQ(op::host_color_name(HOST_NO_COLOR, nullptr), HOST_E_RANGE);
}

TEST_F(HostColors, ComponentsScaleBetween8And16Bits)
{
    struct Case {
        uint16_t in;   // 16-bit component given to alloc_rgb
        uint16_t out;  // what host_color_rgb gives back: the 8-bit value times 257
    };
    // The 8-bit value is the nearest multiple of 257: 32768 / 257 is 127.5, giving 128 and back
    // 32896. 128 falls just under half a step and gives 0, 129 just over and gives 257. Values
    // that are already multiples, such as 42148 = 164 * 257, return unchanged.
    const Case cases[] = {
        {0, 0}, {65535, 65535}, {42148, 42148}, {23644, 23644}, {56026, 56026},
        {32768, 32896}, {128, 0}, {129, 257}, {65407, 65535},
    };
    for (const Case &c : cases) {
        // Green and blue are held at opposite extremes so that swapped components would show.
        host_color color = op::host_color_alloc_rgb(c.in, 0, 0xFFFF, nullptr);
        uint16_t r = 1, g = 1, b = 1;
        ASSERT_EQ(op::host_color_rgb(color, &r, &g, &b), HOST_OK) << c.in;
        EXPECT_EQ(r, c.out) << c.in;
        EXPECT_EQ(g, 0) << c.in;
        EXPECT_EQ(b, 65535) << c.in;
    }
    host_color hex = named("CX80FF01");
    uint16_t r = 0, g = 0, b = 0;
    ASSERT_EQ(op::host_color_rgb(hex, &r, &g, &b), HOST_OK);
    EXPECT_EQ(r, 0x8080);
    EXPECT_EQ(g, 0xFFFF);
    EXPECT_EQ(b, 0x0101);
    EXPECT_EQ(colors().rgb8(hex), (Rgb8{0x80, 0xFF, 0x01}));
    // One null output is enough for the whole call to be refused.
    EXPECT_EQ(op::host_color_rgb(hex, nullptr, &g, &b), HOST_E_RANGE);
}

}  // namespace
