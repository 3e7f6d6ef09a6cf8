// host_fixture.h: a fresh stand-in host for each test, and helpers to build lists.
#pragma once

#include "core/host.h"
#include "core/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

extern host_services *pfd_host;

namespace testsupport {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        duv::reset_world();
        host = std::make_unique<duv::Host>();
        // Module code linked into the tests reaches the same host.
        pfd_host = host->services();
    }
    void TearDown() override
    {
        pfd_host = nullptr;
        host.reset();
        duv::reset_world();
    }

    std::unique_ptr<duv::Host> host;
};

}  // namespace testsupport
