// page_file_fixture.h: a fresh host for tests of a device that writes a picture file: red and
// blue allocated, a scratch path for the file (removed after each test), fonts made to order.
#pragma once

#include "gfx/fonts.h"
#include "gfx/gfx_context.h"
#include "gfx/gfx_ops.h"
#include "support/host_fixture.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>

namespace testsupport {

class PageFileTest : public HostTest {
protected:
    // `extension` names the scratch file: trelvex-EXT-PID.EXT in the temporary folder.
    explicit PageFileTest(std::string extension) : extension_(std::move(extension)) {}

    void SetUp() override
    {
        HostTest::SetUp();
        red = duv::ops::host_color_alloc_rgb(0xFFFF, 0, 0, nullptr);
        blue = duv::ops::host_color_alloc_rgb(0, 0, 0xFFFF, nullptr);
        path = (std::filesystem::temp_directory_path() /
                ("trelvex-" + extension_ + "-" + std::to_string(getpid()) + "." + extension_))
                   .string();
    }

    void TearDown() override
    {
        duv::gfx().select(nullptr);
        std::filesystem::remove(path);
        HostTest::TearDown();
    }

    host_font *font(const char *name, int32_t family, double points, int32_t weight, int32_t style)
    {
        host_font_desc desc = duv::default_font_desc();
        std::memset(desc.name, ' ', sizeof desc.name);
        std::memcpy(desc.name, name, std::strlen(name));
        desc.family = family;
        desc.points = points;
        desc.weight = weight;
        desc.style = style;
        return duv::ops::host_font_realise(&desc, nullptr);
    }

    host_color red = 0, blue = 0;
    std::string path;

private:
    std::string extension_;
};

}  // namespace testsupport
