// test_number_text.cpp: the decimal text of the numbers written into SVG and PDF files.
#include "gfx/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(NumberText, DecimalsAreRoundedAndShort)
{
    struct Case {
        double value;
        int places;
        const char *text;
    };
    const Case cases[] = {
        {12, 2, "12"},          {12.5, 2, "12.5"},           {-0.25, 2, "-0.25"},
        {-0.001, 2, "0"},       {3.999, 2, "4"},             {0.1, 3, "0.1"},
        {1.23456789, 6, "1.234568"}, {-1234.5678, 4, "-1234.5678"}, {2.5, 0, "3"},
        {-2.5, 0, "-3"},        {7, 0, "7"},                 {0.30, 1, "0.3"},
        {1.5, 9, "1.5"} /* at most six places */,            {1.5, -1, "2"} /* none below zero */,
        {1e300, 2, "90000000000000"} /* far beyond anything drawn: held at a limit */,
        {std::numeric_limits<double>::quiet_NaN(), 2, "0"},
        {-std::numeric_limits<double>::infinity(), 3, "0"},
    };
    for (const Case &c : cases) {
        std::string out = "x=";
        duv::append_decimal(out, c.value, c.places);
        EXPECT_EQ(out, std::string("x=") + c.text) << c.value << " to " << c.places << " places";
    }
}

}  // namespace
