// diagram_summary.h: what a diagram holds, read from its list form: objects by type, views and
// sub-diagrams, node labels, arrows with the nodes they join.
#pragma once

#include "host_types.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trelvex {

struct NodeSummary {
    std::string label;
    int type = 0;
    int view = 1;
};

struct ArrowSummary {
    std::string label;
    int view = 1;
    int segments = 0;
    std::string from;   // label of the tail node; empty for a free end
    std::string to;     // label of the head node, or of the arrow the head joins
    bool joins = false; // the head rests on another arrow
};

struct SubdiagramSummary {
    std::string node;   // label of the node that holds it
    int view = 0;       // its view number; negative when kept in an entry of its own
    int objects = 0;    // nodes and arrows stored inline under it
    std::string entry;  // the entry it is kept in, when it has one
};

struct DiagramSummary {
    int records = 0;                 // stored items: nodes and arrow segments
    std::map<int, int> by_type;      // type code -> records of that type
    std::vector<int> views;          // view numbers, ascending
    std::optional<std::string> title;
    std::vector<NodeSummary> nodes;  // every object but arrow segments, in stored order
    std::vector<ArrowSummary> arrows;
    std::vector<SubdiagramSummary> subdiagrams;
};

// The summary of a diagram in list form (one sub-list per stored record).
DiagramSummary summarise_diagram(host_list_id list);

// The name of a type code ("rectangle", "arrow segment", ...); "type N" for unknown codes.
std::string type_name(int type);

}  // namespace trelvex
