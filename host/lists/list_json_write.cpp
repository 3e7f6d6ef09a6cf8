// list_json_write.cpp: writing a host list as JSON (RapidJSON's writers).
#include "lists/latin1.h"
#include "lists/list_json.h"
#include "lists/list_name.h"
#include "lists/list_store.h"
#include "lists/missing.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <new>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace duv {
namespace {

// Thrown out of the writer when the bytes it made cannot be handed on.
struct StoppedWriting {};

// RapidJSON output stream handing its bytes on in large chunks, so that a
// long list is never held whole in memory: a character costs a comparison
// and a store.
struct ChunkSink {
    using Ch = char;
    static constexpr size_t kChunk = size_t{1} << 18;

    const PutBytes &put;
    std::vector<char> buffer = std::vector<char>(kChunk);
    size_t used = 0;

    void Put(char c)
    {
        if (used == buffer.size()) hand_on();
        buffer[used++] = c;
    }
    void Flush() {}
    void hand_on()
    {
        if (used > 0 && !put(std::string_view(buffer.data(), used))) throw StoppedWriting{};
        used = 0;
    }
    void reserve(size_t count)
    {
        if (buffer.size() - used >= count) return;
        hand_on();
        if (buffer.size() < count) buffer.resize(count);
    }
};

// RapidJSON's writers reserve room for a whole string or number, then put
// its characters without checking each: found for ChunkSink by argument-
// dependent lookup, in place of RapidJSON's general forms.
inline void PutReserve(ChunkSink &sink, size_t count) { sink.reserve(count); }
inline void PutUnsafe(ChunkSink &sink, char c) { sink.buffer[sink.used++] = c; }

bool is_pointer(const ListItem &item)
{
    return item.value.kind == ItemKind::pointer || item.value.kind == ItemKind::reference;
}

// Object form needs every written item named and no name twice. The list's
// own name index answers that when no pointer items are left out.
bool writes_as_object(const host_list &list)
{
    if (list.empty()) return true;
    size_t written = 0;
    bool skips = false;
    for (const ListItem &item : list.items()) {
        if (is_pointer(item)) {
            skips = true;
            continue;
        }
        if (!is_named(item.name)) return false;
        ++written;
    }
    if (!skips) return list.distinct_names() == written;
    std::unordered_set<std::string> names;
    for (const ListItem &item : list.items()) {
        if (!is_pointer(item) && !names.insert(fold_name(item.name)).second) return false;
    }
    return true;
}

// Storage is short already when this runs: a message that cannot be stored
// is dropped rather than thrown.
void report_quietly(std::string &error, const char *message) noexcept
{
    try {
        error = message;
    } catch (const std::bad_alloc &) {
        error.clear();
    }
}

// Shortest text that reads back as the same double.
std::string_view number_text(double value, char (&buffer)[32])
{
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, static_cast<size_t>(result.ptr - buffer)};
}

template <class Writer>
class JsonListWriter {
public:
    explicit JsonListWriter(Writer &writer) : writer_(writer) {}

    int32_t write(const host_list &list)
    {
        if (std::find(path_.begin(), path_.end(), list.id()) != path_.end())
            return fail("list " + std::to_string(list.id()) + " contains itself");
        if (path_.size() >= kMaxListDepth)
            return fail("lists nested deeper than " + std::to_string(kMaxListDepth) + " levels");
        path_.push_back(list.id());
        int32_t rc = writes_as_object(list) ? write_members(list) : write_pairs(list);
        path_.pop_back();
        return rc;
    }

    const std::string &error() const { return error_; }

private:
    int32_t write_members(const host_list &list)
    {
        writer_.StartObject();
        for (const ListItem &item : list.items()) {
            if (is_pointer(item)) continue;
            const std::string_view key = utf8_view_of_latin1(item.name, scratch_);
            writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()), true);
            if (int32_t rc = write_value(item.value)) return rc;
        }
        writer_.EndObject();
        return HOST_OK;
    }

    int32_t write_pairs(const host_list &list)
    {
        writer_.StartArray();
        for (const ListItem &item : list.items()) {
            if (is_pointer(item)) continue;
            writer_.StartArray();
            if (is_named(item.name)) {
                write_text(item.name);
            } else {
                writer_.Null();
            }
            if (int32_t rc = write_value(item.value)) return rc;
            writer_.EndArray();
        }
        writer_.EndArray();
        return HOST_OK;
    }

    int32_t write_value(const ItemValue &value)
    {
        switch (value.kind) {
        case ItemKind::numeric:
            write_number(value.number);
            return HOST_OK;
        case ItemKind::character:
            write_text(value.text);
            return HOST_OK;
        case ItemKind::list:
            if (const host_list *sub = lists().get(value.list)) return write(*sub);
            writer_.Null();
            return HOST_OK;
        case ItemKind::pointer:
        case ItemKind::reference:
            return HOST_OK;
        }
        return HOST_OK;
    }

    void write_text(std::string_view latin1)
    {
        const std::string_view text = utf8_view_of_latin1(latin1, scratch_);
        writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true);
    }

    void write_number(double number)
    {
        if (is_missing(number)) {
            writer_.Null();
            return;
        }
        char buffer[32];
        std::string_view text = number_text(number, buffer);
        writer_.RawValue(text.data(), text.size(), rapidjson::kNumberType);
    }

    int32_t fail(std::string message)
    {
        error_ = std::move(message);
        return HOST_E_FORMAT;
    }

    Writer &writer_;
    std::vector<host_list_id> path_;  // lists being written, outermost first
    std::string scratch_;
    std::string error_;
};

template <class Writer>
int32_t write_with(const host_list &list, const PutBytes &put, std::string &error)
{
    ChunkSink sink{put};
    Writer writer(sink);
    if constexpr (std::is_same_v<Writer, rapidjson::PrettyWriter<ChunkSink>>) writer.SetIndent(' ', 2);
    JsonListWriter<Writer> lists_writer(writer);
    if (int32_t rc = lists_writer.write(list)) {
        error = lists_writer.error();
        return rc;
    }
    sink.hand_on();
    return HOST_OK;
}

}  // namespace

int32_t list_to_json(host_list_id id, const PutBytes &put, std::string &error, bool pretty)
{
    try {
        const host_list *list = lists().get(id);
        if (!list) {
            error = "list " + std::to_string(id) + " does not exist";
            return HOST_E_BADLIST;
        }
        return pretty ? write_with<rapidjson::PrettyWriter<ChunkSink>>(*list, put, error)
                      : write_with<rapidjson::Writer<ChunkSink>>(*list, put, error);
    } catch (const StoppedWriting &) {
        report_quietly(error, "the written bytes could not be stored");
        return HOST_E_IO;
    } catch (const std::bad_alloc &) {
        report_quietly(error, "out of storage while writing a list");
        return HOST_E_NOMEM;
    }
}

int32_t list_to_json(host_list_id id, std::string &out, std::string &error, bool pretty)
{
    std::string text;
    const PutBytes append = [&text](std::string_view bytes) {
        text.append(bytes);
        return true;
    };
    if (int32_t rc = list_to_json(id, append, error, pretty)) return rc;
    out.swap(text);
    return HOST_OK;
}

}  // namespace duv
