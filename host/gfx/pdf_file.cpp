// pdf_file.cpp: the header, objects at recorded offsets, streams, and the cross-reference table and trailer.
#include "gfx/pdf_file.h"

#include "gfx/number_text.h"

#include <cstdio>

namespace duv {

// Lays out a PDF front to back: open() writes the header, reserve() hands out numbers,
// begin_object() notes where each object starts, and end_file() turns those notes into the
// cross-reference table. Every reserved number must therefore be written before end_file(), and
// the caller closes the file afterwards.
bool PdfFile::open(const std::string &path)
{
    if (!file_.open(path)) return false;
    // A comment of bytes above 127 tells transfer programs the file is binary.
    file_.text() += "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    return true;
}

int32_t PdfFile::reserve()
{
    // The 0 holds the slot until begin_object() fills it; pushing before reading the size makes
    // the first number 1.
    offsets_.push_back(0);
    return static_cast<int32_t>(offsets_.size());
}

void PdfFile::begin_object(int32_t number)
{
    // Must be read before the "N 0 obj" text is appended, since the table has to point at the
    // number itself.
    offsets_.at(static_cast<size_t>(number - 1)) = file_.offset();
    std::string &out = file_.text();
    append_int(out, number);
    out += " 0 obj\n";
}

void PdfFile::end_object()
{
    file_.text() += "\nendobj\n";
    file_.written();
}

void PdfFile::deflated_object(int32_t number, std::string_view entries, std::string_view deflated)
{
    begin_object(number);
    std::string &out = file_.text();
    out += "<< /Length ";
    // Counts the deflated bytes only, not the line end put before "endstream".
    append_int(out, static_cast<int64_t>(deflated.size()));
    out += " /Filter /FlateDecode";
    if (!entries.empty()) {
        out += ' ';
        out += entries;
    }
    out += " >>\nstream\n";
    out += deflated;
    out += "\nendstream";
    end_object();
}

void PdfFile::stream_object(int32_t number, std::string_view entries, std::string_view data, Deflater &deflater)
{
    scratch_.clear();
    // A failed deflate still writes the object, but the file is marked failed, so close() removes
    // it.
    if (!deflater.deflate(data.data(), data.size(), scratch_)) file_.fail();
    deflated_object(number, entries, scratch_);
    // clear() keeps the capacity, so a buffer grown past 1 MiB is swapped away instead of being
    // held.
    if (scratch_.capacity() > (size_t{1} << 20)) std::string().swap(scratch_);
}

void PdfFile::end_file(int32_t root)
{
    const uint64_t table = file_.offset();
    std::string &out = file_.text();
    out += "xref\n0 ";
    // One more than the objects reserved, for the free entry 0: three objects give "0 4".
    append_int(out, static_cast<int64_t>(offsets_.size() + 1));
    out += "\n0000000000 65535 f \n";
    for (uint64_t offset : offsets_) {
        // The 15-byte header comes first, so 0 can't be a real object's offset.
        if (offset == 0) file_.fail();
        // Each entry is exactly 20 bytes, its line end included.
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
        out += entry;
        file_.written();
    }
    out += "trailer\n<< /Size ";
    append_int(out, static_cast<int64_t>(offsets_.size() + 1));
    out += " /Root ";
    append_reference(out, root);
    out += " >>\nstartxref\n";
    append_int(out, static_cast<int64_t>(table));
    out += "\n%%EOF\n";
    file_.written();
}

void append_reference(std::string &out, int32_t number)
{
    append_int(out, number);
    out += " 0 R";
}

}  // namespace duv
