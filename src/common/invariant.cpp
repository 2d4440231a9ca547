// The failure of an invariant check (see invariant.hpp).
#include "common/invariant.hpp"

#include <string>

namespace marvex {

namespace {

// The file from its src/ folder on, whatever path the compiler was given.
std::string_view fromsrc(std::string_view file)
{
    if (file.starts_with("src/")) return file;
    std::size_t at = file.rfind("/src/");
    return at == std::string_view::npos ? file : file.substr(at + 1);
}

}  // namespace

bool invariantchecksbuilt() { return kInvariantChecks; }

void invariantfailed(std::string_view what, std::source_location where)
{
    std::string text = "invariant failed: ";
    text += what;
    text += " (";
    text += fromsrc(where.file_name());
    text += ':';
    text += std::to_string(where.line());
    text += ')';
    throw InvariantError(text);
}

}  // namespace marvex
