// bare_json.cpp: a diagram file parsed with simdjson's DOM and written with RapidJSON, nothing more.
#include "baselines.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace compare {
namespace {

namespace dom = simdjson::dom;

// Every value once: numbers summed and string lengths counted, so that the
// parse cannot be skipped.
void visit(dom::element e, size_t &values, double &sum)
{
    // Containers count as values but keys do not; a key adds only its length to the sum. For
    // {"a":[1,2]} the count is 4 (object, array, two numbers) and the sum is 1 + 1 + 2 = 4.
    ++values;
    switch (e.type()) {
    case dom::element_type::OBJECT:
        for (dom::key_value_pair field : dom::object(e)) {
            sum += static_cast<double>(field.key.size());
            visit(field.value, values, sum);
        }
        break;
    case dom::element_type::ARRAY:
        for (dom::element item : dom::array(e)) visit(item, values, sum);
        break;
    case dom::element_type::INT64: sum += static_cast<double>(int64_t(e)); break;
    case dom::element_type::UINT64: sum += static_cast<double>(uint64_t(e)); break;
    case dom::element_type::DOUBLE: sum += double(e); break;
    case dom::element_type::STRING: sum += static_cast<double>(std::string_view(e).size()); break;
    case dom::element_type::BOOL:
    case dom::element_type::NULL_VALUE: break;
    }
}

// Writes the shortest text that reads back as the same double, so 100000 becomes 1e+05. That text
// needs at most 24 characters, which is why the 32-byte buffer is enough and the error code is not
// examined.
template <class Writer>
void emit_number(Writer &w, double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    w.RawValue(buffer, static_cast<size_t>(end - buffer), rapidjson::kNumberType);
}

// Walks the tree as visit does, but passes each value to the writer in document order. Lengths are
// given explicitly, so a string containing a zero character is written whole.
template <class Writer>
void emit(Writer &w, dom::element e)
{
    switch (e.type()) {
    case dom::element_type::OBJECT:
        w.StartObject();
        for (dom::key_value_pair field : dom::object(e)) {
            w.Key(field.key.data(), static_cast<rapidjson::SizeType>(field.key.size()), true);
            emit(w, field.value);
        }
        w.EndObject();
        break;
    case dom::element_type::ARRAY:
        w.StartArray();
        for (dom::element item : dom::array(e)) emit(w, item);
        w.EndArray();
        break;
    // Integers go through double so that all numbers share one text format; they stay exact up to
    // 2^53 in magnitude.
    case dom::element_type::INT64: emit_number(w, static_cast<double>(int64_t(e))); break;
    case dom::element_type::UINT64: emit_number(w, static_cast<double>(uint64_t(e))); break;
    case dom::element_type::DOUBLE: emit_number(w, double(e)); break;
    case dom::element_type::STRING: {
        const std::string_view s(e);
        w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()), true);
        break;
    }
    case dom::element_type::BOOL: w.Bool(bool(e)); break;
    case dom::element_type::NULL_VALUE: w.Null(); break;
    }
}

// Takes the reason from errno at the time of the call, giving for example "a.json.tmp-41: cannot
// write: File exists".
std::string system_reason(const std::string &path, const char *doing)
{
    return path + ": " + doing + ": " + std::strerror(errno);
}

}  // namespace

Outcome BareJson::parse(const std::string &path)
{
    // The element only refers to memory held by parser_, so it must be visited before that parser
    // loads anything else.
    dom::element document;
    if (auto error = parser_.load(path).get(document)) return Outcome::failed(path + ": " + simdjson::error_message(error));
    // Reset for each successful load, so the totals describe one document; a failed load leaves
    // the previous ones.
    values_ = 0;
    checksum_ = 0;
    visit(document, values_, checksum_);
    return {};
}

Outcome BareJson::keep_source(const std::string &path)
{
    // A parser of its own keeps source_ valid while parse() reuses parser_. This must succeed
    // before serialise() is called, since that writes source_.
    if (auto error = source_parser_.load(path).get(source_))
        return Outcome::failed(path + ": " + simdjson::error_message(error));
    return {};
}

Outcome BareJson::serialise(const std::string &path)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    emit(writer, source_);
    // Added to the buffer directly, after the root value is complete, so the file ends with a
    // newline.
    buffer.Put('\n');
    return write_atomically(path, buffer.GetString(), buffer.GetSize());
}

Outcome write_atomically(const std::string &path, const char *bytes, size_t size)
{
    // The temporary file sits beside the target, so the rename stays within one file system and
    // replaces the target in one step: a reader sees the old file or the new one, not a part.
    const std::string temporary = path + ".tmp-" + std::to_string(getpid());
    // O_EXCL refuses an existing temporary file instead of writing over it.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Outcome::failed(system_reason(temporary, "cannot write"));
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        // A signal before any byte was written only means trying again. A short write is handled
        // below by moving on by n bytes, and a result of zero counts as failure, so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            unlink(temporary.c_str());
            return Outcome::failed(system_reason(temporary, "cannot write"));
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    // The bytes are flushed before the rename, so that a crash cannot leave the final name on
    // unwritten contents.
    const bool flushed = fsync(fd) == 0;
    close(fd);
    if (!flushed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return Outcome::failed(system_reason(path, "cannot replace"));
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // Flushing the folder makes the rename itself durable. A bare name such as "a.json" has an
    // empty parent, hence ".". Failure here is ignored, as the new file is already in place.
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {};
}

}  // namespace compare
