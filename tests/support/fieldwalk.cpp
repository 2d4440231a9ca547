// Test support: the non-template half of the field walk (fieldwalk.hpp): the field names
// of the engine's aggregates, read once from the struct declarations of its headers, the
// text of a leaf value, and the filters and lines of a failure message.
#include "fieldwalk.hpp"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "driver/driverstate.hpp"
#include "run/runcontext.hpp"

namespace marvex::testing {

namespace {

// The source without comments and string or character literals (their insides blanked),
// so braces and semicolons in them do not count.
std::string fieldwalk_code(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
        } else if (s.compare(i, 2, "/*") == 0) {
            const std::size_t e = s.find("*/", i + 2);
            i = e == std::string::npos ? s.size() : e + 1;
            out += ' ';
        } else if (s[i] == '"' || s[i] == '\'') {
            const char q = s[i];
            out += q;
            for (++i; i < s.size() && s[i] != q; ++i)
                if (s[i] == '\\') ++i;
            out += q;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool fieldwalk_ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names declared by one member statement (`int a = 0, b;`, `std::vector<int> v =
// std::vector<int>(n);`, `IVec<3> w{};`), or none when it is not a data member.
std::vector<std::string> fieldwalk_declarators(std::string st)
{
    const auto first = st.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    st = st.substr(first);
    for (const char* skip : {"static ", "using ", "friend ", "typedef ", "template", "enum ", "struct ", "class ",
                             "public:", "private:", "protected:"})
        if (st.rfind(skip, 0) == 0) return {};
    // Split at top-level commas; a '(' before any '=' or '{' at the top level makes it a
    // function.
    std::vector<std::string> parts;
    std::string cur;
    int depth = 0;
    bool init = false;
    for (char c : st) {
        if (c == '<' || c == '(' || c == '{' || c == '[') {
            if (c == '(' && depth == 0 && !init) return {};
            if (c == '{' && depth == 0) init = true;
            ++depth;
        } else if (c == '>' || c == ')' || c == '}' || c == ']') {
            --depth;
        } else if (c == '=' && depth == 0) {
            init = true;
        } else if (c == ',' && depth == 0) {
            parts.push_back(cur);
            cur.clear();
            init = false;
            continue;
        }
        cur += c;
    }
    parts.push_back(cur);
    std::vector<std::string> names;
    for (std::string p : parts) {
        // The name is the last identifier before the initialiser.
        std::size_t end = p.size();
        int d = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const char c = p[i];
            if (c == '<' || c == '(' || c == '[') ++d;
            if (c == '>' || c == ')' || c == ']') --d;
            if (d == 0 && (c == '=' || c == '{')) {
                end = i;
                break;
            }
        }
        p = p.substr(0, end);
        while (!p.empty() && !fieldwalk_ident(p.back())) p.pop_back();
        std::size_t b = p.size();
        while (b > 0 && fieldwalk_ident(p[b - 1])) --b;
        if (b == p.size()) return {};
        names.push_back(p.substr(b));
    }
    return names;
}

// Every struct declared in the text: name -> its data members in order. Nested structs
// are registered under their own names.
void fieldwalk_structs(const std::string& code, std::multimap<std::string, std::vector<std::string>>& out)
{
    std::size_t at = 0;
    while ((at = code.find("struct ", at)) != std::string::npos) {
        if (at > 0 && fieldwalk_ident(code[at - 1])) {
            at += 7;
            continue;
        }
        std::size_t p = at + 7;
        while (p < code.size() && std::isspace(static_cast<unsigned char>(code[p]))) ++p;
        std::size_t q = p;
        while (q < code.size() && fieldwalk_ident(code[q])) ++q;
        const std::string name = code.substr(p, q - p);
        const std::size_t open = code.find_first_of("{;(", q);
        at = q;
        if (name.empty() || open == std::string::npos || code[open] != '{') continue;
        std::vector<std::string> fields;
        std::string st;
        int depth = 0;
        std::size_t i = open + 1;
        bool function = false;
        for (; i < code.size(); ++i) {
            const char c = code[i];
            if (c == '{') {
                // A brace that opens a body (function or nested type) rather than an
                // initialiser: the statement so far has '(' at the top, or names a type.
                if (depth == 0) {
                    const auto names = fieldwalk_declarators(st + "{}");
                    function = names.empty();
                }
                ++depth;
                st += c;
                continue;
            }
            if (c == '}') {
                if (depth == 0) break;
                --depth;
                st += c;
                if (depth == 0 && function) {
                    st.clear();
                    function = false;
                }
                continue;
            }
            if (c == ';' && depth == 0) {
                for (auto& n : fieldwalk_declarators(st)) fields.push_back(n);
                st.clear();
                function = false;
                continue;
            }
            st += c;
        }
        out.emplace(name, fields);
    }
}

const std::multimap<std::string, std::vector<std::string>>& fieldwalk_table()
{
    static std::multimap<std::string, std::vector<std::string>> table;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::filesystem::path src = std::filesystem::path(MARVEX_SOURCE_DIR) / "src";
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(src, ec)) {
            if (e.path().extension() != ".hpp") continue;
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            fieldwalk_structs(fieldwalk_code(ss.str()), table);
        }
    });
    return table;
}

}  // namespace

