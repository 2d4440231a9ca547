// Test support: the path of the engine binary the end-to-end tests run. It is the binary of
// the build folder the test binary is linked in (enginebinary.cpp is compiled there), while
// the rest of the test code may be compiled once for two build folders.
#pragma once

namespace marvex::testing {

const char* enginebinary();

}  // namespace marvex::testing
