/* module_entry.cpp: the module's exports (mcn_main, tkvercn1), its image
 * record, descriptor and version table, and the class registration done by
 * the entry routine. */
#include "entry/callbacks.h"
#include "entry/host_ops.h"
#include "entry/module_records.h"

#include <cstddef>
#include <cstring>

// Gives the host its way into the module. mcn_main stores the service block and module handle in
// the two globals below and returns the image record, whose module list leads to the descriptor
// and from there to pfd_module_entry. tkvercn1 separately copies out the version table. The
// records are constants, with the build date and time worked out from the compiler's macros.
host_services *pfd_host = nullptr;
void *pfd_module_handle = nullptr;

/* ---- Build identification ------------------------------------------------- */

namespace {

constexpr int month_of(const char *date)
{
    const char *names = "JanFebMarAprMayJunJulAugSepOctNovDec";
    for (int m = 0; m < 12; ++m)
        if (names[3 * m] == date[0] && names[3 * m + 1] == date[1] && names[3 * m + 2] == date[2])
            return m + 1;
    // Text that matches no month counts as January.
    return 1;
}

// __DATE__ pads a one-digit day with a blank, so "Mar  5 2024" gives 0 * 10 + 5.
constexpr int digit(char c) { return c == ' ' ? 0 : c - '0'; }

/* Days since 1970-01-01 of a civil date (proleptic Gregorian). */
constexpr long days_from_civil(long y, long m, long d)
{
    // Years start in March here, which puts the leap day last. For 2024-03-01, era is 5, yoe 24,
    // doy 0 and doe 8766, so the result is 730485 + 8766 - 719468 = 19783.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr uint64_t build_stamp()
{
    const char *date = __DATE__; /* "Mmm dd yyyy" */
    const char *time = __TIME__; /* "hh:mm:ss" */
    const long year = digit(date[7]) * 1000 + digit(date[8]) * 100 + digit(date[9]) * 10 + digit(date[10]);
    const long day = digit(date[4]) * 10 + digit(date[5]);
    const long days = days_from_civil(year, month_of(date), day);
    const long secs = (digit(time[0]) * 10 + digit(time[1])) * 3600 +
                      (digit(time[3]) * 10 + digit(time[4])) * 60 + digit(time[6]) * 10 + digit(time[7]);
    return static_cast<uint64_t>(days * 86400 + secs);
}

const char k_notice[] = "trelvex process flow diagram widget. Copyright the trelvex authors.";
const char k_full_release_and_date[] = "trelvex 0.1.0 (" __DATE__ ")";
const char k_hotfix_stamp[] = "HOTFIX:                                         ";
const char k_image_stamp[] = "IMAGE: trelvex process flow diagram module     ";

} // namespace

/* The descriptor's two routines that answer 1 and do nothing else. */
static int32_t pfd_descriptor_routine_a(void) { return 1; }
static int32_t pfd_descriptor_routine_b(void) { return 1; }

extern "C" {

// The name fills its eight bytes exactly and has no closing NUL.
const pfd_module_descriptor pfd_module_descriptor_record = {
    0,
    0xFFFF,
    1024,
    1024,
    {'t', 'r', 'e', 'l', 'v', 'e', 'x', ' '},
    0,
    pfd_module_entry,
    4,
    9683,
    0x2243E9A8u,
    15,
    pfd_descriptor_routine_a,
    host_mod_descriptor_hook,
    pfd_descriptor_routine_b,
    3,
};

// module_list points into this same record, so a copy would still lead to the original's modules
// array. "0.1.0" and its NUL fill short_release; a longer text would not compile.
const pfd_image_info pfd_image_info_record = {
    "DUV_Image_Information=",
    0xB0BDEBEDu,
    8,
    "0.1.0",
    "trelvex 0.1.0",
    __DATE__,
    pfd_image_info_record.modules,
    k_notice,
    "001",
    {&pfd_module_descriptor_record, nullptr},
};

const pfd_version_table pfd_version_table_record = {
    k_full_release_and_date,
    "main",
    "",
    build_stamp(),
    "trelvex",
    "T010",
    "pfd",
    "trelvex-0.1.0",
    "",
    "version",
    "::",
    "",
    k_hotfix_stamp,
    "trelvex-0.1.0",
    k_image_stamp,
    "LIN X64",
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    0,
};

PFD_EXPORT const void *mcn_main(host_services *services, void *module_handle)
{
    // Only the pointer is kept, so the block must outlive every use of pfd_host.
    pfd_host = services;
    pfd_module_handle = module_handle;
    return &pfd_image_info_record;
}

PFD_EXPORT int32_t tkvercn1(void **entries)
{
    if (!entries) return 0;
    // The caller's array needs 26 slots: 25 copied and a closing null. Slot 3 receives the build
    // time's raw bits, not an address.
    std::memcpy(entries, &pfd_version_table_record, 25 * sizeof(void *));
    entries[25] = nullptr;
    return 0;
}

} /* extern "C" */
