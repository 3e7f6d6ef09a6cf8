// Linking arrow ends through the (view, id) and (view, label) indexes gives exactly what
// the plain walk over every pair of objects gives: random diagrams with repeated ids and
// labels, several views and coincident points, linked both ways and compared.
#include "store_fixture.h"

#include "store/store_internal.h"
#include "text/fixed_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testsupport::StoreTest;
using testsupport::put_num;
using testsupport::put_text;

// What linking reads, copied from the objects before they are linked.
struct Plain {
    // True for an arrow object. Where it is false, the end ids stay -1 and the points stay 0, so
    // those fields mean nothing and must not be compared.
    bool segment;
    int32_t id, view, head_id, tail_id;
    std::string label, head_label, tail_label;
    int16_t hx, hy, tx, ty;
};

// What linking leaves: ends, chain neighbours and attachments, as list indexes.
struct Links {
    // An index counts places in the object list and -1 stands for none. `next[s] == k` says that
    // the head of s meets the tail of k, and `prev[k] == s` is the same join seen from k.
    std::vector<int> head, tail, next, prev;
    std::vector<std::tuple<int, int, int>> attachments;  // (holder, segment, end)
    bool operator==(const Links &) const = default;
};

// Brings a counted text to the form in which labels are compared: "a  " becomes "A" and so equals
// a label stored as "A".
std::string upper_trimmed(const char *text, int length)
{
    // A negative length would turn into a huge size_t, so it counts as empty.
    std::string s(text, static_cast<size_t>(std::max(0, length)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The walk as it reads: every segment S, every other object K of its view, in list order.
Links plain_walk(const std::vector<Plain> &o)
{
    const int n = static_cast<int>(o.size());
    Links l{std::vector<int>(n, -1), std::vector<int>(n, -1), std::vector<int>(n, -1), std::vector<int>(n, -1), {}};
    // Puts k after s. A former follower of s and a former predecessor of k are let go first, and
    // only if they still point back, so that next and prev keep mirroring each other. With next[1]
    // = 2, chain(1, 5) sets prev[2] to -1, next[1] to 5 and prev[5] to 1.
    auto chain = [&](int s, int k) {
        if (l.next[s] >= 0 && l.next[s] != k && l.prev[l.next[s]] == s) l.prev[l.next[s]] = -1;
        if (l.prev[k] >= 0 && l.prev[k] != s && l.next[l.prev[k]] == k) l.next[l.prev[k]] = -1;
        l.next[s] = k;
        l.prev[k] = s;
    };
    for (int s = 0; s < n; ++s) {
        if (!o[s].segment) continue;
        for (int k = 0; k < n; ++k) {
            if (k == s || o[k].view != o[s].view) continue;
            // Either the id or the label is enough. An empty label names nothing; without that
            // test every unlabelled end would match every unlabelled object.
            const bool head = o[k].id == o[s].head_id || (!o[s].head_label.empty() && o[k].label == o[s].head_label);
            const bool tail = o[k].id == o[s].tail_id || (!o[s].tail_label.empty() && o[k].label == o[s].tail_label);
            // The head is tried first and the tail only when the head does not match. If both ends
            // name id 5, an object with id 5 is used for the head alone, even when the head is
            // already taken.
            if (head) {
                // The first attached object keeps the end. A join to another segment does not fill
                // `head[s]`, so a later match can still replace the join or attach.
                if (l.head[s] >= 0 && l.head[s] != k) continue;
                if (o[k].segment && o[k].tx == o[s].hx && o[k].ty == o[s].hy) {
                    chain(s, k);
                    continue;
                }
                l.head[s] = k;
                l.attachments.emplace_back(k, s, PFD_END_HEAD);
            } else if (tail) {
                if (l.tail[s] >= 0 && l.tail[s] != k) continue;
                // The mirror of the head case: k's head lies on the tail of s, so k comes before s
                // and the arguments of `chain` swap places.
                if (o[k].segment && o[k].hx == o[s].tx && o[k].hy == o[s].ty) {
                    chain(k, s);
                    continue;
                }
                l.tail[s] = k;
                l.attachments.emplace_back(k, s, PFD_END_TAIL);
            }
        }
    }
    // The order in which attachments were found is not part of the result, so both sides are
    // sorted before they are compared.
    std::sort(l.attachments.begin(), l.attachments.end());
    return l;
}

// Where the random numbers start, the step between ids and how many there
// are: ids far from each other (all alike in their low bits) link as ids
// counting up do.
struct Diagram {
    unsigned random_start;
    // Ids are `id_step` times 1 to `ids`. The largest here, 100 * 2^20 = 104857600, still fits an
    // int32_t.
    int id_step, ids;
};

class LinkIndex : public StoreTest, public ::testing::WithParamInterface<Diagram> {};

TEST_P(LinkIndex, GivesThePlainWalksResult)
{
    const Diagram d = GetParam();
    // A start value gives the same diagram again with the same standard library; another library
    // may spread the numbers differently.
    std::mt19937 random(d.random_start);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // "a  " and "A" are equal once trimmed and upper-cased, and "PFD3" has the form of the names
    // that blank labels receive, so it can meet one of those.
    const char *labels[] = {"", "A", "B", "C", "a  ", "PFD3"};
    host_list_id id = 0;
    host_list *diagram = testsupport::make_list(&id);
    const int count = 300;
    // Items go in reverse, so that the list comes out in generation order.
    for (int i = count - 1; i >= 0; --i) {
        host_list *item = duv::ops::host_list_from_id(testsupport::add_item(diagram, std::to_string(count - i)));
        const bool segment = pick(0, 2) > 0;
        put_num(item, "_TYPE_", segment ? PFD_T_ARROW : PFD_T_RECT);
        // 300 objects share 40 or 100 ids, so repeated ids are certain and the order of the walk
        // decides which object wins.
        put_num(item, "_ID_", d.id_step * pick(1, d.ids));
        put_num(item, "_VUE_", pick(1, 2));
        put_text(item, "_LABEL_", labels[pick(0, 5)]);
        // Four values per axis leave 16 points. Ends therefore coincide often enough to reach the
        // joining branches as well as the attaching ones.
        put_num(item, "_X1_", 10 * pick(0, 3));
        put_num(item, "_Y1_", 10 * pick(0, 3));
        put_num(item, "_X2_", 10 * pick(0, 3));
        put_num(item, "_Y2_", 10 * pick(0, 3));
        if (!segment) continue;
        // One end in five gets a missing id, which is read as -1 and matches no object, since the
        // ids start at 1.
        put_num(item, "_HID_", pick(0, 4) ? d.id_step * pick(1, d.ids) : testsupport::missing_value());
        put_num(item, "_TID_", pick(0, 4) ? d.id_step * pick(1, d.ids) : testsupport::missing_value());
        if (pick(0, 3) == 0) put_text(item, "_HLABEL_", labels[pick(0, 5)]);
        if (pick(0, 3) == 0) put_text(item, "_TLABEL_", labels[pick(0, 5)]);
    }
    const pfd_store_name name{"TEST", 4};
    ASSERT_EQ(pfd_read_list_form(widget, diagram, 0, name), 0);

    std::vector<pfd_object *> objects;
    for (pfd_object *o = widget->first_object; o; o = o->next) objects.push_back(o);
    // A rejected item would shift the places that both results use as indexes.
    ASSERT_EQ(objects.size(), static_cast<size_t>(count));
    std::vector<Plain> plain;
    for (pfd_object *o : objects) {
        Plain p{o->type == PFD_T_ARROW, o->id, o->view, -1, -1, upper_trimmed(o->label, o->label_length), "", "", 0, 0, 0, 0};
        if (const pfd_arrow *a = arrow_geom(o); p.segment) {
            p.head_id = a->head_id;
            p.tail_id = a->tail_id;
            p.head_label = upper_trimmed(a->head_label, a->head_label_length);
            p.tail_label = upper_trimmed(a->tail_label, a->tail_label_length);
            p.hx = a->head_x, p.hy = a->head_y, p.tx = a->tail_x, p.ty = a->tail_y;
        }
        plain.push_back(p);
    }

    ASSERT_EQ(pfd_link_ends(widget, widget->first_object, nullptr, name), 0);
    // Null becomes -1. A pointer to something outside the list becomes 300, which the plain walk
    // cannot produce, so it shows up as a difference.
    auto index_of = [&](const pfd_object *o) {
        return o ? static_cast<int>(std::find(objects.begin(), objects.end(), o) - objects.begin()) : -1;
    };
    Links linked{std::vector<int>(count, -1), std::vector<int>(count, -1), std::vector<int>(count, -1),
                 std::vector<int>(count, -1), {}};
    for (int i = 0; i < count; ++i) {
        for (const pfd_attachment *a = objects[i]->attachments; a; a = a->next)
            linked.attachments.emplace_back(i, index_of(a->segment), a->end);
        // Any object can hold attachments, but only segments have ends and neighbours, so this
        // test comes after the attachments are collected.
        if (!plain[i].segment) continue;
        const pfd_arrow *a = arrow_geom(objects[i]);
        linked.head[i] = index_of(a->head_node);
        linked.tail[i] = index_of(a->tail_node);
        linked.next[i] = index_of(a->next_seg);
        linked.prev[i] = index_of(a->prev_seg);
    }
    std::sort(linked.attachments.begin(), linked.attachments.end());
    const Links expected = plain_walk(plain);
    // Compares everything at once. The four checks after it tell which list differs; attachments
    // have no check of their own, so a difference in them shows here alone.
    EXPECT_TRUE(linked == expected);
    EXPECT_EQ(linked.head, expected.head);
    EXPECT_EQ(linked.tail, expected.tail);
    EXPECT_EQ(linked.next, expected.next);
    EXPECT_EQ(linked.prev, expected.prev);
    // Two empty results would be equal too, so the diagram must yield more than 20 attachments for
    // the comparison to mean something.
    EXPECT_GT(expected.attachments.size(), 20u) << "the diagram links something";

    // What a load does after linking leaves a consistent model.
    pfd_object *first = widget->first_object;
    pfd_build_chains(widget, &first, nullptr);
    pfd_set_levels(widget->first_object, 0);
    EXPECT_EQ(invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(RandomDiagrams, LinkIndex,
                         ::testing::Values(Diagram{1, 1, 40}, Diagram{2, 1, 40}, Diagram{3, 1, 40}, Diagram{17, 1, 40},
                                           Diagram{99, 1, 40}, Diagram{5, 1 << 20, 100}, Diagram{6, 1 << 20, 100}),
                         [](const ::testing::TestParamInfo<Diagram> &case_info) {
                             return "from" + std::to_string(case_info.param.random_start) + "_step" +
                                    std::to_string(case_info.param.id_step);
                         });

}  // namespace
