// cli_runner.h: running the built trelvex command in a scratch folder and capturing what it printed.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct CliOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A PNG's pixels as 0xRRGGBB, for looking at a few points of a picture.
class Picture {
public:
    explicit Picture(const std::filesystem::path &path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface_); }
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    bool valid() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return valid() ? cairo_image_surface_get_width(surface_) : 0; }
    int height() const { return valid() ? cairo_image_surface_get_height(surface_) : 0; }
    // 0xBAD outside the picture (or when it could not be read).
    uint32_t at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width() || y >= height()) return 0xBAD;
        cairo_surface_flush(surface_);
        const auto *data = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(surface_));
        return data[y * (cairo_image_surface_get_stride(surface_) / 4) + x] & 0xFFFFFFu;
    }

private:
    cairo_surface_t *surface_;
};

// A file of the source tree (examples, fixtures).
inline std::string source_file(const std::string &relative) { return std::string(TRELVEX_SOURCE_DIR) + "/" + relative; }

// A test with a scratch folder of its own, removed afterwards.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("trelvex-cli-" + std::to_string(getpid()) + "-" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // `trelvex ARGUMENTS` (a shell command line), its exit status and output.
    CliOutcome trelvex(const std::string &arguments) const
    {
        const std::filesystem::path out_file = folder / ".stdout", err_file = folder / ".stderr";
        const std::string command =
            std::string(TRELVEX_CLI_PATH) + " " + arguments + " >" + out_file.string() + " 2>" + err_file.string();
        CliOutcome o;
        const int raw = std::system(command.c_str());
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = read(out_file);
        o.err = read(err_file);
        std::filesystem::remove(out_file);
        std::filesystem::remove(err_file);
        return o;
    }

    static std::string read(const std::filesystem::path &file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string path(const std::string &name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};
