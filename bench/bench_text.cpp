// bench_text.cpp: trimming and comparing blank-padded names, eight bytes at a
// time against a plain byte loop, and case-blind comparison through the host.
#include "text/fixed_text.h"

#include "core/host.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

extern host_services *pfd_host;

namespace {

// ---- Byte-wise references: what the word-at-a-time routines must beat -------

int32_t bytewise_length(const char *text, int32_t length)
{
    if (!text || length <= 0) return 0;
    while (length > 0 && text[length - 1] == ' ') --length;
    return length;
}

int32_t bytewise_tail(const unsigned char *longer, int32_t from, int32_t n)
{
    for (int32_t k = from; k < n; ++k)
        if (longer[k] != ' ') return longer[k] < ' ' ? -(k + 1) : k + 1;
    return 0;
}

int32_t bytewise_compare(const char *a, int32_t a_length, const char *b, int32_t b_length)
{
    const int32_t la = a && a_length > 0 ? a_length : 0;
    const int32_t lb = b && b_length > 0 ? b_length : 0;
    const auto *ua = reinterpret_cast<const unsigned char *>(a);
    const auto *ub = reinterpret_cast<const unsigned char *>(b);
    const int32_t common = la < lb ? la : lb;
    for (int32_t k = 0; k < common; ++k)
        if (ua[k] != ub[k]) return ua[k] < ub[k] ? -(k + 1) : k + 1;
    if (la > lb) return bytewise_tail(ua, common, la);
    return -bytewise_tail(ub, common, lb);
}

// ---- Inputs ---------------------------------------------------------------------

// Names as the widget keeps them: a few words of varying length, padded with
// blanks to the field width. Lengths vary so that branch prediction does not
// learn one name.
std::vector<std::string> padded_names(size_t width)
{
    static const char *const words[] = {"REACTOR", "FEED", "PUMP", "HEAT_EXCHANGER", "COLUMN",
                                        "V", "STORAGE_TANK", "MIXER", "SEPARATOR", "COOLER"};
    std::vector<std::string> names;
    for (size_t i = 0; i < 64; ++i) {
        std::string name = words[i % 10];
        for (size_t extra = 0; extra < i % 4; ++extra) name += std::string("_") + words[(i * 7 + extra) % 10];
        name += "_" + std::to_string(i);
        name.resize(width, ' ');
        names.push_back(name);
    }
    return names;
}

// The same name in lower case: the worst case for a case-blind match, since
// every byte must be looked at.
std::vector<std::string> lower_case(std::vector<std::string> names)
{
    for (std::string &name : names)
        for (char &c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return names;
}

int32_t size_of(const std::string &s) { return static_cast<int32_t>(s.size()); }

// ---- Trimming --------------------------------------------------------------------

template <int32_t (*Length)(const char *, int32_t)>
void trim_names(benchmark::State &state)
{
    const auto names = padded_names(static_cast<size_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const std::string &name = names[i++ & 63];
        benchmark::DoNotOptimize(Length(name.data(), size_of(name)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// ---- Comparing -------------------------------------------------------------------

using CompareFn = int32_t (*)(const char *, int32_t, const char *, int32_t);

// Equal names of one width: the whole field is compared.
template <CompareFn Compare>
void compare_same_width(benchmark::State &state)
{
    const auto names = padded_names(static_cast<size_t>(state.range(0)));
    const auto copies = names;
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ & 63;
        benchmark::DoNotOptimize(Compare(names[k].data(), size_of(names[k]), copies[k].data(), size_of(copies[k])));
    }
}

// A name trimmed to its text against the same name padded to the field:
// the common part, then the padding scanned for a non-blank.
template <CompareFn Compare>
void compare_against_trimmed(benchmark::State &state)
{
    const auto names = padded_names(static_cast<size_t>(state.range(0)));
    std::vector<std::string> trimmed;
    for (const std::string &name : names) trimmed.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ & 63;
        benchmark::DoNotOptimize(Compare(trimmed[k].data(), size_of(trimmed[k]), names[k].data(), size_of(names[k])));
    }
}

// ---- Case-blind comparison (needs the host's upper-case table) -----------------

void equal_nocase(benchmark::State &state)
{
    auto host = std::make_unique<duv::Host>();
    pfd_host = host->services();
    const auto names = padded_names(static_cast<size_t>(state.range(0)));
    const auto lowered = lower_case(names);
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ & 63;
        benchmark::DoNotOptimize(
            pfd_text_equal_nocase(names[k].data(), size_of(names[k]), lowered[k].data(), size_of(lowered[k])));
    }
    pfd_host = nullptr;
}

} // namespace

BENCHMARK(trim_names<pfd_text_length>)->Name("text_length/words")->Arg(32)->Arg(84);
BENCHMARK(trim_names<bytewise_length>)->Name("text_length/bytes")->Arg(32)->Arg(84);
BENCHMARK(compare_same_width<pfd_text_compare>)->Name("text_compare_equal/words")->Arg(32)->Arg(84);
BENCHMARK(compare_same_width<bytewise_compare>)->Name("text_compare_equal/bytes")->Arg(32)->Arg(84);
BENCHMARK(compare_against_trimmed<pfd_text_compare>)->Name("text_compare_trimmed/words")->Arg(32)->Arg(84);
BENCHMARK(compare_against_trimmed<bytewise_compare>)->Name("text_compare_trimmed/bytes")->Arg(32)->Arg(84);
BENCHMARK(equal_nocase)->Name("text_equal_nocase")->Arg(32)->Arg(84);

BENCHMARK_MAIN();
