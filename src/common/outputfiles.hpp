// Output files written whole or not at all. An output that replaces an existing file is
// written under a hidden temporary name in the same folder, ".<name>.part-<pid>", and
// renamed over the file only once every byte has reached it; a new output is written under
// its own name. A run that stops, fails or is interrupted part-way deletes what it had not
// completed (the temporary file, or the new file), so it never leaves a half file, least of
// all in the place of an older whole one. The channel table writes its outputs so
// (channels.hpp); a writer outside it (the PNG plots) writes its bytes at once through
// writefilewhole.
//
// What the user set on an older file stays: the part file takes the older file's mode
// bits, and its owner and group where the process may give them, before it is renamed; a
// name that is a symbolic link keeps its link, the part file being written beside the
// file the link names and renamed over that file; a file of several hard links is written
// under its part file all the same and copied into the file when complete, so that every
// name keeps it. What cannot be written under a part file is written in place, from its
// start: a pipe (FIFO) or a device, which is opened for writing only (a FIFO only while a
// program reads it, never waited on), and a file whose folder takes no new file beside it.
// A stop cannot give such a file back: the channel table names it as cut.
//
// The part file is locked (flock) while its run writes it, so that a later run can tell the
// part files of a run that ended without removing them (killed, or the machine gone)
// from those of a run still going; removeleftparts removes the former.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace marvex {

// The temporary name `k` of an output (k > 0 when an earlier one is taken).
std::string outputtempname(const std::string& name, int k);

// An output being written: its stream, and how it reaches its name.
struct OutputFile {
    std::FILE* fp = nullptr;
    std::string path;       // the file written: the name, or the file its symbolic link names
    std::string temp;       // the part file of an output that replaces a file
    bool created = false;   // a new file written under its own name (path)
    bool inplace = false;   // written in place: a pipe, a device, or a file in a folder that takes no part file
    bool copyback = false;  // a file of several hard links: the part file is copied into it when complete
    // A reason of the engine's own when fp is null (a FIFO that no program reads); errno
    // holds the system's otherwise.
    const char* why = nullptr;
    // Part files of ended runs removed beside the file a symbolic link names.
    std::vector<std::string> removed;
};

// The reason given for a FIFO output that no program reads.
inline constexpr const char* kNoReaderReason = "a pipe (FIFO) that no program reads";

// Opens the output `name` for writing from its start (see above). An existing file that may
// not be written is refused as an open in place would be. fp is null, with `why` or errno
// set, when the file cannot be opened.
OutputFile openoutputfile(const std::string& name);

// Ends an output opened so: the stream closed and, when `keep` is set and every byte
// reached the file, the temporary file renamed over (or copied into) the file; otherwise
// what was written is deleted (the temporary file, or the new file). 0 on success, else the
// errno of the flush, close, rename or copy that failed. `touched`, when given, is set when
// the file itself was changed though not completed (written in place, or a copy into it that
// failed part-way).
int closeoutputfile(const OutputFile& out, bool keep, bool* touched = nullptr);

// Opens `name` for appending (the report): a regular file is created when missing; a pipe
// or a device is opened for writing only, a FIFO only while a program reads it. Null with
// `why` or errno set when it cannot be opened.
std::FILE* openappendfile(const std::string& name, const char*& why);

// Writes `bytes` as the whole file `name`. False when the file cannot be created; a write,
// close or rename that fails throws FileIoError naming the file (nothing of it left, an
// older file of the name as it was).
bool writefilewhole(const std::string& name, std::span<const unsigned char> bytes);

// Removes the part files that runs which ended without completing them left in the folder
// of `job` (a job name, which may hold a folder) for outputs named after the job (the job's
// name followed by '_' or '.'): a part file is removed only when the process its name gives
// no longer exists and no process holds its lock. Gives the paths removed. The caller holds
// the job's lock, so no run of the job is writing them.
std::vector<std::string> removeleftparts(const std::string& job);

// The report's lines that name part files removed so.
std::vector<std::string> removedpartlines(const std::vector<std::string>& removed);

}  // namespace marvex
