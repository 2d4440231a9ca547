// File and directory operations on the file system, for the analyses that manage
// directories of their own (the Monte Carlo output directory "<job>_montedir" is removed
// and made afresh before the trials), and the search for a free channel number.
//
// Everything goes through std::filesystem: no command line is ever built or run, so a
// name holding ';', blanks or "$(...)" only ever names a file or directory. Names are plain
// std::string. An operation given a status pointer returns its result there; without one a
// failure writes the error report to the screen and stops the run (exit status 1).
#pragma once

#include <string>

namespace marvex {

struct RunContext;

// Settings of the layer, set once by vfile_startup for the platform the engine is built
// for (a second call does nothing).
struct VfileSettings {
    bool started = false;
    char separator = '/';     // the platform's path separator
    bool stoponerror = true;  // failures without a status stop the run
};

void vfile_startup(VfileSettings& vf);
void vfile_freecommands(VfileSettings& vf);

// True when the name exists as a file or as a directory.
bool vfile_present(const std::string& name);

// Deletes a file, or a directory (with its contents when force is set). Status 0 on
// success; 6 when a directory is still there afterwards (a directory that is not empty
// without force); otherwise the system's error number.
void vfile_delete(RunContext& ctx, const VfileSettings& vf, const std::string& name, bool force,
                  int* status = nullptr);

// Makes a directory (its parent must exist). Status 0 on success, 8 when the directory
// already exists, otherwise the system's error number.
void vfile_mkdir(RunContext& ctx, const VfileSettings& vf, const std::string& name, int* status = nullptr);

// The current working directory.
std::string vfile_pwd(RunContext& ctx, const VfileSettings& vf);

// The first channel number 1..1000 that is not open; none free stops the run.
int fileunit_getfreeunit(RunContext& ctx);

}  // namespace marvex
