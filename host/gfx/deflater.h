// deflater.h: data deflated in the zlib format with ISA-L's igzip, for PNG pictures and PDF streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace duv {

// Deflates at igzip's fastest level, which runs several times faster than
// zlib's on the host's output (flat colour, repeated drawing operators) and
// makes files of about the same size. One stream at a time: start() begins
// one, add() feeds it, the last add() ends it.
class Deflater {
public:
    // Throws std::bad_alloc.
    Deflater();
    ~Deflater();
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // Begins a new stream (a zlib header, then deflated data).
    void start();
    // Begins one part of a stream deflated in parts, each on its own (on any
    // thread): raw deflated data, no header or checksum, ended by a full
    // flush so that the parts joined in order make one stream; the `final`
    // part ends the stream instead. Whoever joins them writes the zlib
    // header before and the Adler-32 of all the data after.
    void start_part(bool final);
    // Deflates `size` bytes and appends what comes out to `out`; `last` ends
    // the stream (the checksum follows) or the part. False when igzip refuses; throws
    // std::bad_alloc when `out` cannot grow.
    bool add(const void *data, size_t size, bool last, std::string &out);

    // A whole stream of `size` bytes appended to `out`.
    bool deflate(const void *data, size_t size, std::string &out)
    {
        start();
        return add(data, size, true, out);
    }

private:
    bool add_piece(const uint8_t *data, size_t size, bool last, std::string &out);

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace duv
