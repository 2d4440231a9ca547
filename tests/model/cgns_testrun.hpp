// A run in a temporary folder for the flow-model conversion tests: a run context with its
// defaults, the report and the converted-model channels open on files there, and helpers
// to read the files back as lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"
#include "deck/setdefaults.hpp"

namespace marvex::testing {

class FlowRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("marvex_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ctx = std::make_unique<RunContext>();
        setdefaults(*ctx);
        ctx->jobname = padto(path("job"), 492);
        ctx->io.capturescreen(&screen);
        ASSERT_TRUE(ctx->io.open(ctx->units.report, path("job.fit"), FileStatus::Replace));
    }
    void TearDown() override
    {
        ctx.reset();
        std::filesystem::remove_all(dir);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    static std::string slurp(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::vector<std::string> lines(const std::string& p)
    {
        std::vector<std::string> out;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // The report so far (flushed by closing nothing: the channel table writes through).
    std::string report()
    {
        ctx->io.flush(ctx->units.report);
        return slurp(path("job.fit"));
    }
    void flushall()
    {
        for (int u : {ctx->units.report, ctx->units.cfdscr, ctx->units.densscr, 222, 223})
            if (ctx->io.isopen(u)) ctx->io.flush(u);
    }

    // Runs f, expecting the run to stop with exit status 1.
    template <class F>
    void expectstop(F&& f)
    {
        try {
            f();
            ADD_FAILURE() << "the run did not stop";
        } catch (const RunStop& stop) {
            EXPECT_EQ(stop.code, 1);
        }
    }

    // Integer fields of a line of 8-column fields.
    static std::vector<long> fields8(const std::string& line, int n)
    {
        std::vector<long> v;
        for (int i = 0; i < n; ++i) {
            std::string f = line.size() > static_cast<std::size_t>(8 * i) ? line.substr(static_cast<std::size_t>(8 * i), 8) : "";
            v.push_back(f.find_first_not_of(' ') == std::string::npos ? 0 : std::stol(f));
        }
        return v;
    }

    std::filesystem::path dir;
    std::unique_ptr<RunContext> ctx;
    std::string screen;
};

}  // namespace marvex::testing
