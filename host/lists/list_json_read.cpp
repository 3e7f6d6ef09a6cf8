// list_json_read.cpp: reading a host list from JSON (simdjson's On-Demand API).
#include "lists/latin1.h"
#include "lists/list_json.h"
#include "lists/list_name.h"
#include "lists/list_store.h"
#include "lists/missing.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace duv {
namespace {

namespace od = simdjson::ondemand;

static_assert(kJsonReadAhead >= simdjson::SIMDJSON_PADDING, "callers must leave the parser its read-ahead");

}  // namespace

const char *json_problem(int error)
{
    const auto code = static_cast<simdjson::error_code>(error);
    switch (code) {
    case simdjson::TAPE_ERROR:
        return "malformed JSON (a comma, colon, brace or bracket missing or extra)";
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
        return "the text ends inside a list";
    case simdjson::UNCLOSED_STRING:
        return "a string is opened but never closed";
    case simdjson::NUMBER_ERROR:
        return "not a valid number";
    case simdjson::NUMBER_OUT_OF_RANGE:
        return "number out of range";
    case simdjson::UTF8_ERROR:
        return "the text is not valid UTF-8";
    case simdjson::EMPTY:
        return "no JSON text";
    case simdjson::DEPTH_ERROR:
        return "lists nested too deeply";
    case simdjson::STRING_ERROR:
        return "a string holds a bad escape (a \\u escape must name a whole character)";
    case simdjson::IO_ERROR:
        return "the file cannot be read";
    default:
        return simdjson::error_message(code);
    }
}

namespace {

const char *syntax_problem(simdjson::error_code code) { return json_problem(static_cast<int>(code)); }

void report_quietly(std::string &error, const char *message) noexcept
{
    try {
        error = message;
    } catch (const std::bad_alloc &) {
        error.clear();
    }
}

// One read: the lists it creates are deleted again unless it succeeds.
class JsonListReader {
public:
    // `room`: bytes allocated at text.data(); with enough beyond the text the
    // parser reads it where it lies, otherwise from a padded copy.
    JsonListReader(std::string_view text, size_t room)
    {
        // A byte-order mark may begin a UTF-8 file; it is no part of the list.
        static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            text.remove_prefix(kByteOrderMark.size());
            room -= kByteOrderMark.size();
        }
        if (room >= text.size() + simdjson::SIMDJSON_PADDING) {
            json_ = text;
            room_ = room;
        } else {
            copy_ = simdjson::padded_string(text);
            json_ = std::string_view(copy_.data(), copy_.size());
            room_ = copy_.size() + simdjson::SIMDJSON_PADDING;
        }
    }
    ~JsonListReader()
    {
        if (!succeeded_)
            for (host_list_id id : created_) lists().destroy(id);
    }
    JsonListReader(const JsonListReader &) = delete;
    JsonListReader &operator=(const JsonListReader &) = delete;

    int32_t read(host_list_id &out, std::string &error)
    {
        int32_t rc = read_document();
        if (rc) {
            error = std::move(error_);
            return rc;
        }
        out = created_.front();
        succeeded_ = true;
        return HOST_OK;
    }

private:
    int32_t read_document()
    {
        auto document = parser_.iterate(json_.data(), json_.size(), room_);
        if (document.error()) return fail_unplaced(document.error());
        document_ = std::move(document.value_unsafe());
        const char *start = position();
        od::json_type type;
        if (auto error = document_.type().get(type)) return fail_syntax(error, start);
        if (type != od::json_type::object && type != od::json_type::array)
            return fail(start, "expected a JSON object or array (a list)");
        od::value top;
        if (auto error = document_.get_value().get(top)) return fail_syntax(error, start);
        host_list_id id = 0;
        if (int32_t rc = read_list(top, 1, id)) return rc;
        const char *rest = nullptr;
        if (!document_.current_location().get(rest)) return fail(rest, "unexpected text after the list");
        return HOST_OK;
    }

    int32_t read_list(od::value &value, size_t depth, host_list_id &out)
    {
        const char *at = value.raw_json_token().data();
        if (depth > kMaxListDepth)
            return fail(at, "lists nested deeper than " + std::to_string(kMaxListDepth) + " levels");
        created_.push_back(0);  // room first, so a created list is always recorded
        host_list_id id = lists().create();
        if (id == 0) throw std::bad_alloc();
        created_.back() = id;
        host_list &list = *lists().get(id);
        // Lists side by side are mostly alike (one per stored object): room
        // for as many items as the last list read at this depth spares the
        // list moving its items again and again as it grows.
        if (sizes_.size() <= depth) sizes_.resize(depth + 1, 0);
        list.reserve(sizes_[depth]);
        od::json_type type;
        if (auto error = value.type().get(type)) return fail_syntax(error, at);
        int32_t rc = type == od::json_type::object ? read_members(value, list, depth)
                                                   : read_pairs(value, list, depth);
        if (rc) return rc;
        sizes_[depth] = list.size();
        out = id;
        return HOST_OK;
    }

