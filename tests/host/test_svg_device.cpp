// test_svg_device.cpp: the SVG device through the graphics operations: the element each primitive writes,
// shared styles, text, clip, embedded pictures, and files that are complete or not kept at all.
#include "gfx/cairo_image.h"
#include "gfx/fonts.h"
#include "gfx/gfx_context.h"
#include "gfx/gfx_ops.h"
#include "gfx/recorder.h"
#include "gfx/svg_device.h"
#include "support/page_file_fixture.h"
#include "support/unwritable_pages.h"

#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace op = duv::ops;

// ---- reading the documents back ------------------------------------------------------------

struct Element {
    // Without the angle brackets; for a name with a prefix, the prefix and colon are part of it.
    std::string tag;
    std::map<std::string, std::string> attributes;
    // Character data directly inside this element, entities decoded. Pieces before, between and
    // after children run together, so their positions are not kept.
    std::string text;
    std::vector<Element> children;

    // An absent attribute reads as an empty string, so tests can compare without looking it up
    // first; absent and empty cannot be told apart this way.
    std::string operator[](const std::string &name) const
    {
        auto found = attributes.find(name);
        return found == attributes.end() ? std::string() : found->second;
    }
    // Compares whole subtrees, as the children are compared with this same operator. Attributes
    // sit in a sorted map, so the order they were written in makes no difference.
    bool operator==(const Element &) const = default;
};

// GoogleTest prints elements with this when a comparison fails. Text comes out decoded and ahead
// of the children, so the result is for reading, not for parsing again.
std::ostream &operator<<(std::ostream &out, const Element &e)
{
    out << "<" << e.tag;
    for (const auto &[name, value] : e.attributes) out << " " << name << "=\"" << value << "\"";
    out << ">" << e.text;
    for (const Element &c : e.children) out << c;
    return out << "</" << e.tag << ">";
}

// Reads the XML the device writes into elements, with entities decoded, and
// refuses what an XML parser refuses there: crossed or unclosed tags,
// unquoted or repeated attributes, unknown entities, a bare '<' or '&' in
// text, anything after the root element.
class XmlReader {
public:
    // s_ views text_, so text_ must be initialised first, which the order of the members ensures.
    // For the same reason a reader should stay where it was made: a copy's view would still point
    // into the original's text.
    explicit XmlReader(std::string text) : text_(std::move(text)), s_(text_) {}

