// draw_fixture.h: a model widget drawing on the host's recorder, with the calls read back as short signatures.
#pragma once

#include "draw/draw.h"
#include "gfx/gfx_context.h"
#include "gfx/gfx_ops.h"
#include "gfx/recorder.h"
#include "support/model_fixture.h"

#include <map>
#include <string>
#include <vector>

namespace drawtest {

// Colours by the letter a signature shows them as.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0xA4A4A4;

class DrawTest : public testsupport::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        white = rgb(kWhite);
        black = rgb(kBlack);
        grey = rgb(kGrey);
        defaults->white = white;
        defaults->black = black;
        defaults->palette_grey = grey;
        defaults->style_width = 4;
        defaults->arrow_length = 10;
        defaults->arrow_width = 5;
        defaults->corner_radius = 12;
        widget->background_color = white;
        widget->contrast_color = black;
        recorder().clear();
    }

    static host_color rgb(uint32_t v)
    {
        auto c = [&](int shift) { return static_cast<uint16_t>(((v >> shift) & 0xFF) * 257); };
        return duv::ops::host_color_alloc_rgb(c(16), c(8), c(0), nullptr);
    }

    static duv::RecorderDevice &recorder() { return duv::gfx().default_device(); }

    // A node of a type and shape style with one line of text, its extent a
    // little larger than its rectangle; left 100, top 70, 100 x 60.
    pfd_object *styled_node(int32_t type, int32_t style, int32_t cx = 150, int32_t cy = 100)
    {
        pfd_object *o = node(type, cx, cy, 100, 60);
        if (!o) return nullptr;
        o->shape_style = static_cast<uint8_t>(style);
        o->style_width = 3;
        o->line_width = 1;
        set_text(o, "Hi");
        o->layout_dirty = 0;
        auto *g = node_geom(o);
        o->extent[0] = static_cast<int16_t>(g->left - 4);
        o->extent[1] = static_cast<int16_t>(g->top - 4);
        o->extent[2] = static_cast<int16_t>(g->right + 4);
        o->extent[3] = static_cast<int16_t>(g->bottom + 4);
        return o;
    }

    // Letters for the colours a signature names: B background, K black,
    // O outline (line colour), F fill, S, X, Z the frame colours, T text,
    // G the palette grey; '?' for anything else.
    std::map<host_color, char> letters(const pfd_object *o) const
    {
        std::map<host_color, char> m;
        m[o->z_color] = 'Z';
        m[o->x_color] = 'X';
        m[o->s_color] = 'S';
        m[o->fill_color] = 'F';
        m[o->line_color] = 'O';
        m[o->text_color] = 'T';
        m[grey] = 'G';
        m[black] = 'K';
        m[white] = 'B';
        return m;
    }

    // The primitives as "op[detail]:colour" tokens separated by blanks:
    // rect<fill>, poly<kind>x<count>, arc<degrees>/pie<degrees> (* when not a
    // multiple of 90), line, text, point.
    static std::string signature(const std::vector<duv::DrawCall> &calls, const std::map<host_color, char> &names)
    {
        host_color current = HOST_NO_COLOR;
        std::string out;
        for (const duv::DrawCall &c : calls) {
            if (c.op == duv::DrawOp::set_color) current = static_cast<host_color>(c.v[0]);
            if (!c.is_primitive()) continue;
            std::string token = duv::op_name(c.op);
            if (c.op == duv::DrawOp::rect) token += std::to_string(c.v[4]);
            if (c.op == duv::DrawOp::polygon) token = "poly" + std::to_string(c.v[0]) + "x" + std::to_string(c.v[1]);
            if (c.op == duv::DrawOp::arc || c.op == duv::DrawOp::pie) {
                const int32_t extent = c.v[5] < 0 ? -c.v[5] : c.v[5];
                token += extent % (90 * 64) == 0 ? std::to_string(extent / 64) : std::string("*");
            }
            auto found = names.find(current);
            if (!out.empty()) out += ' ';
            out += token + ':' + (found == names.end() ? '?' : found->second);
        }
        return out;
    }

    std::string drawn(const pfd_object *o) const { return signature(recorder().calls(), letters(o)); }

    // The calls of one kind, in order.
    static std::vector<duv::DrawCall> calls_of(duv::DrawOp op)
    {
        std::vector<duv::DrawCall> out;
        for (const duv::DrawCall &c : recorder().calls())
            if (c.op == op) out.push_back(c);
        return out;
    }

    host_color white = 0, black = 0, grey = 0;
};

}  // namespace drawtest
