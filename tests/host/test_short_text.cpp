// test_short_text.cpp: item names and texts in 16 bytes: every length moved
// into every other, in place and on the heap, by copy, move and from itself.
#include "lists/short_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using duv::ShortText;

// Bytes of a length, NULs and high bytes among them, different for each length.
std::string bytes_of(size_t length)
{
    std::string s(length, '\0');
    for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>(i % 3 == 1 ? 0 : 0xE0 + (length + i) % 31);
    return s;
}

const std::vector<size_t> k_lengths = {0, 1, 14, 15, 16, 17, 65535};

TEST(ShortText, EveryLengthReplacesEveryOtherAndKeepsEveryByte)
{
    for (size_t from : k_lengths) {
        for (size_t to : k_lengths) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            const std::string before = bytes_of(from), after = bytes_of(to);
            ShortText text(before);
            EXPECT_EQ(text.on_heap(), from > ShortText::kInPlace);
            EXPECT_EQ(text.view(), before);

            ShortText copy(text);
            text = after;
            EXPECT_EQ(text.view(), after);
            EXPECT_EQ(copy.view(), before);  // the copy owns its bytes

            ShortText other(after);
            copy = other;
            EXPECT_EQ(copy.view(), after);
            ShortText moved(std::move(copy));
            EXPECT_EQ(moved.view(), after);
            EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
            copy = std::move(moved);
            EXPECT_EQ(copy.view(), after);
        }
    }
}

TEST(ShortText, AssigningItselfOrAPieceOfItselfKeepsTheBytes)
{
    for (size_t length : k_lengths) {
        SCOPED_TRACE(length);
        const std::string bytes = bytes_of(length);
        ShortText text(bytes);
        const ShortText &same = text;
        text = same;
        EXPECT_EQ(text.view(), bytes);
        text = std::move(text);  // NOLINT: moving into itself leaves it as it was
        EXPECT_EQ(text.view(), bytes);
        text = text.view().substr(length / 2);
        EXPECT_EQ(text.view(), bytes.substr(length / 2));
        text.clear();
        EXPECT_TRUE(text.empty());
    }
}

}  // namespace
