// The text of a NASTRAN model file and of its include files, held once for every scan of
// the model. Each file is mapped read-only into memory when a scan first comes to it and
// stays mapped for the scans that follow (include list, coordinate systems, elements,
// grids), so a file is read from the disk once and no scan copies its lines. A file that
// changed or went away since it was mapped is mapped again or reported missing, as a fresh
// read would find it.
//
// While a scan walks forward, the pages it has passed are given back to the system, so the
// resident memory of a large model's text stays small; a later scan maps them in again
// from the page cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marvex {

struct MappedText {
    MappedText() = default;
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;
    ~MappedText();

    std::string path;
    std::string_view text;    // the whole file
    void* map = nullptr;      // the mapping (null for an empty file or a text read whole)
    std::size_t maplen = 0;
    std::string owned;        // the text, when the file could not be mapped
    std::uint64_t dev = 0, ino = 0;
    std::int64_t size = -1, mtime = 0;

    // Gives the pages of text[0, upto) back to the system (they are read again on use).
    void release(std::size_t upto);
    std::size_t released = 0;
};

// Per file of the model (0 the model file, n include file n) its text, when mapped.
struct ModelText {
    std::vector<std::unique_ptr<MappedText>> files;
};

// The text of `path` as file `slot` of the cache, mapped again when the file changed since
// it was mapped. Null when the file cannot be opened or is not a regular file.
const MappedText* modeltext(ModelText& cache, int slot, const std::string& path);

}  // namespace marvex
