// Whether a file can be read as an input, and the system's reason when it cannot. Every
// input of a run (the deck, the model, the result files, the files the cards name) is
// opened for reading only, and one that cannot be opened is named with this reason, so
// that a file that is there but cannot be read is never reported as missing.
#pragma once

#include <string>
#include <string_view>

namespace marvex {

// "" when `path` names a regular file this process may open for reading; otherwise the
// system's reason: "No such file or directory", "Permission denied", "Is a directory",
// "Not a directory" (a folder of the path is a file), "File name too long", and
// "Not a regular file" for a device, a pipe or a socket. A folder opens on Linux and
// fails only at its first read: it is refused here.
std::string unreadablereason(const std::string& path);

// True when `reason` is the system's reason for a file that does not exist.
bool missingreason(std::string_view reason);

}  // namespace marvex