    int32_t read_members(od::value &value, host_list &list, size_t depth)
    {
        od::object object;
        if (auto error = value.get_object().get(object)) return fail_syntax(error, value.raw_json_token().data());
        if (known_.size() <= depth) known_.resize(depth + 1);
        size_t index = 0;
        // Every name so far is the one the object before had at its place:
        // whether the list holds a name already is then known from there.
        bool as_before = true;
        for (auto member : object) {
            // The field is used where the iterator left it: copying it out
            // (16 bytes written in parts, read whole) stalled every member.
            if (auto error = member.error()) return fail_syntax(error, position());
            od::field &field = member.value_unsafe();
            KnownName *known = nullptr;
            bool same_place = false;
            if (int32_t rc = name_of(field, depth, index, known, same_place)) return rc;
            as_before = as_before && same_place && index < known_[depth].whole;
            if (!as_before) known->held = list.holds_name(known->name, known->fingerprint);
            ++index;
            // The value is read into its item where it lies (a failed read
            // deletes the whole list anyway); read_value keeps it storable.
            ItemValue &item = list.append_in_place(known->name, known->fingerprint, known->held);
            if (int32_t rc = read_value(field.value(), depth, item)) return rc;
        }
        known_[depth].whole = std::min(index, kMostKnownNames);
        return HOST_OK;
    }

    // A member's name, decoded. The objects of one list are mostly alike
    // (one per stored object), so the name decoded for the member at the
    // same place in the object before is taken again when the raw key is
    // the same: decoding, checking and fingerprinting every name of a large
    // file cost more than the rest of storing it.
    struct KnownName {
        std::string raw;          // the key as written, without its quotes
        bool comparable = false;  // short enough to compare within the parser's read-ahead
        std::string name;         // in stored form
        uint32_t fingerprint = 0;
        bool held = false;        // an earlier member of its object had the same name
    };
    // The names of the last object read at one depth, by place.
    struct KnownRow {
        std::vector<KnownName> names;
        // Places from the first on that the last object had, every one set
        // by it: their `held` is right for an object with the same names there.
        size_t whole = 0;
    };
    static constexpr size_t kLongestKnownKey = 48;
    static constexpr size_t kMostKnownNames = 256;  // per object: the places of a record's fields

    // `same_place`: the name was taken from the object before, at this place.
    int32_t name_of(od::field &field, size_t depth, size_t index, KnownName *&known, bool &same_place)
    {
        const char *raw = field.key().raw();
        std::vector<KnownName> &row = known_[depth].names;
        if (index < row.size()) {
            KnownName &last = row[index];
            // Equal bytes up to an unescaped closing quote: the same key.
            if (last.comparable && same_bytes(raw, last.raw.data(), last.raw.size()) && raw[last.raw.size()] == '"') {
                known = &last;
                same_place = true;
                return HOST_OK;
            }
        }
        same_place = false;
        if (index < kMostKnownNames && index >= row.size()) row.resize(index + 1);
        KnownName &decoded = index < kMostKnownNames ? row[index] : unplaced_;
        std::string_view key;
        if (auto error = field.unescaped_key().get(key)) return fail_syntax(error, raw - 1);
        decoded.comparable = false;  // until it is whole
        if (int32_t rc = decode_name(key, raw - 1, decoded.name)) return rc;
        decoded.name.resize(stored_name(decoded.name).size());
        decoded.fingerprint = name_fingerprint(decoded.name);
        const size_t raw_length = raw_key_length(raw);
        decoded.comparable = raw_length <= kLongestKnownKey;
        decoded.raw.assign(raw, decoded.comparable ? raw_length : 0);
        known = &decoded;
        return HOST_OK;
    }

