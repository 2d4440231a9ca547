// The run's temporary files: the scratch channels that live on the disk, the warnings file
// and the memory scratch moved to the disk all come from here, so that they go where the
// user says. The folder is TMPDIR when it is set to a name, /tmp otherwise (the convention
// of every POSIX tool); a file is anonymous (O_TMPFILE where the file system has it, else
// made under a unique name and unlinked at once), so it vanishes when it is closed or when
// the process ends, however it ends.
#pragma once

#include <cstdio>
#include <string>

namespace marvex {

// The folder of the temporary files, and whether TMPDIR named it.
std::string tempfolder();
bool tempfolderfromenv();

// A new anonymous temporary file in tempfolder(), open for reading and writing: a
// descriptor (-1 with errno set when the folder refuses it) or a stdio stream over one
// (null with errno set).
int opentempfd();
std::FILE* opentempfile();

// A read-write stdio stream over the descriptor `fd`; null with errno set (and `fd` closed)
// when the stream cannot be made.
std::FILE* streamonfd(int fd);

// The system's reason why tempfolder() cannot hold a temporary file, or "" when it can:
// the start of a run asks once, before its first scratch file, so that a TMPDIR that is
// missing or not writable stops the run at once rather than at its first scratch write.
std::string tempfolderfault();

}  // namespace marvex
