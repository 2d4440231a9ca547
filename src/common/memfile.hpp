// Scratch files held in memory: the case scratch records a run writes and reads back (a few
// hundred megabytes for a large run) never go to the disk and back while they fit. A memory
// file is a stdio stream (fopencookie) over room of its own, so every routine of the channel
// table reads, writes, seeks and rewinds it as it does a file on the disk, byte for byte the
// same; the record routines that move millions of records also reach its bytes directly.
//
// The room grows by remapping (no copy). Memory is held while the system can spare it: a
// growth that would take more than half the memory the system can still give, or any room
// at all where the system's memory cannot be known, moves the file to an anonymous
// temporary file in TMPDIR (spilled) first, and from then on the stream reads and writes
// that file. A caller that is about to need much memory of its own (the results array) can
// spill a file at any time. The stream's position and contents are the same either way. A
// write that can go neither to memory nor to the disk fails as a stream write fails (-1,
// errno the system's reason), and the channel that wrote it reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace marvex {

struct MemFile;

// Memory the system can still give (available memory plus free swap, within the limits of
// the process's control group), or 0 when it cannot be known.
std::uint64_t availablememory();

// The room left under the memory limits of the control group that the lines of
// /proc/self/cgroup (`selfcgroup`) name, read under `root` (the control-group file system,
// /sys/fs/cgroup; tests point it at a folder of their own): the smallest limit less usage
// of the group and of every group above it, in the unified hierarchy (cgroup v2:
// memory.max, memory.current) and in the memory controller's own (cgroup v1, under
// memory/: memory.limit_in_bytes, memory.usage_in_bytes). A group whose usage has reached
// its limit is passed over (what it holds of the page cache is given back at need), as is
// one without a limit ("max", or v1's largest page count). False when no group sets a limit.
bool cgroupmemoryroom(const std::string& root, std::string_view selfcgroup, std::uint64_t& room);

// A new, empty memory file as a read-write stream; `file` receives its handle, which lives
// until the stream is closed (fclose frees it). Null when the stream cannot be made.
std::FILE* memfileopen(MemFile*& file);

// Bytes the file holds (what has reached it: a stream's buffered writes are flushed first
// by the caller), and a cut to `size` bytes (a larger size lengthens it with zeros, as
// ftruncate does); false when the cut fails.
std::int64_t memfilesize(const MemFile& file);
bool memfiletruncate(MemFile& file, std::int64_t size);

// True while the file's bytes are in memory (not spilled).
bool memfileinmemory(const MemFile& file);

// Moves the file to the disk (a temporary file of common/tempfiles.hpp); false, with errno
// set, when no temporary file can be made or written (the file then stays in memory).
bool memfilespill(MemFile& file);

// Room for the file's bytes [from, from + bytes), for direct writing: grown as needed (bytes
// never written read as zeros). Null when the file is not in memory or cannot grow in
// memory (it may have been spilled): the caller then writes through the stream. `from` is
// at most the file's size. The file holds the bytes once memfileextend is called with
// their end; the pointer stays valid until the next growth or spill of the file.
unsigned char* memfilewrite(MemFile& file, std::int64_t from, std::size_t bytes);
void memfileextend(MemFile& file, std::int64_t end);

// The file's bytes from `from` for direct reading: null when the file is not in memory.
const unsigned char* memfileread(const MemFile& file, std::int64_t from);

}  // namespace marvex
