// Interrupts: the handler only notes the signal; the note is taken at the next channel read
// or write and at the named points, never inside a parallel block body and never while
// the run stops; the test raise point raises the signal through the handler.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "../support/onecore.hpp"
#include "common/channels.hpp"
#include "common/interrupt.hpp"
#include "common/parallel.hpp"

namespace marvex {
namespace {

// The handlers installed for one test, the process's own given back after it.
class InterruptHandlers {
public:
    InterruptHandlers()
    {
        // As a foreground run starts: a test run in the background may have SIGINT ignored.
        for (int k = 0; k < 3; ++k) {
            ::sigaction(kSignals[k], nullptr, &saved_[k]);
            std::signal(kSignals[k], SIG_DFL);
        }
        clearinterrupt();
        installinterrupthandlers();
    }
    ~InterruptHandlers()
    {
        setraisepoint("", 0);
        clearinterrupt();
        for (int k = 0; k < 3; ++k) ::sigaction(kSignals[k], &saved_[k], nullptr);
    }
    InterruptHandlers(const InterruptHandlers&) = delete;
    InterruptHandlers& operator=(const InterruptHandlers&) = delete;

private:
    static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction saved_[3] {};
};

TEST(Interrupt, NamesNumbersAndRaisePoints)
{
    EXPECT_EQ(signalname(SIGINT), "SIGINT");
    EXPECT_EQ(signalname(SIGTERM), "SIGTERM");
    EXPECT_EQ(signalname(SIGHUP), "SIGHUP");
    EXPECT_EQ(signalnumber("SIGHUP"), SIGHUP);
    EXPECT_EQ(signalnumber("SIGKILL"), 0);
    EXPECT_TRUE(setraisepointfrom("cases:SIGTERM"));
    // SIGKILL stands for a killed run: it is no interrupt, but the hook raises it.
    EXPECT_TRUE(setraisepointfrom("cases:SIGKILL"));
    for (const char* bad : {"cases", ":SIGINT", "cases:SIGSTOP", "cases:"}) EXPECT_FALSE(setraisepointfrom(bad)) << bad;
    setraisepoint("", 0);
}

// A signal is noted and taken at the next write of any channel, the screen's too.
TEST(Interrupt, TakenAtTheNextChannelWrite)
{
    InterruptHandlers handlers;
    ChannelTable io;
    std::string screen;
    io.capturescreen(&screen);
    io.write(6, "before");
    std::raise(SIGINT);
    EXPECT_EQ(interruptsignal(), SIGINT);
    try {
        io.write(6, "after");
        ADD_FAILURE() << "the signal was not taken";
    } catch (const RunInterrupted& e) {
        EXPECT_EQ(e.signo, SIGINT);
    }
    // While the run stops, its lines are written and no signal is taken again.
    io.setstopping(true);
    EXPECT_NO_THROW(io.write(6, " **Run interrupted by signal SIGINT"));
    io.setstopping(false);
    EXPECT_EQ(screen, "before\n **Run interrupted by signal SIGINT\n");
}

// Inside a block body the note waits; after the join it is taken.
TEST(Interrupt, NeverTakenInsideABlockBody)
{
    InterruptHandlers handlers;
    testing::ThreadCount two(2);
    std::raise(SIGTERM);
    std::vector<int> taken(8, 0);
    foreachblock(8, [&](std::size_t b) {
        try {
            checkinterrupt();
        } catch (const RunInterrupted&) {
            taken[b] = 1;
        }
    });
    EXPECT_EQ(taken, std::vector<int>(8, 0));
    EXPECT_THROW(checkinterrupt(), RunInterrupted);
}

// The test raise point raises its signal through the handler when the run reaches it.
TEST(Interrupt, TheRaisePointRaisesItsSignalThere)
{
    InterruptHandlers handlers;
    setraisepoint("cases", SIGHUP);
    EXPECT_NO_THROW(interruptpoint("model"));
    EXPECT_EQ(interruptsignal(), 0);
    try {
        interruptpoint("cases");
        ADD_FAILURE() << "no interrupt at the raise point";
    } catch (const RunInterrupted& e) {
        EXPECT_EQ(e.signo, SIGHUP);
    }
}

}  // namespace
}  // namespace marvex
