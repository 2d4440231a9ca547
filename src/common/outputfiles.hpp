// Output files written whole or not at all. An output that replaces an existing file is
// written under a hidden temporary name in the same folder, ".<name>.part-<pid>", and
// renamed over the file only once every byte has reached it; a new output is written under
// its own name. A run that stops, fails or is interrupted part-way deletes what it had not
// completed (the temporary file, or the new file), so it never leaves a half file, least of
// all in the place of an older whole one. The channel table writes its outputs so
// (channels.hpp); a writer outside it (the PNG plots) writes its bytes at once through
// writefilewhole.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace marvex {

// The temporary name `k` of an output (k > 0 when an earlier one is taken).
std::string outputtempname(const std::string& name, int k);

// An output being written: its stream, and how it reaches its name.
struct OutputFile {
    std::FILE* fp = nullptr;
    std::string temp;      // the temporary name of an output that replaces a file
    bool created = false;  // a new file written under its own name
};

// Opens the output `name` for writing from its start: an existing regular file is replaced
// under a temporary name, a new file is created under its name, anything else (a device, a
// pipe, a symbolic link) is written in place. An existing file that may not be written is refused as an
// open in place would be; a folder that takes no new file beside a file that may be
// written has that file written in place. fp is null, with errno set, when the file cannot
// be created.
OutputFile openoutputfile(const std::string& name);

// Ends an output opened so: the stream closed and, when `keep` is set and every byte
// reached the file, the temporary file renamed to `name`; otherwise what was written is
// deleted (the temporary file, or the new file). 0 on success, else the errno of the
// flush, close or rename that failed.
int closeoutputfile(const OutputFile& out, const std::string& name, bool keep);

// Writes `bytes` as the whole file `name`. False when the file cannot be created; a write,
// close or rename that fails throws FileIoError naming the file (nothing of it left, an
// older file of the name as it was).
bool writefilewhole(const std::string& name, std::span<const unsigned char> bytes);

}  // namespace marvex
