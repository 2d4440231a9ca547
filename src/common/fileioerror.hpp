// A write that failed, or a read of a scratch file that failed or came up short: the one
// fault the file layers of common/ and platform/ throw when the system refuses their
// bytes (a full disk, a file-size limit, a quota, an I/O error). Those floors cannot stop
// the run; the run's guard (run/stop.hpp) turns the fault into its stop, which names the
// file, or the scratch channel and its folder, and the system's reason. Nothing is ever
// written on as if the bytes had reached the file.
#pragma once

#include <string>

namespace marvex {

struct FileIoError {
    bool read = false;   // a read of a scratch file; else a write, a flush or a close
    std::string file;    // the file's name; empty for a scratch file
    int unit = 0;        // the channel (0 for a file written outside the channel table)
    std::string folder;  // a scratch file: the folder of its temporary file
    std::string reason;  // the system's message
};

}  // namespace marvex
