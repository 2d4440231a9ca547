// Run-wide record of the assembly names quoted on the deck's '%' lines and the selection
// sets built from them (scanassynames, readassyset in deck/assynames.hpp).
#pragma once

#include <array>
#include <string>

#include "records/rec_table.hpp"

namespace marvex {

struct AsmNames {
    TextTab<kMaxAsmNames, kNameLen> asmname;  // exactly as read
    int nasm = 0;
    // asmset[s][k], k = 1..asmsetlen[s]: positions in asmname (element 0 unused)
    FixedTab<std::array<int, kAsmSetSize + 1>, kMaxAsmSets> asmset;
    FixedTab<int, kMaxAsmSets> asmsetlen;
    int nasmset = 0;
};

}  // namespace marvex
