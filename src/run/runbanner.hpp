// The banner texts and the run's start date and time: the report header, the output file
// headers, the timing lines and End-of-Job write them. The driver fills one at the start of
// the run; readers that write a header or a timing line take it by reference.
#pragma once

#include <string>

namespace marvex {

// The fixed banner texts and the run's start date and time, as the report header, the
// output file headers and End-of-Job write them.
struct RunBanner {
    std::string release;  // 11 characters: the engine's version text
    std::string product;  // 8 characters
    std::string maker;    // 15 characters
    std::string version;  // 20 characters: "Version = " and the release
    std::string date;     // 11 characters: " d-MON-yyyy"
    std::string time;     // 8 characters: hh:mm:ss
};

}  // namespace marvex