    // The same `n` bytes (a key's, at most kLongestKnownKey) at a and b, a
    // word at a time: every member's key is compared with the one before.
    static bool same_bytes(const char *a, const char *b, size_t n)
    {
        auto word = [](const char *p) {
            uint64_t w;
            std::memcpy(&w, p, sizeof w);
            return w;
        };
        if (n < sizeof(uint64_t)) {
            for (size_t i = 0; i < n; ++i)
                if (a[i] != b[i]) return false;
            return true;
        }
        for (size_t i = 0; i + sizeof(uint64_t) < n; i += sizeof(uint64_t))
            if (word(a + i) != word(b + i)) return false;
        return word(a + n - sizeof(uint64_t)) == word(b + n - sizeof(uint64_t));  // overlapping the one before
    }

    // Bytes of a raw key up to its closing quote (one the parser accepted).
    static size_t raw_key_length(const char *raw)
    {
        size_t n = 0;
        while (raw[n] != '"') n += raw[n] == '\\' ? 2 : 1;
        return n;
    }

    int32_t read_pairs(od::value &value, host_list &list, size_t depth)
    {
        od::array array;
        if (auto error = value.get_array().get(array)) return fail_syntax(error, value.raw_json_token().data());
        for (auto element : array) {
            od::value pair;
            if (auto error = std::move(element).get(pair)) return fail_syntax(error, position());
            if (int32_t rc = read_pair(pair, list, depth)) return rc;
        }
        return HOST_OK;
    }

    // One [name, value] pair of the array form.
    int32_t read_pair(od::value &pair, host_list &list, size_t depth)
    {
        const char *at = pair.raw_json_token().data();
        static constexpr const char *kPairExpected = "expected a [name, value] pair";
        od::json_type type;
        if (auto error = pair.type().get(type)) return fail_syntax(error, at);
        if (type != od::json_type::array) return fail(at, kPairExpected);
        od::array elements;
        if (auto error = pair.get_array().get(elements)) return fail_syntax(error, at);
        std::string name;
        ItemValue item;
        size_t count = 0;
        for (auto element : elements) {
            od::value part;
            if (auto error = std::move(element).get(part)) return fail_syntax(error, position());
            int32_t rc = count == 0 ? read_item_name(part, name)
                       : count == 1 ? read_value(part, depth, item)
                                    : fail(part.raw_json_token().data(), kPairExpected);
            if (rc) return rc;
            ++count;
        }
        if (count != 2) return fail(at, kPairExpected);
        if (int32_t rc = list.append(std::move(name), std::move(item))) return fail(at, "item not stored", rc);
        return HOST_OK;
    }

    int32_t read_item_name(od::value &part, std::string &name)
    {
        const char *at = part.raw_json_token().data();
        od::json_type type;
        if (auto error = part.type().get(type)) return fail_syntax(error, at);
        if (type == od::json_type::null) return read_null(part, at);
        if (type != od::json_type::string) return fail(at, "expected a string or null as item name");
        std::string_view text;
        if (auto error = part.get_string().get(text)) return fail_syntax(error, at);
        return decode_name(text, at, name);
    }

    // Into a fresh item (the number 0), each value as the host stores it.
    int32_t read_value(od::value &value, size_t depth, ItemValue &item)
    {
        const char *at = value.raw_json_token().data();
        od::json_type type;
        if (auto error = value.type().get(type)) return fail_syntax(error, at);
        switch (type) {
        case od::json_type::number: {
            double number = 0;
            if (value.get_double().get(number)) return fail(at, "not a valid number, or out of range");
            item.number = number;
            return HOST_OK;
        }
        case od::json_type::string: {
            std::string_view text;
            if (auto error = value.get_string().get(text)) return fail_syntax(error, at);
            item.kind = ItemKind::character;
            return decode_text(text, at, item.text);
        }
        case od::json_type::boolean: {
            bool flag = false;
            if (value.get_bool().get(flag)) return fail(at, "expected true or false");
            item.number = flag ? 1 : 0;
            return HOST_OK;
        }
        case od::json_type::null:
            item.number = missing_value();
            return read_null(value, at);
        case od::json_type::object:
        case od::json_type::array: {
            host_list_id id = 0;
            if (int32_t rc = read_list(value, depth + 1, id)) return rc;
            item.kind = ItemKind::list;
            item.list = id;
            return HOST_OK;
        }
        }
        return fail(at, "unexpected value");
    }

    // type() looks at the first letter only: "nul" must still be refused.
    int32_t read_null(od::value &value, const char *at)
    {
        bool is_null = false;
        if (value.is_null().get(is_null) || !is_null) return fail(at, "expected null");
        return HOST_OK;
    }

