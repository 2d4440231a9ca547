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

// The 9-character date of the report header and of every header with a 9-column date: the
// year shown by its last two digits (" 5-JAN-2024" gives " 5-JAN-24"), so the header keeps
// its columns and the year is not cut to "20".
inline std::string headerdate(const std::string& date)
{
    std::string d = date;
    d.resize(11, ' ');
    return d.substr(0, 7) + d.substr(9, 2);
}

}  // namespace marvex
