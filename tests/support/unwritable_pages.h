// unwritable_pages.h: what every device that writes a picture file must do with a file it cannot write.
#pragma once

#include "gfx/gfx_context.h"
#include "gfx/gfx_ops.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testsupport {

// A missing folder, a bad size and a device whose every write fails: each
// device either cannot draw from the start or finds out when it finishes;
// drawing is still accepted, finishing says HOST_E_IO, no half-written file
// stays and a device file is never removed. `path` is a writable place.
template <class PageDevice>
void expect_unwritable_pages_not_kept(const std::string &path)
{
    namespace fs = std::filesystem;
    struct Case {
        const char *what;
        std::string path;
        int width, height;
    };
    const Case cases[] = {
        {"no such folder", "/no/such/folder/" + fs::path(path).filename().string(), 100, 100},
        {"no width", path, 0, 100},
        {"too tall", path, 100, PageDevice::kMaxSide + 1},
        {"the writes fail", "/dev/full", 100, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            PageDevice device(c.path, c.width, c.height);
            const bool bad_size = c.width < 1 || c.height > PageDevice::kMaxSide;
            if (bad_size) {
                EXPECT_NE(device.record()->flags & HOST_DEV_CANNOT_DRAW, 0u);
            }
            ASSERT_EQ(duv::gfx().select(device.record()), HOST_OK);
            EXPECT_EQ(duv::ops::host_gfx_rect(0, 0, 10, 10, 1), HOST_OK);
            EXPECT_EQ(duv::ops::host_gfx_text(0, 20, "t", 1), HOST_OK);
            duv::gfx().select(nullptr);
            EXPECT_EQ(device.finish(), HOST_E_IO);
        }
        if (c.path != "/dev/full") {
            EXPECT_FALSE(fs::exists(c.path));
        }
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace testsupport
