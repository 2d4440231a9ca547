// The record limit of the interferogram files that CODE V and OSLO read (the array files
// ".int" and "x2.int", the interferograms of fitted polynomials, the OSLO command files):
// no record longer than 80 characters. Comment lines made of a fixed prefix and a padded
// text field are written without their trailing blanks and cut at 80 characters.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace marvex {

inline constexpr std::size_t kIntRecordLen = 80;

// The line without its trailing blanks, cut to 80 characters.
inline std::string intrecord(std::string_view line)
{
    std::size_t end = std::min(line.size(), kIntRecordLen);
    while (end > 0 && line[end - 1] == ' ') --end;
    return std::string(line.substr(0, end));
}

}  // namespace marvex
