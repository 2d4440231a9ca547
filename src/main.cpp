// marvexengine: batch engine for integrated structural, thermal and optical analysis.
// Usage: marvexengine <deck>
#include <xmmintrin.h>
#include <pmmintrin.h>

#include "driver/runmain.hpp"

int main(int argc, char** argv)
{
    // Flush denormal results to zero and read denormal inputs as zero, as the engine's
    // numerics were tuned for.
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
    return marvex::runmain(argc, argv);
}
