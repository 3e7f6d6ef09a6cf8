// deflater.cpp: igzip streams in the zlib format, deflated straight into the caller's string.
#include "gfx/deflater.h"

#include <isa-l/igzip_lib.h>

#include <vector>

namespace duv {

struct Deflater::State {
    isal_zstream z{};
    bool ends_stream = true;  // false: a part that ends in a full flush
    std::vector<uint8_t> level_buffer = std::vector<uint8_t>(ISAL_DEF_LVL1_DEFAULT);
};

Deflater::Deflater() : state_(std::make_unique<State>()) {}

Deflater::~Deflater() = default;

void Deflater::start()
{
    isal_zstream &z = state_->z;
    isal_deflate_init(&z);
    z.level = 1;
    z.level_buf = state_->level_buffer.data();
    z.level_buf_size = static_cast<uint32_t>(state_->level_buffer.size());
    z.gzip_flag = IGZIP_ZLIB;
    state_->ends_stream = true;
}

void Deflater::start_part(bool final)
{
    start();
    state_->z.gzip_flag = IGZIP_DEFLATE;
    state_->ends_stream = final;
}

bool Deflater::add(const void *data, size_t size, bool last, std::string &out)
{
    // igzip counts in 32 bits: larger data goes in pieces.
    constexpr size_t kPiece = size_t{1} << 30;
    const auto *bytes = static_cast<const uint8_t *>(data);
    for (; size > kPiece; bytes += kPiece, size -= kPiece)
        if (!add_piece(bytes, kPiece, false, out)) return false;
    return add_piece(bytes, size, last, out);
}

bool Deflater::add_piece(const uint8_t *data, size_t size, bool last, std::string &out)
{
    isal_zstream &z = state_->z;
    z.next_in = const_cast<uint8_t *>(data);
    z.avail_in = static_cast<uint32_t>(size);
    const bool ends = last && state_->ends_stream;
    const bool flushes = last && !ends;
    z.end_of_stream = ends ? 1 : 0;
    z.flush = flushes ? FULL_FLUSH : NO_FLUSH;
    while (true) {
        // Room for all of it stored, should it not shrink; more rounds if not.
        const size_t used = out.size();
        const size_t room = size_t{z.avail_in} + 1024;
        out.resize(used + room);
        z.next_out = reinterpret_cast<uint8_t *>(out.data() + used);
        z.avail_out = static_cast<uint32_t>(room);
        const int rc = isal_deflate(&z);
        out.resize(used + room - z.avail_out);
        if (rc != COMP_OK) return false;
        if (ends ? z.internal_state.state == ZSTATE_END
                 : z.avail_in == 0 && (!flushes || z.avail_out > 0 || z.internal_state.state == ZSTATE_NEW_HDR))
            return true;
    }
}

}  // namespace duv
