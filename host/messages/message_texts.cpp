// message_texts.cpp: the table of message texts (groups 129 146 518 532 554 555 556) and its lookup.
#include "messages/message_texts.h"

#include <algorithm>
#include <array>

namespace duv {
namespace {

// Texts fetched into fixed buffers must fit them: the message line holds 80
// characters, menu labels and the titles fetched for small windows 40, and the
// captions and the lines window title 16. The tests hold every text to its
// buffer. Arguments marked "key %1has" arrive with one trailing blank.
constexpr std::array k_texts = std::to_array<MessageText>({
    // ---- 129: host modules -------------------------------------------------
    {129, 53, "The graphics module %1 could not be loaded."},

    // ---- 146: instance termination -----------------------------------------
    {146, 503, "Object %1 did not close when asked; it is being closed by force."},

    // ---- 518: embedded objects -------------------------------------------------
    {518, 88, "The embedded object could not be moved; its node keeps its old place."},

    // ---- 532: creation failures, keyed by the failure code --------------------
    {532, 1, "The diagram could not be created: its callbacks were not registered."},
    {532, 3, "The diagram could not be created: not enough memory."},
    {532, 5, "The diagram could not be created: the current device cannot draw."},
    {532, 15, "The diagram could not be created: its instance list came back empty."},
    {532, 111, "An object of class %1 could not be created."},

    // ---- 554: status lines, graphics output, image export, small windows ------
    {554, 13, "The graphics segment could not be opened."},
    {554, 21, ""},  // issued to clear the message line
    {554, 22, "Notes"},
    {554, 23, "Item"},
    {554, 27, "The diagram was written to data set %1."},
    {554, 28, "The graphics output was written."},
    {554, 40, "No graphics modules are available; no graphics output was written."},
    {554, 42, "The graphics segment could not be started."},
    {554, 52, "The drawing area could not be resized to the new window size."},
    {554, 104, "Line settings are not available: module DUVXGTR could not be loaded."},
    {554, 105, "Line settings are not available: module DUVXGTO could not be loaded."},
    {554, 107, "Line attributes"},
    {554, 119, "Process flow diagram, page row %1, column %2"},
    {554, 152, "The image could not be written."},
    {554, 153, "The graphics export does not support this image format."},
    {554, 154, "The image module is not available or refused the request."},
    {554, 155, "The image was written."},
    {554, 158, "Exporting the image."},

    // ---- 555: editing, storage, printing, palette hints ------------------------
    {555, 21, "Rotate: the cursor keys turn the object by 5 degrees; any other key ends."},
    {555, 41, "The arrow's head end was detached from its node."},
    {555, 42, "The arrow's tail end was detached from its node."},
    {555, 43, "The object's attributes are now the defaults for new objects."},
    {555, 44, "Window update requested."},
    {555, 45, "Window update requested again."},
    {555, 65, "Selected: %1"},
    {555, 66, "A node was placed."},
    // Palette entries: each text names the setting, its current value and what
    // a click does, so it serves both as the hint and as the notice after a
    // change.
    {555, 231, "Drag mode on: dragging a node moves it. Click to draw arrows from nodes."},
    {555, 232, "Drag mode off: dragging from a node draws an arrow. Click to move nodes."},
    {555, 233, "Arrows reroute when nodes move. Click to keep arrow routes fixed."},
    {555, 234, "Arrow routes stay fixed when nodes move. Click to let arrows reroute."},
    {555, 235, "Arrow head at the tail of new arrows. Click for the next choice."},
    {555, 236, "Arrow head at the head of new arrows. Click for the next choice."},
    {555, 237, "Arrow heads at both ends of new arrows. Click for the next choice."},
    {555, 238, "No arrow heads on new arrows. Click for the next choice."},
    {555, 239, "Arrow corners are rounded. Click for the next corner style."},
    {555, 240, "Arrow corners are bevelled. Click for the next corner style."},
    {555, 241, "Arrow corners are square. Click for the next corner style."},
    {555, 242, "Text is aligned left. Click for the next alignment."},
    {555, 243, "Text is centered. Click for the next alignment."},
    {555, 244, "Text is aligned right. Click for the next alignment."},
    {555, 245, "Arrow ends attach where they meet a side. Click to center them."},
    {555, 246, "Arrow ends attach at the middle of a side. Click to free them."},
    {555, 247, "Arrows are routed with right angles. Click for straight arrows."},
    {555, 248, "Arrows are routed as straight lines. Click for right angles."},
    {555, 249, "Shape tool: click to use this shape for new nodes, or drag it into place."},
    {555, 250, "The clipboard holds no text to paste."},
    {555, 251, "Go back: click to return to the enclosing diagram."},
    {555, 252, "Go back: click to undo one step of compression."},
    {555, 253, "Go back: there is nothing to go back to."},
    {555, 256, "Arrows are routed as curves. Click for right angles."},
    {555, 257, "Node style: plain. Click for the next style."},
    {555, 258, "Node style: plain, hollow. Click for the next style."},
    {555, 259, "Node style: raised. Click for the next style."},
    {555, 260, "Node style: raised, hollow. Click for the next style."},
    {555, 261, "Node style: sunken. Click for the next style."},
    {555, 262, "Node style: sunken, hollow. Click for the next style."},
    {555, 263, "Node style: drop shadow. Click for the next style."},
    {555, 264, "Node style: drop shadow, hollow. Click for the next style."},
    {555, 300, "This node's embedded object is missing; it has no attributes to show."},
    {555, 301, "Main diagram"},
    {555, 302, "The view was saved as %1."},
    {555, 304, "The diagram %1 cannot be read or holds no objects."},
    {555, 305, "Not enough memory while reading %1; only part of it was read."},
    {555, 306, "Data set %1 lacks a column: it needs _TYPE_ _ID_ _X1_ _Y1_ _X2_ _Y2_."},
    {555, 307, "The dialog %3 could not be shown (%1 %2 %4)."},
    {555, 308, "The diagram was saved automatically."},
    {555, 311, "Not available while the view is compressed."},
    {555, 312, "Item %2 (%3) of the diagram list was skipped: key %1has a value that is not valid."},
    {555, 313, "Copying."},
    {555, 314, "The embedded object was released from its node."},
    {555, 315, "Printing finished."},
    {555, 317, "An object with an item number of its own is now placed by the diagram."},
    {555, 318, "Catalog entry %1 cannot be read."},
    {555, 319, "Row %2 of the data set was skipped: column %1has a value that is not valid."},
    {555, 321, "Extended attributes on: permissions and limits are reported."},
    {555, 322, "Extended attributes off."},
    {555, 323, "This node already has its limit of %1 outgoing arrows."},
    {555, 324, "This node already has its limit of %1 incoming arrows."},
    {555, 325, "The print device could not be opened: the device refused (code 2059)."},
    {555, 326, "The print device could not be opened (code 0x80000803)."},
    {555, 327, "The print device could not be opened (code 0x8000480C)."},
    {555, 329, "The current device cannot draw; editing was switched off."},
    {555, 330, "Color %1 could only be approximated on this device."},
    {555, 331, "Object without text"},

    // ---- 556: menu labels and the class description ------------------------------
    {556, 1, "Fonts..."},
    {556, 2, "Colors..."},
    {556, 3, "Lines..."},
    {556, 4, "Remove"},
    {556, 5, "Copy"},
    {556, 6, "Paste"},
    {556, 7, "Make defaults from this"},
    {556, 8, "Lower"},
    {556, 9, "Raise"},
    {556, 10, "Detach object"},
    {556, 30, "Fonts..."},
    {556, 31, "Colors..."},
    {556, 32, "Lines..."},
    {556, 33, "Remove"},
    {556, 34, "Paste"},
    {556, 35, "Make defaults from this"},
    {556, 60, "Editing off"},
    {556, 61, "Editing on"},
    {556, 62, "Tool palette"},
    {556, 63, "Fonts..."},
    {556, 64, "Colors..."},
    {556, 65, "Lines..."},
    {556, 66, "Arrows..."},
    {556, 67, "Remove"},
    {556, 68, "Copy"},
    {556, 69, "Condense"},
    {556, 70, "Compress"},
    {556, 71, "Save as..."},
    {556, 72, "Print options..."},
    {556, 73, "Print"},
    {556, 74, "Help"},
    {556, 75, "Refresh"},
    {556, 76, "Go back"},
    {556, 90, "Attributes..."},
    {556, 91, "Attributes..."},
    {556, 92, "Attributes..."},
    {556, 93, "Process flow diagram"},
    {556, 100, "Apply shape to selected nodes"},
    {556, 101, "Apply all defaults to selection"},
    {556, 110, "Plain"},
    {556, 111, "Raised"},
    {556, 112, "Sunken"},
    {556, 113, "Drop shadow"},
    {556, 114, "Plain, hollow"},
    {556, 115, "Raised, hollow"},
    {556, 116, "Sunken, hollow"},
    {556, 117, "Drop shadow, hollow"},
    {556, 118, "Apply style to selected nodes"},
    {556, 120, "Right-angle routing"},
    {556, 121, "Straight routing"},
    {556, 122, "Apply routing to selected arrows"},
    {556, 125, "Center arrow ends"},
    {556, 126, "Free arrow ends"},
    {556, 130, "Align left"},
    {556, 131, "Center"},
    {556, 132, "Align right"},
    {556, 133, "Apply alignment to selection"},
    {556, 140, "Square corners"},
    {556, 141, "Rounded corners"},
    {556, 142, "Bevelled corners"},
    {556, 143, "Apply corners to selected arrows"},
    {556, 145, "Head at end"},
    {556, 146, "Head at start"},
    {556, 147, "Heads at both ends"},
    {556, 148, "No arrow head"},
    {556, 149, "Apply heads to selected arrows"},
    {556, 155, "Fixed arrow routes"},
    {556, 156, "Free arrow routes"},
    {556, 160, "Drag mode on"},
    {556, 161, "Drag mode off"},
});

// The one ordering of the table, shared by the compile-time check and the binary search; if the
// two used different rules, a table that passes the check could still be searched wrongly. It is
// constexpr so that the static_assert can run it. The text takes no part in the order, which lets
// a search key go without one, and lets the same words appear under several numbers, as "Fonts..."
// does at 556/1, 556/30 and 556/63.
constexpr bool key_less(const MessageText &a, const MessageText &b)
{
    // The number counts only when the groups are equal: 532/111 comes before 554/13 although 111
    // is larger than 13, and within group 532 the row 15 comes before 111 because the comparison
    // is numeric. Joining two independent tests with "or" would put each of 532/111 and 554/13
    // before the other, which is no order a binary search can use.
    return a.group != b.group ? a.group < b.group : a.number < b.number;
}

// Comparing neighbours is enough to prove the whole table: the order is transitive, so if each row
// is less than the next, no two rows anywhere are out of place or share a key. It runs during
// compilation and costs nothing at run time. A new row therefore has to go in at its sorted
// position within its group, not at the end of the list.
constexpr bool strictly_sorted()
{
    // Starts at 1 so that `i - 1` is a valid index. The test asks for "less than", not "not
    // greater than", so a repeated key fails as well: with 556/30 entered twice, key_less is false
    // for the pair and the build stops. Without that, lower_bound would find the first of the two
    // rows and the second could never be reached.
    for (size_t i = 1; i < k_texts.size(); ++i)
        if (!key_less(k_texts[i - 1], k_texts[i])) return false;
    return true;
}
// Lookup is a binary search: a misplaced or repeated row would hide a message.
static_assert(strictly_sorted(), "message table rows must be sorted by (group, number), no repeats");

}  // namespace

// A view of the table itself, in (group, number) order, with nothing copied. The array has static
// storage, so the span stays valid for the whole run. It suits walking through all texts; for a
// single one, find_message_text is quicker.
std::span<const MessageText> message_texts() { return k_texts; }

// The optional keeps two cases apart that an empty view would merge: 554/21 is a row whose text is
// empty and gives a value, while 554/20 has no row and gives nullopt. MessageCenter::exists relies
// on this difference, and MessageCenter::lookup gives it up by turning both into an empty view.
// Nothing here allocates, so host_msg_text can call it without a guard.
std::optional<std::string_view> find_message_text(int32_t group, int32_t number)
{
    // lower_bound compares whole rows through key_less, so the wanted key is dressed as a row. Its
    // null text is never read, because key_less looks at the group and number alone; an order that
    // also looked at the text would break this.
    const MessageText key{group, number, nullptr};
    // Finds the first row that is not less than the key, which is the wanted row only if that row
    // exists. Otherwise it is the next one up: 554/14 stops at 554/21, the row after 554/13. The
    // result depends on the sorting asserted above.
    auto it = std::lower_bound(k_texts.begin(), k_texts.end(), key, key_less);
    // The end test must come first, since the end iterator may not be dereferenced: 556/162 lies
    // beyond the last row, 556/161, and lands there. Both halves of the key then have to match.
    // The number alone would not do: 129/503 has no row, and the search stops at 146/503, where
    // the number agrees but the group does not. The group alone would let 554/14 return the text
    // of 554/21.
    if (it == k_texts.end() || it->group != group || it->number != number) return std::nullopt;
    // The view refers to text that lasts as long as the program, so callers may hold it without
    // copying. It is the raw pattern: 555/65 comes back as "Selected: %1", and format_message puts
    // the arguments in later.
    return std::string_view(it->text);
}

}  // namespace duv
