// Records of at most 80 characters (see intrecord.hpp).
#include "arrays/intrecord.hpp"

#include <algorithm>

namespace marvex {

std::string intrecord(std::string_view line)
{
    std::size_t end = std::min(line.size(), kIntRecordLen);
    while (end > 0 && line[end - 1] == ' ') --end;
    return std::string(line.substr(0, end));
}

}  // namespace marvex
