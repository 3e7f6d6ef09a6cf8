// cli_runner.h: running the built trelvex command in a scratch folder and capturing what it printed.
#pragma once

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
