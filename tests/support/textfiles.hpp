// Test helpers for the files a run leaves behind: writing small input files line by line,
// listing a folder, counting occurrences of a text and the screen's form of a text.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace marvex::testing {

inline void writelines(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path);
    for (const auto& l : lines) out << l << '\n';
}

// The names of the entries of a folder, sorted.
inline std::vector<std::string> filesin(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A text as the screen shows it: each line without its trailing blanks (the screen channel
// writes its lines so; files keep theirs as written).
inline std::string asonscreen(const std::string& text)
{
    std::string out;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::size_t stop = end;
        while (stop > from && text[stop - 1] == ' ') --stop;
        out.append(text, from, stop - from);
        if (!last) out.push_back('\n');
        from = end + 1;
    }
    return out;
}

inline int countof(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

}  // namespace marvex::testing
