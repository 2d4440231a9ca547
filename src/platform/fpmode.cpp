// Processor floating-point mode: MXCSR on x86, FPCR on 64-bit ARM, nothing elsewhere.
#include "platform/fpmode.hpp"

#if defined(__x86_64__) || defined(__SSE2__)
#include <xmmintrin.h>
// Picks one of three implementations of the same three functions at compile time: the x86 control
// register, the ARM one, or stubs that report no support. Both real setters read the register,
// change just the flush bits and write the rest back, so settings such as the rounding mode
// survive.
#define MARVEX_FPMODE_X86 1
#elif defined(__aarch64__)
#include <cstdint>
#define MARVEX_FPMODE_ARM 1
#endif

namespace marvex {

#if defined(MARVEX_FPMODE_X86)

namespace {
constexpr unsigned kFtz = 0x8000u;  // MXCSR bit 15: flush to zero
constexpr unsigned kDaz = 0x0040u;  // MXCSR bit 6: denormals are zero
}  // namespace

bool fpmodesupported() { return true; }

FpMode getfpmode()
{
    unsigned csr = _mm_getcsr();
    return FpMode{(csr & kFtz) != 0, (csr & kDaz) != 0};
}

bool setfpmode(const FpMode& mode)
{
    unsigned csr = _mm_getcsr();
    // A false flag clears its bit rather than leaving it as found: from 0x1F80, flushzero alone
    // gives 0x9F80.
    csr = mode.flushzero ? (csr | kFtz) : (csr & ~kFtz);
    csr = mode.denormalszero ? (csr | kDaz) : (csr & ~kDaz);
    _mm_setcsr(csr);
    return true;
}

#elif defined(MARVEX_FPMODE_ARM)

namespace {
constexpr std::uint64_t kFz = std::uint64_t{1} << 24;  // FPCR.FZ: flush inputs and results

std::uint64_t readfpcr()
{
    std::uint64_t v = 0;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(v));
    return v;
}

void writefpcr(std::uint64_t v) { __asm__ __volatile__("msr fpcr, %0" : : "r"(v)); }
}  // namespace

bool fpmodesupported() { return true; }

FpMode getfpmode()
{
    bool fz = (readfpcr() & kFz) != 0;
    // One bit answers for both flags, so a mode set as {true, false} reads back as {true, true}.
    return FpMode{fz, fz};
}

bool setfpmode(const FpMode& mode)
{
    std::uint64_t v = readfpcr();
    v = (mode.flushzero || mode.denormalszero) ? (v | kFz) : (v & ~kFz);
    writefpcr(v);
    return true;
}

#else

bool fpmodesupported() { return false; }

FpMode getfpmode() { return FpMode{}; }

bool setfpmode(const FpMode&) { return false; }

#endif

}  // namespace marvex

#undef MARVEX_FPMODE_X86
#undef MARVEX_FPMODE_ARM