    // Accepts an optional XML declaration, one root element and blanks around it, and nothing
    // more. On nullopt, error() tells what was refused and where.
    std::optional<Element> document()
    {
        // A declaration without its end moves the position to the end of the text, so element()
        // then fails with "no element".
        if (s_.substr(0, 5) == "<?xml") at_ = s_.find("?>") == std::string_view::npos ? s_.size() : s_.find("?>") + 2;
        blanks();
        Element root;
        if (!element(root)) return std::nullopt;
        blanks();
        if (at_ != s_.size()) {
            fail("text after the root element");
            return std::nullopt;
        }
        return root;
    }
    const std::string &error() const { return error_; }

private:
    // Keeps the first error, which lies nearest the cause, while outer elements fail in turn. It
    // always returns false so that callers can report and leave in one statement.
    bool fail(const std::string &why)
    {
        if (error_.empty()) error_ = why + " at byte " + std::to_string(at_);
        return false;
    }
    void blanks()
    {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    // Moves on only when the whole of `what` matches, so alternatives can be tried one after
    // another. Near the end substr gives a shorter piece, which simply does not match.
    bool take(std::string_view what)
    {
        if (s_.substr(at_, what.size()) != what) return false;
        at_ += what.size();
        return true;
    }
    // Returns an empty string and stays put when the next byte cannot belong to a name; element()
    // turns that into an error.
    std::string name()
    {
        const size_t start = at_;
        while (at_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[at_])) || std::strchr(":-_.", s_[at_])))
            ++at_;
        return std::string(s_.substr(start, at_ - start));
    }
    // Characters up to `end` with entities decoded.
    bool characters(char end, std::string &out)
    {
        // Stops in front of `end` without taking it. For text `end` is '<', so the check for a
        // bare '<' below can only strike inside attribute values.
        while (at_ < s_.size() && s_[at_] != end) {
            const char c = s_[at_];
            if (c == '<') return fail("a bare '<'");
            if (c != '&') {
                out += c;
                ++at_;
                continue;
            }
            // Each entry includes the semicolon, so "&lt" without one is unknown, as are numeric
            // references. Decoded characters are not read again: "&amp;lt;" gives the four
            // characters "&lt;".
            static const std::pair<std::string_view, char> kEntities[] = {
                {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool known = false;
            for (const auto &[entity, character] : kEntities)
                if (take(entity)) {
                    out += character;
                    known = true;
                    break;
                }
            if (!known) return fail("an unknown entity");
        }
        // Running out of input is a failure for an attribute value, which the caller reports. For
        // text it counts as success, because element() then finds the closing tag missing and
        // names it.
        return at_ < s_.size() || end == '<';
    }
    // Reads one element and, by recursion, everything in it, leaving the position just behind its
    // end. After a failure `e` is only partly filled.
    bool element(Element &e)
    {
        if (!take("<")) return fail("no element");
        e.tag = name();
        if (e.tag.empty()) return fail("an element without a name");
        while (true) {
            blanks();
            if (take("/>")) return true;
            if (take(">")) break;
            const std::string attribute = name();
            if (attribute.empty() || !take("=\"")) return fail("an attribute without a quoted value");
            std::string value;
            if (!characters('"', value) || !take("\"")) return fail("an unfinished attribute");
            // emplace leaves an existing entry alone and says so in `second`, which is how a
            // repeated name is noticed.
            if (!e.attributes.emplace(attribute, value).second) return fail("a repeated attribute");
        }
        // Each round reads text up to the next '<', then either the closing tag, which ends the
        // element, or a child.
        while (true) {
            if (!characters('<', e.text)) return false;
            if (take("</")) {
                // The name must be that of the element being read, which refuses crossed tags such
                // as <a><b></a></b>.
                if (name() != e.tag || !take(">")) return fail("</" + e.tag + "> missing");
                // Line breaks between elements are layout, not text.
                if (!e.children.empty() && e.text.find_first_not_of(" \n") == std::string::npos) e.text.clear();
                return true;
            }
            if (at_ >= s_.size()) return fail("</" + e.tag + "> missing");
            // The child is built in place. The reference stays valid during the call, since the
            // recursion adds only to the child's own list.
            e.children.emplace_back();
            if (!element(e.children.back())) return false;
        }
    }

    std::string text_;
    std::string_view s_;
    // Offset of the next unread byte. It must not pass the end of s_, as substr throws for a start
    // beyond it.
    size_t at_ = 0;
    std::string error_;
};

// Reads in binary so that bytes arrive unchanged. A file that cannot be opened gives an empty
// string, which XmlReader then refuses.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The elements of a fragment written as the device should write it.
std::vector<Element> elements_of(const std::string &fragment)
{
    // The wrapper gives the fragment the single root the reader demands, so it may hold several
    // elements or none. An empty fragment gives an empty list, which stands for "nothing drawn".
    XmlReader reader("<svg>" + fragment + "</svg>");
    std::optional<Element> root = reader.document();
    EXPECT_TRUE(root) << reader.error() << " in " << fragment;
    return root ? root->children : std::vector<Element>{};
}

// What was drawn (the page's background left out), each element with the
// attributes its group gives it: the same picture whatever the grouping.
std::vector<Element> drawn(const Element &svg)
{
    std::vector<Element> out;
    // Child 0 is the background rectangle. A document with no children skips the loop and gives an
    // empty list.
    for (size_t i = 1; i < svg.children.size(); ++i) {
        const Element &e = svg.children[i];
        if (e.tag != "g") {
            out.push_back(e);
            continue;
        }
        for (Element child : e.children) {
            // insert does not replace what is there, so a child's own attribute wins over its
            // group's, as it does in SVG. Only one level of grouping is undone.
            child.attributes.insert(e.attributes.begin(), e.attributes.end());
            out.push_back(child);
        }
    }
    return out;
}

// ---- the fixture -----------------------------------------------------------------------------

class SvgDeviceTest : public testsupport::PageFileTest {
protected:
    SvgDeviceTest() : PageFileTest("svg") {}

    // A 100 x 80 page drawn on by `draw`, finished and read back.
    Element page(const std::function<void()> &draw)
    {
        {
            // The inner scope destroys the device before the file is read, so the document parsed
            // is what remains on disk after its whole life.
            duv::SvgDevice device(path, 100, 80);
            EXPECT_EQ(duv::gfx().select(device.record()), HOST_OK);
            draw();
            duv::gfx().select(nullptr);
            EXPECT_EQ(device.finish(), HOST_OK);
        }
        XmlReader reader(slurp(path));
        std::optional<Element> root = reader.document();
        EXPECT_TRUE(root) << reader.error();
        // A function that returns a value cannot use ASSERT, so an unreadable file yields an empty
        // element and the caller's comparisons fail in an orderly way.
        return root.value_or(Element{});
    }
};

// ---- primitives -------------------------------------------------------------------------------

TEST_F(SvgDeviceTest, EachPrimitiveWritesItsElementUnderThePixelConventions)
{
    // `expected` is an SVG fragment that goes through the same reader as the file, so attribute
    // order and the spelling of entities do not matter.
    struct Case {
        const char *what;
        std::function<void()> draw;
        std::string expected;
    };
    const std::vector<host_point> triangle = {{10, 10}, {30, 10}, {10, 30}};
    // No stroke-width appears because 1 is SVG's default. Coordinates of stroked shapes end in .5,
    // the middle of a pixel, while filled rectangles keep whole numbers.
    const std::string stroke = R"( fill="none" stroke="#f00")";
    const std::string thin = stroke + R"( stroke-linecap="square")";
    // Angles are 64ths of a degree, counter-clockwise from three o'clock. For the three quarters
    // clockwise, the centre is (50.5, 40.5) and the halves meet at -135 degrees: 50.5 - 7.07 =
    // 43.43 and 40.5 + 7.07 = 47.57. The end, -270 degrees, is straight up at (50.5, 30.5).
    const Case cases[] = {
        {"filled rectangle", [] { op::host_gfx_rect(10, 20, 5, 3, 1); },
         R"(<rect x="10" y="20" width="5" height="3" fill="#f00"/>)"},
        {"outline through pixel centres", [] { op::host_gfx_rect(10, 20, 5, 3, 0); },
         R"(<rect x="10.5" y="20.5" width="5" height="3")" + thin + "/>"},
        {"back colour inside, outline in the colour",
         [&] {
             op::host_gfx_set_back_color(blue);
             op::host_gfx_rect(10, 20, 5, 3, 50);
         },
         R"(<rect x="10" y="20" width="5" height="3" fill="#00f"/>)"
         R"(<rect x="10.5" y="20.5" width="5" height="3")" + thin + "/>"},
        {"outline without area is still a closed path", [] { op::host_gfx_rect(10, 20, 0, 3, 0); },
         R"(<polygon points="10.5,20.5 10.5,20.5 10.5,23.5 10.5,23.5")" + thin + "/>"},
        {"filled rectangle without area", [] { op::host_gfx_rect(10, 20, 0, 3, 1); }, ""},
        {"wide line ends flat",
         [] {
             // Flat ends are SVG's default, so the expected line has no stroke-linecap at all.
             op::host_gfx_set_line(3, 0, 0);
             op::host_gfx_line(10, 20, 30, 20);
         },
         R"(<line x1="10.5" y1="20.5" x2="30.5" y2="20.5")" + stroke + R"( stroke-width="3"/>)"},
        {"mode 2 ends round",
         [] {
             op::host_gfx_set_line(3, 0, 2);
             op::host_gfx_line(10, 20, 30, 20);
         },
         R"(<line x1="10.5" y1="20.5" x2="30.5" y2="20.5")" + stroke + R"( stroke-width="3" stroke-linecap="round"/>)"},
        {"mode 3 ends square",
         [] {
             op::host_gfx_set_line(3, 0, 3);
             op::host_gfx_line(10, 20, 30, 20);
         },
         R"(<line x1="10.5" y1="20.5" x2="30.5" y2="20.5")" + stroke +
             R"( stroke-width="3" stroke-linecap="square"/>)"},
        {"dashed, in steps of the width",
         [] {
             // At width 2 the pattern 10,6 is five widths drawn and three left open. The expected
             // line has no stroke-linecap, although mode 3 gave the solid line above square ends.
             op::host_gfx_set_line(2, 1, 3);
             op::host_gfx_line(10, 20, 30, 20);
         },
         R"(<line x1="10.5" y1="20.5" x2="30.5" y2="20.5")" + stroke +
             R"( stroke-width="2" stroke-dasharray="10,6"/>)"},
        {"dotted, width 0 drawn as 1",
         [] {
             // The width counts as 1, so stroke-width is left out and the dots are 1 on and 2 off.
             op::host_gfx_set_line(0, 2, 0);
             op::host_gfx_line(10, 20, 30, 20);
         },
         R"(<line x1="10.5" y1="20.5" x2="30.5" y2="20.5")" + stroke + R"( stroke-dasharray="1,2"/>)"},
        {"pen line",
         [] {
             op::host_gfx_move_to(5, 5);
             op::host_gfx_line_to(5, 15);
         },
         R"(<line x1="5.5" y1="5.5" x2="5.5" y2="15.5")" + thin + "/>"},
        {"open polyline", [&] { op::host_gfx_polygon(triangle.data(), 3, 1); },
         R"(<polyline points="10.5,10.5 30.5,10.5 10.5,30.5")" + thin + "/>"},
        {"filled polygon", [&] { op::host_gfx_polygon(triangle.data(), 3, 5); },
         R"(<polygon points="10.5,10.5 30.5,10.5 10.5,30.5" fill="#f00"/>)"},
        {"point", [] { op::host_gfx_point(7, 9); }, R"(<rect x="7" y="9" width="1" height="1" fill="#f00"/>)"},
        {"quarter pie up and right", [] { op::host_gfx_pie(50, 40, 10, 10, 0, 90 * 64); },
         R"(<path d="M50.5 40.5L60.5 40.5A10 10 0 0 0 50.5 30.5Z" fill="#f00"/>)"},
        {"half arc below", [] { op::host_gfx_arc(50, 40, 10, 5, 180 * 64, 180 * 64); },
         R"(<path d="M40.5 40.5A10 5 0 0 0 60.5 40.5")" + thin + "/>"},
        {"three quarters clockwise, in two halves", [] { op::host_gfx_arc(50, 40, 10, 10, 0, -270 * 64); },
         R"(<path d="M60.5 40.5A10 10 0 0 1 43.43 47.57A10 10 0 0 1 50.5 30.5")" + thin + "/>"},
        {"arc off the axes", [] { op::host_gfx_arc(50, 40, 10, 10, 30 * 64, 30 * 64); },
         R"(<path d="M59.16 35.5A10 10 0 0 0 55.5 31.84")" + thin + "/>"},
        {"whole turn", [] { op::host_gfx_arc(50, 40, 10, 5, 90 * 64, 360 * 64); },
         R"(<ellipse cx="50.5" cy="40.5" rx="10" ry="5")" + thin + "/>"},
        {"pie of more than a turn", [] { op::host_gfx_pie(50, 40, 10, 5, 0, -500 * 64); },
         R"(<ellipse cx="50.5" cy="40.5" rx="10" ry="5" fill="#f00"/>)"},
        {"origin, to negative coordinates",
         [] {
             // The origin is added before the half pixel: 0 - 3 + 0.5 = -2.5 and 0 + 2 + 0.5 =
             // 2.5. Negative results are written as they are.
             op::host_gfx_set_origin(-3, 2);
             op::host_gfx_line(0, 0, 10, 0);
         },
         R"(<line x1="-2.5" y1="2.5" x2="7.5" y2="2.5")" + thin + "/>"},
        {"exclusive-or feedback",
         [] {
             // In this draw mode neither the shape nor the text may reach the file, hence the
             // empty expectation.
             op::host_gfx_draw_mode(6);
             op::host_gfx_rect(10, 20, 5, 3, 1);
             op::host_gfx_text(10, 20, "feedback", 8);
         },
         ""},
        {"text at its baseline start", [] { op::host_gfx_text(10, 30, "Hi", 2); },
         R"(<text x="10" y="30" fill="#f00">Hi</text>)"},
    };
    for (const Case &c : cases) {
        const Element svg = page([&] {
            // Set before the case draws, so every expected fragment can count on #f00 as the
            // colour.
            op::host_gfx_set_color(red);
            c.draw();
        });
        // drawn() dissolves groups, so these cases hold however the device groups its elements;
        // the next test checks the grouping itself.
        EXPECT_EQ(drawn(svg), elements_of(c.expected)) << c.what;
    }
}

TEST_F(SvgDeviceTest, ElementsPaintedAlikeShareOneGroup)
{
    const Element svg = page([&] {
        // Black is SVG's default fill, so these texts carry no paint attributes and need no group.
        op::host_gfx_text(10, 20, "one", 3);  // no colour chosen: black, the default ink
        op::host_gfx_text(10, 40, "two", 3);
        op::host_gfx_set_color(red);
        for (int i = 0; i < 3; ++i) op::host_gfx_rect(10 * i, 0, 5, 5, 1);
        op::host_gfx_set_color(blue);
        // A single element in its colour keeps the fill itself; the expected document has a group
        // only where two or more neighbours share paint.
        op::host_gfx_rect(0, 10, 5, 5, 1);
        op::host_gfx_set_line(2, 0, 0);
        op::host_gfx_line(0, 20, 10, 20);
        op::host_gfx_line(0, 30, 10, 30);
    });
    const std::vector<Element> expected = elements_of(
        R"(<text x="10" y="20">one</text><text x="10" y="40">two</text>)"
        R"(<g fill="#f00"><rect x="0" y="0" width="5" height="5"/><rect x="10" y="0" width="5" height="5"/>)"
        R"(<rect x="20" y="0" width="5" height="5"/></g>)"
        R"(<rect x="0" y="10" width="5" height="5" fill="#00f"/>)"
        R"(<g fill="none" stroke="#00f" stroke-width="2"><line x1="0.5" y1="20.5" x2="10.5" y2="20.5"/>)"
        R"(<line x1="0.5" y1="30.5" x2="10.5" y2="30.5"/></g>)");
    // Must stop the test here, because begin() + 1 below would step past the end of an empty list.
    ASSERT_FALSE(svg.children.empty());
    // Compares the raw children instead of drawn(), which would hide the groups under test.
    EXPECT_EQ(std::vector<Element>(svg.children.begin() + 1, svg.children.end()), expected);
}

// ---- text --------------------------------------------------------------------------------------

TEST_F(SvgDeviceTest, TextBytesAreEscapedAndWrittenAsUtf8)
{
    struct Case {
        std::string bytes, shown;
    };
    // Each input byte is one Latin-1 character: 0xE9 becomes the two bytes C3 A9. The reader
    // decodes entities, so `shown` holds plain '<' and '&', and an unescaped one in the file would
    // make the reading fail.
    const Case cases[] = {
        {"a<b && c>d", "a<b && c>d"},
        {"\"double\" and 'single'", "\"double\" and 'single'"},
        {"caf\xE9 \xB5m \xFF", "caf\xC3\xA9 \xC2\xB5m \xC3\xBF"},
        {"tab\there\x01\x85.", "tab here  ."},  // control bytes show as blanks
        {"  two  blanks  ", "  two  blanks  "},
    };
    for (const Case &c : cases) {
        const auto size = static_cast<int32_t>(c.bytes.size());
        const Element svg = page([&] { op::host_gfx_text(5, 20, c.bytes.data(), size); });
        const std::vector<Element> texts = drawn(svg);
        ASSERT_EQ(texts.size(), 1u) << c.bytes;
        EXPECT_EQ(texts[0].text, c.shown) << c.bytes;
    }
    // Blanks survive only where the document says to keep them.
    EXPECT_EQ(page([] {})["xml:space"], "preserve");
}

TEST_F(SvgDeviceTest, TextIsWrittenInTheFontPangoDrawsAndMeasuredAsOnCairo)
{
    struct Case {
        const char *what;
        host_font *font;
        std::map<std::string, std::string> attributes;
    };
    // A text names only what differs from the page's font. Sizes turn from points into pixels at
    // 96 per inch: 12 points give 16, 9 give 12, and the default's 13.33 is 10 points.
    const Case cases[] = {
        {"default font: said once, on the page", nullptr, {}},
        {"family not installed: the one drawn", font("No Such Family", 2, 10, 400, 0), {}},
        {"serif, bold italic, 12 points", font("DejaVu Serif", 1, 12, 700, 1),
         {{"font-family", "'DejaVu Serif',serif"}, {"font-size", "16"}, {"font-weight", "700"},
          {"font-style", "italic"}}},
        {"monospace by family code", font("", 3, 9, 0, 2),
         {{"font-family", "'DejaVu Sans Mono',monospace"}, {"font-size", "12"}, {"font-style", "oblique"}}},
    };
    const std::string sample = "Sludge tank 7";
    for (const Case &c : cases) {
        // The raster device supplies the reference: the width and metrics taken here must come out
        // the same while the SVG device is selected.
        duv::CairoImageDevice raster(50, 50);
        ASSERT_EQ(duv::gfx().select(raster.record()), HOST_OK);
        op::host_gfx_set_font(c.font);
        const int32_t width = op::host_gfx_text_width(sample.data(), static_cast<int32_t>(sample.size()));
        int32_t ascent = 0, descent = 0, cell = 0, margin = 0;
        op::host_gfx_text_metrics(&ascent, &descent, &cell, &margin);

        const Element svg = page([&] {
            op::host_gfx_set_font(c.font);
            EXPECT_EQ(op::host_gfx_text_width(sample.data(), static_cast<int32_t>(sample.size())), width) << c.what;
            int32_t a = 0, d = 0, w = 0, m = 0;
            op::host_gfx_text_metrics(&a, &d, &w, &m);
            EXPECT_EQ(std::vector<int32_t>({a, d, w, m}), std::vector<int32_t>({ascent, descent, cell, margin}))
                << c.what;
            op::host_gfx_text(0, 20, sample.data(), static_cast<int32_t>(sample.size()));
        });
        // The root carries the default font in every case, whatever font the text on the page
        // uses.
        EXPECT_EQ(svg["font-family"], "'DejaVu Sans',sans-serif");
        EXPECT_EQ(svg["font-size"], "13.33");
        const std::vector<Element> texts = drawn(svg);
        ASSERT_EQ(texts.size(), 1u) << c.what;
        std::map<std::string, std::string> font_attributes = texts[0].attributes;
        // With the position gone, only font attributes should be left; the default black ink adds
        // no fill.
        font_attributes.erase("x");
        font_attributes.erase("y");
        EXPECT_EQ(font_attributes, c.attributes) << c.what;
    }
}

// ---- clip ----------------------------------------------------------------------------------------

// The clip is written once, when it first cuts something; elements wholly
// inside it carry none, elements wholly outside it are left out.
TEST_F(SvgDeviceTest, ClipIsWrittenOnceAndOnlyWhereItCuts)
{
    // Corners are inclusive: 37 to 399 is 363 pixels wide and 0 to 399 is 400 high, as the
    // clipPath checked below says.
    const host_rect area = {37, 0, 399, 399};
    {
        duv::SvgDevice device(path, 400, 400);
        ASSERT_EQ(duv::gfx().select(device.record()), HOST_OK);
        op::host_gfx_set_color(blue);
        for (int i = 0; i < 500; ++i) {
            op::host_gfx_clip(&area, 1);
            // x runs from 40 to 339 and the squares are 10 wide, so all 500 lie inside the clip
            // and should carry no clip-path, though the clip is set anew each time.
            op::host_gfx_rect(40 + i % 300, i % 350, 10, 10, 1);
        }
        op::host_gfx_rect(30, 30, 20, 20, 1);  // across the clip's edge
        op::host_gfx_text(30, 100, "across", 6);
        // Covers x from 0 to 29, left of the clip's edge at 37, so it must not be written.
        op::host_gfx_rect(0, 200, 30, 30, 1);  // wholly outside
        op::host_gfx_text(0, 300, "x", 1);
        op::host_gfx_set_color(red);
        // Nothing drawn in this mode may be written. Red is used nowhere else on the page, so a
        // search for its colour in the file is enough to prove it.
        op::host_gfx_draw_mode(6);
        op::host_gfx_rect(100, 100, 50, 50, 1);
        op::host_gfx_draw_mode(3);
        duv::gfx().select(nullptr);
        ASSERT_EQ(device.finish(), HOST_OK);
    }
    const std::string text = slurp(path);
    XmlReader reader(text);
    const std::optional<Element> svg = reader.document();
    ASSERT_TRUE(svg) << reader.error();
    size_t clip_paths = 0, rects = 0;
    std::vector<std::string> clipped;
    for (const Element &e : drawn(*svg)) {
        if (e.tag == "clipPath") {
            ++clip_paths;
            EXPECT_EQ(e.children, elements_of(R"(<rect x="37" y="0" width="363" height="400"/>)"));
            EXPECT_EQ(e["id"], "c1");
            continue;
        }
        if (e.tag == "rect") ++rects;
        if (!e["clip-path"].empty()) {
            EXPECT_EQ(e["clip-path"], "url(#c1)");
            clipped.push_back(e.tag);
        }
    }
    EXPECT_EQ(clip_paths, 1u);
    // The 500 squares inside the clip and the one across its edge. The clipPath's own rectangle is
    // its child and is not counted.
    EXPECT_EQ(rects, 501u);
    EXPECT_EQ(clipped, (std::vector<std::string>{"rect", "text"}));
    EXPECT_EQ(text.find("#f00"), std::string::npos);  // the red feedback is not in the file
}

TEST_F(SvgDeviceTest, ClipFollowsTheOriginAndCutsOnlyWithinThePage)
{
    struct Case {
        const char *what;
        host_point origin;
        std::vector<host_rect> clip;
        std::string expected;
    };
    // In the second case the square lands on x 80 to 99 and y 60 to 79, while the moved clip ends
    // at 89 and 69, so it is cut. In the third, right lies one less than left, which makes the
    // rectangle empty; a list of such rectangles hides everything rather than lifting the clip.
    const Case cases[] = {
        {"a clip over the whole page cuts nothing", {0, 0}, {{-5, -5, 120, 100}},
         R"(<rect x="70" y="50" width="20" height="20" fill="#f00"/>)"},
        {"clip rectangles are moved by the origin", {10, 10}, {{0, 0, 79, 59}},
         R"(<clipPath id="c1"><rect x="10" y="10" width="80" height="60"/></clipPath>)"
         R"x(<rect x="80" y="60" width="20" height="20" fill="#f00" clip-path="url(#c1)"/>)x"},
        {"only empty rectangles let nothing through", {0, 0}, {{50, 50, 49, 60}}, ""},
    };
    for (const Case &c : cases) {
        const Element svg = page([&] {
            // The origin comes before the clip because the clip rectangles are moved by it too.
            op::host_gfx_set_origin(c.origin.x, c.origin.y);
            op::host_gfx_clip(c.clip.data(), static_cast<int32_t>(c.clip.size()));
            op::host_gfx_set_color(red);
            op::host_gfx_rect(70, 50, 20, 20, 1);
        });
        EXPECT_EQ(drawn(svg), elements_of(c.expected)) << c.what;
    }
}

// ---- pictures ----------------------------------------------------------------------------------------

std::vector<uint32_t> png_pixels(const std::string &data_uri, int &width, int &height)
{
    const std::string prefix = "data:image/png;base64,";
    // An empty result stands for any failure, here or in the PNG decoding below, and leaves width
    // and height as the caller set them.
    if (data_uri.compare(0, prefix.size(), prefix) != 0) return {};
    gsize size = 0;
    guchar *bytes = g_base64_decode(data_uri.c_str() + prefix.size(), &size);
    std::string png(reinterpret_cast<const char *>(bytes), size);
    // The decoded bytes belong to the caller and must go back through g_free; the string already
    // holds a copy.
    g_free(bytes);
    size_t read = 0;
    // Cairo takes a plain function pointer, so the lambda captures nothing and gets its data and
    // read position through `closure`.
    auto reader = [](void *closure, unsigned char *out, unsigned int length) {
        auto *state = static_cast<std::pair<const std::string *, size_t *> *>(closure);
        // Cairo expects exactly `length` bytes or an error, so a cut-off PNG has to be reported
        // instead of being filled in part.
        if (*state->second + length > state->first->size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, state->first->data() + *state->second, length);
        *state->second += length;
        return CAIRO_STATUS_SUCCESS;
    };
    std::pair<const std::string *, size_t *> state{&png, &read};
    cairo_surface_t *image = cairo_image_surface_create_from_png_stream(reader, &state);
    std::vector<uint32_t> pixels;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        width = cairo_image_surface_get_width(image);
        height = cairo_image_surface_get_height(image);
        // Cairo gives the stride in bytes. Dividing by 4 makes it a step in 32-bit pixels, which
        // may be more than the width when rows are padded.
        const int stride = cairo_image_surface_get_stride(image) / 4;
        const auto *data = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(image));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(data[y * stride + x] & 0xFFFFFF);
    }
    // Cairo hands back a surface object even when decoding fails, so it is destroyed on both
    // paths.
    cairo_surface_destroy(image);
    return pixels;
}

TEST_F(SvgDeviceTest, PicturesOfRasterDevicesAreEmbeddedAsPng)
{
    duv::CairoImageDevice raster(20, 10);
    ASSERT_EQ(duv::gfx().select(raster.record()), HOST_OK);
    op::host_gfx_set_color(red);
    op::host_gfx_rect(2, 3, 4, 2, 1);
    // A device with no pixels to give: copying from it must report HOST_E_UNAVAILABLE and add no
    // image to the page.
    duv::RecorderDevice recorder(20, 10);

    struct Case {
        const char *what;
        host_rect from;
        std::string x, y, width, height;
        size_t red_at;  // index of a red pixel in the embedded picture
    };
    // The origin (5, 5) and the target (30, 40) put the whole picture at (35, 45). The second area
    // asks for 15 x 10 pixels, but the source has only 10 x 5 of them, starting 5 in from the left
    // and top, so the image moves to (40, 50). The red square starts at (2, 3), so its index is 3
    // * width + 2.
    const Case cases[] = {
        {"whole picture", {0, 0, 19, 9}, "35", "45", "20", "10", 3 * 20 + 2},
        {"only the part the source has", {-5, -5, 9, 4}, "40", "50", "10", "5", 3 * 10 + 2},
    };
    for (const Case &c : cases) {
        const Element svg = page([&] {
            op::host_gfx_set_origin(5, 5);
            const host_point at{30, 40};
            EXPECT_EQ(op::host_gfx_copy_area(raster.record(), &c.from, op::host_gfx_device(), at), HOST_OK);
            EXPECT_EQ(op::host_gfx_copy_area(recorder.record(), &c.from, op::host_gfx_device(), host_point{0, 0}),
                      HOST_E_UNAVAILABLE);
        });
        const std::vector<Element> images = drawn(svg);
        // Also proves that the refused copy from the recorder left nothing behind.
        ASSERT_EQ(images.size(), 1u) << c.what;
        const Element &image = images[0];
        EXPECT_EQ(image.tag, "image");
        EXPECT_EQ((std::vector<std::string>{image["x"], image["y"], image["width"], image["height"]}),
                  (std::vector<std::string>{c.x, c.y, c.width, c.height}))
            << c.what;
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = png_pixels(image["xlink:href"], width, height);
        // Has to stop the test on a mismatch, since the pixels are indexed below.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(std::stoi(c.width) * std::stoi(c.height))) << c.what;
        EXPECT_EQ(width, std::stoi(c.width));
        EXPECT_EQ(pixels[c.red_at], 0xFF0000u) << c.what;
        EXPECT_EQ(pixels[0], 0xFFFFFFu) << c.what;
    }
}

// ---- files --------------------------------------------------------------------------------------------

TEST_F(SvgDeviceTest, FinishedPageIsACompleteDocumentMeasuredInPixels)
{
    {
        duv::SvgDevice device(path, 200, 120);
        ASSERT_EQ(device.record()->flags & HOST_DEV_CANNOT_DRAW, 0u);
        ASSERT_EQ(duv::gfx().select(device.record()), HOST_OK);
        op::host_gfx_set_color(red);
        // Odd rounds draw filled rectangles and even ones outlines, so the paint changes with
        // every element and none can share a group with its neighbour.
        for (int i = 0; i < 20000; ++i) op::host_gfx_rect(i % 190, i % 110, 10, 10, i % 2);  // several blocks
        op::host_gfx_text(10, 80, "SVG", 3);
        EXPECT_EQ(device.finish(), HOST_OK);
        EXPECT_EQ(device.record()->flags & HOST_DEV_CANNOT_DRAW, HOST_DEV_CANNOT_DRAW);
        const std::string finished = slurp(path);
        // The device is still selected here, so this call does reach it after its end; the file
        // must stay as it was, and a second finish must still succeed.
        op::host_gfx_rect(0, 0, 5, 5, 1);
        EXPECT_EQ(device.finish(), HOST_OK);
        EXPECT_EQ(slurp(path), finished);  // nothing drawn after the end
        duv::gfx().select(nullptr);
    }
    XmlReader reader(slurp(path));
    const std::optional<Element> svg = reader.document();
    ASSERT_TRUE(svg) << reader.error();
    EXPECT_EQ(svg->tag, "svg");
    EXPECT_EQ((*svg)["xmlns"], "http://www.w3.org/2000/svg");
    EXPECT_EQ((std::vector<std::string>{(*svg)["width"], (*svg)["height"], (*svg)["viewBox"]}),
              (std::vector<std::string>{"200px", "120px", "0 0 200 120"}));
    ASSERT_FALSE(svg->children.empty());
    // The background has no x or y, as both default to 0 in SVG.
    EXPECT_EQ(svg->children[0], elements_of(R"(<rect width="200" height="120" fill="#fff"/>)").at(0));
    // The 20000 rectangles and the one text.
    EXPECT_EQ(drawn(*svg).size(), 20001u);

    // A page never finished is completed when the device goes.
    {
        // No finish() here: leaving the scope destroys the device, and the file must then parse as
        // a whole document. It also replaces the larger page written to the same path above.
        duv::SvgDevice device(path, 50, 50);
        ASSERT_EQ(duv::gfx().select(device.record()), HOST_OK);
        op::host_gfx_rect(1, 1, 5, 5, 1);
        duv::gfx().select(nullptr);
    }
    XmlReader again(slurp(path));
    ASSERT_TRUE(again.document()) << again.error();
}

TEST_F(SvgDeviceTest, FileThatCannotBeWrittenIsNotKept)
{
    testsupport::expect_unwritable_pages_not_kept<duv::SvgDevice>(path);
}

}  // namespace