    int32_t decode_name(std::string_view utf8, const char *at, std::string &name)
    {
        if (int32_t rc = decode_text(utf8, at, name)) return rc;
        if (!name_fits(name))
            return fail(at, "item name longer than " + std::to_string(kMaxNameLength) + " characters");
        return HOST_OK;
    }

    int32_t decode_text(std::string_view utf8, const char *at, std::string &text)
    {
        uint32_t bad = 0;
        if (!utf8_to_latin1(utf8, text, bad)) return fail(at, unstorable_character(bad));
        if (text.size() > kMaxTextLength)
            return fail(at, "text longer than " + std::to_string(kMaxTextLength) + " characters");
        return HOST_OK;
    }

    // The same into an item's text: ASCII (nearly every text) as it stands,
    // others decoded in a scratch string first.
    int32_t decode_text(std::string_view utf8, const char *at, ShortText &text)
    {
        if (utf8.size() <= kMaxTextLength && all_ascii(utf8)) {
            text.assign(utf8.data(), utf8.size());
            return HOST_OK;
        }
        if (int32_t rc = decode_text(utf8, at, scratch_)) return rc;
        text = scratch_;
        return HOST_OK;
    }

    static std::string unstorable_character(uint32_t code_point)
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code_point));
        return std::string("character ") + hex + " is not Latin-1: the host cannot store it";
    }

    // ---- errors ----

    const char *position()
    {
        const char *at = nullptr;
        if (document_.current_location().get(at)) return json_.data() + json_.size();
        return at;
    }

    int32_t fail(const char *at, const std::string &problem, int32_t rc = HOST_E_FORMAT)
    {
        error_ = where(at) + problem;
        return rc;
    }

    int32_t fail_syntax(simdjson::error_code code, const char *at)
    {
        const char *current = position();
        // The parser's own position is where it noticed the problem; it is
        // nearer the cause than the start of the value being read.
        return fail(std::max(at, current), syntax_problem(code));
    }

    // Errors found before any value is read: only a bad encoding has a place.
    int32_t fail_unplaced(simdjson::error_code code)
    {
        std::string_view text(json_.data(), json_.size());
        if (code == simdjson::UTF8_ERROR) {
            size_t offset = first_invalid_utf8(text);
            if (offset != std::string_view::npos) return fail(json_.data() + offset, syntax_problem(code));
        }
        if (code == simdjson::UNCLOSED_STRING) return fail(json_.data() + last_string_start(text), syntax_problem(code));
        error_ = syntax_problem(code);
        return HOST_E_FORMAT;
    }

    // Where the last string of the text begins: the one left open when the
    // text ends inside a string.
    static size_t last_string_start(std::string_view text)
    {
        size_t start = 0;
        bool inside = false;
        for (size_t i = 0; i < text.size(); ++i) {
            if (inside && text[i] == '\\') {
                ++i;
            } else if (text[i] == '"') {
                if (!inside) start = i;
                inside = !inside;
            }
        }
        return start;
    }

    // "line L, column C: " of a place in the text (columns count bytes, from 1).
    std::string where(const char *at) const
    {
        size_t offset = std::min(static_cast<size_t>(at - json_.data()), json_.size());
        std::string_view before(json_.data(), offset);
        size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
        size_t line_start = before.rfind('\n');
        size_t column = line_start == std::string_view::npos ? offset + 1 : offset - line_start;
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    }

    simdjson::padded_string copy_;
    std::string_view json_;
    size_t room_ = 0;
    od::parser parser_;
    od::document document_;
    std::vector<host_list_id> created_;
    std::vector<size_t> sizes_;      // items of the last list read at each depth
    std::vector<KnownRow> known_;                // names of the last object read at each depth
    KnownName unplaced_;                         // a name decoded beyond the places kept
    std::string error_;
    std::string scratch_;  // a text being decoded
    bool succeeded_ = false;
};

int32_t read_json(std::string_view text, size_t room, host_list_id &out, std::string &error)
{
    try {
        JsonListReader reader(text, room);
        return reader.read(out, error);
    } catch (const std::bad_alloc &) {
        report_quietly(error, "out of storage while reading a list");
        return HOST_E_NOMEM;
    }
}

}  // namespace

int32_t list_from_json(std::string_view text, host_list_id &out, std::string &error)
{
    return read_json(text, text.size(), out, error);
}

int32_t list_from_json_text(const std::string &text, host_list_id &out, std::string &error)
{
    return read_json(text, text.capacity(), out, error);
}

}  // namespace duv