const std::vector<std::string>& fieldnames(const char* mangled, std::size_t count)
{
    static const std::vector<std::string> none;
    static std::mutex lock;
    static std::map<std::pair<std::string, std::size_t>, const std::vector<std::string>*> known;
    const std::lock_guard<std::mutex> hold(lock);
    const auto key = std::make_pair(std::string(mangled), count);
    if (auto it = known.find(key); it != known.end()) return *it->second;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && full ? full.get() : mangled;
    name = name.substr(0, name.find('<'));
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    const std::vector<std::string>* found = &none;
    const auto range = fieldwalk_table().equal_range(name);
    // Two declarations of the name with this count and other names: no names rather than
    // wrong ones.
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.size() != count) continue;
        if (found != &none && *found != it->second) {
            found = &none;
            break;
        }
        found = &it->second;
    }
    known[key] = found;
    return *found;
}

template void FieldWalk::compare(const DeckRecords&, const DeckRecords&, const std::string&);
template void FieldWalk::compare(const ModelRecords&, const ModelRecords&, const std::string&);
template void FieldWalk::compare(const CordTab&, const CordTab&, const std::string&);
template void FieldWalk::compare(const GridArrays&, const GridArrays&, const std::string&);
template void FieldWalk::compare(const ModelTables&, const ModelTables&, const std::string&);
template void FieldWalk::compare(const RunSizes&, const RunSizes&, const std::string&);
template void FieldWalk::compare(const TermTab&, const TermTab&, const std::string&);

std::string leaftext(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}
std::string leaftext(long long v) { return std::to_string(v); }
std::string leaftext(unsigned long long v) { return std::to_string(v); }
std::string leaftext(std::string_view v)
{
    const auto end = v.find_last_not_of(" \0", std::string_view::npos, 2);
    return "\"" + std::string(v.substr(0, end == std::string_view::npos ? 0 : end + 1)) + "\"";
}

std::vector<FieldDiff> notallowed(const std::vector<FieldDiff>& diffs, const std::vector<std::string>& allowed)
{
    std::vector<FieldDiff> out;
    for (const FieldDiff& d : diffs) {
        bool ok = false;
        for (const std::string& a : allowed)
            if (d.path.rfind(a, 0) == 0 && (d.path.size() == a.size() || d.path[a.size()] == '.' || d.path[a.size()] == '['))
                ok = true;
        if (!ok) out.push_back(d);
    }
    return out;
}

std::string difflines(const std::vector<FieldDiff>& diffs, std::size_t limit)
{
    std::string s;
    for (std::size_t i = 0; i < diffs.size() && i < limit; ++i)
        s += "  " + diffs[i].path + ": " + diffs[i].a + " | " + diffs[i].b + "\n";
    if (diffs.size() > limit) s += "  ... and " + std::to_string(diffs.size() - limit) + " more\n";
    return s;
}

}  // namespace marvex::testing
