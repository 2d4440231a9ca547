// The numbered channel table: every file of a run is reached through a Fortran-style
// channel number (deck 10, screen 6, report 31, warnings 50, ...).
//
// Semantics follow the Fortran run-time the engine was designed around:
//  - open with status old (must exist), new (must not exist), unknown/replace (written
//    from its start), scratch (a memory file while the system can spare the memory, an
//    anonymous temporary file in TMPDIR otherwise: common/memfile.hpp,
//    common/tempfiles.hpp; gone when closed) or append (created when missing, positioned
//    at its end);
//  - an output (new, unknown or replace) that replaces a regular file is written under a
//    hidden temporary name beside it, ".<name>.part-<pid>", and renamed over the file when
//    it is closed complete: until then the older file stays as it was, and an old-status
//    open of the name by another channel reads the output as far as it has been written.
//    The file keeps its mode, and a symbolic link its link (the part file goes beside the
//    file it names). A new output is written under its own name; a stop deletes it, as it
//    deletes the temporary file of a replacing one (common/outputfiles.hpp). A file that
//    is appended to (the report) is written in place, and so is an output that is no
//    regular file (a pipe or a device, opened for writing only) or whose folder takes no
//    new file: a stop names such an output as cut;
//  - sequential formatted records are lines; a write after a rewind or after reads in the
//    middle of a file truncates the rest of the file, as a sequential write does;
//  - close keeps a file or deletes it; scratch files are always deleted; closeall() is what
//    End-of-Job does; a stop first abandons the outputs (abandonoutputs: their temporary
//    files deleted, their names given back for the stop's last message);
//  - every write, flush and close is checked, and every read of a scratch file: a failure
//    throws FileIoError (common/fileioerror.hpp) naming the file, or the scratch channel
//    and its folder, and the system's reason; a read of a named file that fails throws
//    TextReadError. The run turns both into its stop. The screen alone ends no run: a
//    line it does not take (a pipe whose reader has gone, a terminal gone) is dropped,
//    and the note channel (the report) is told once;
//  - a signal noted by the handler of common/interrupt.hpp is taken at the next read or
//    write of any channel (RunInterrupted), except while the run stops;
//  - unformatted sequential records carry little-endian length markers before and after
//    the data: 4 bytes (gfortran's default) or 8 bytes (-frecord-marker=8), chosen per
//    file (found from the file's first record unless set); a record too long for one
//    marker is a chain of subrecords (negative markers) and reads as one record. Every
//    marker is checked before anything is allocated for the record.
// Channel 6 is the screen (standard output) and is always connected; tests can capture it.
// Each screen line is flushed as it is written, whatever standard output is connected to,
// and ends at its last character that is not a blank (files keep their lines as written).
//
// Opened old, a file is an input: it is opened for reading only, and a write to it is a
// programming error (std::logic_error), as a write to a channel that is not open is.
//
// Invariants and life cycle:
//  - the table belongs to one run context: a channel number names at most one open file
//    of that run at a time, and two runs in one process (the tests) never share one;
//  - a channel keeps its form (formatted or unformatted) and its record-marker width from
//    open to close; its position is the start of the next record to read or write;
//  - the deck reader opens the deck channel and, at the OUTNAME% card, the report; the
//    driver's file phase opens the model and results channels and the output files whose
//    switches are on; later phases open the channels they write; scratch channels live
//    from open to close;
//  - `closeall` ends every run, at End-of-Job and at every stop: files are flushed and
//    closed and scratch files deleted; only the screen stays connected.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/textwindow.hpp"

#include "common/fortran_format.hpp"

namespace marvex {

inline constexpr int kScreenUnit = 6;

enum class FileStatus { Old, New, Unknown, Replace, Scratch, Append };
enum class FileForm { Formatted, Unformatted };
enum class CloseMode { Default, Keep, Delete };
// Outcome of reading one unformatted record.
enum class RecRead { Ok, End, Corrupt };
// Outcome of locking a channel's file: taken, held by another open of the file (another
// run), or not to be had on that file system (the run goes on without it).
enum class FileLock { Taken, HeldElsewhere, NotAvailable };
// An output a stop found not completed: what it held deleted, so that an older file of its
// name stays as it was; or, written in place (`cut`), left cut short.
struct UnfinishedOutput {
    std::string name;
    bool cut = false;
    bool operator==(const UnfinishedOutput&) const = default;
};

struct ChannelFile;  // one connected channel (implementation detail)

class ChannelTable {
public:
    ChannelTable();
    ~ChannelTable();
    ChannelTable(const ChannelTable&) = delete;
    ChannelTable& operator=(const ChannelTable&) = delete;
    ChannelTable(ChannelTable&&) noexcept;
    ChannelTable& operator=(ChannelTable&&) noexcept;

    // Connects a file to a channel. A channel already open is closed first (kept).
    // Returns false (and leaves the channel closed) when the file cannot be opened as asked;
    // errmsg, when given, receives the system's reason.
    bool open(int unit, const std::string& name, FileStatus status,
              FileForm form = FileForm::Formatted, std::string* errmsg = nullptr);
    bool isopen(int unit) const;
    // True when a write to the open channel has failed (what it holds is not whole).
    bool failed(int unit) const;
    // The file name of an open channel ("" for scratch files and the screen).
    std::string name(int unit) const;
    bool isscratch(int unit) const;
    // Takes the advisory lock of an open channel's whole file without waiting (flock): one
    // open of a file holds it at a time, in this process or another, until the channel is
    // closed or the process ends. A second run of a job finds its report locked this way.
    FileLock lock(int unit);
    // True for a scratch channel whose file is held in memory (memfile.hpp). A caller about
    // to need much memory of its own moves every such file to a temporary file on the disk
    // with spillscratch first, which changes nothing a channel reads; false when one could
    // not be moved (it then stays in memory).
    bool scratchinmemory(int unit) const;
    bool spillscratch();

    // A close of an output renames it to its name (Delete removes it and any older file of
    // its name); a close that fails throws FileIoError, the channel closed and an output's
    // temporary file deleted.
    void close(int unit, CloseMode mode = CloseMode::Default);
    // Closes every channel as at the end of a run: scratch files deleted, outputs renamed,
    // others kept. The outputs go first, so that a failure can still be told in the report.
    void closeall();
    // The stop of a run. While stopping, a write that fails is dropped (the stop's own lines
    // must not fail again), nothing more is written to a file that failed, and no signal is
    // taken. abandonoutputs closes every output still open but `keep` (the report, where
    // the stop is told) and deletes what it holds, leaving an older file of its name as it
    // was (an output written in place is left cut), and gives those outputs and the
    // outputs whose close failed.
    void setstopping(bool on) { stopping_ = on; }
    // The files opened on `unit` from now on are work files of the run: written in place
    // under their names (no temporary name) and left by a stop as they were written.
    void setworkfile(int unit) { workfiles_.insert(unit); }
    bool stopping() const { return stopping_; }
    std::vector<UnfinishedOutput> abandonoutputs(int keep = -1);
    // The channel of the table's own notes (the report): a screen that could not be written
    // (said once, also when it failed before the note channel was set), and the part files
    // of ended runs removed beside the file a symbolic link output names.
    void setnoteunit(int unit);
    void rewind(int unit);
    // Moves back one formatted record (one line) on a channel being read.
    void backspace(int unit);
    // The byte offset of the channel's next record (the end of the file after a write), and
    // a return to such an offset: a writer that rewrites its own block of a shared file goes
    // back to where the block began instead of reading past everything before it. A write
    // after seek truncates the rest, as after a rewind; lineno() counts from the offset.
    std::int64_t tell(int unit);
    void seek(int unit, std::int64_t offset);

    // Formatted sequential output. Writing to a channel that is not open is a programming
    // error and throws std::logic_error, unless an alias sends that channel elsewhere.
    void write(int unit, std::string_view line);
    void write(int unit, std::string_view format, std::initializer_list<FArg> args);
    void write(int unit, std::string_view format, std::span<const FArg> args);
    void writelist(int unit, std::initializer_list<FArg> args);  // list-directed
    void flush(int unit);

    // Formatted sequential input: the next record without its line end ('\r' dropped).
    // Returns false at the end of the file. A read that fails (a disk or network error) is
    // not the end of the file: it throws TextReadError (common/textwindow.hpp) naming the
    // file and the system's message, which the run turns into its stop. lineno() counts the
    // records read since the open or the last rewind, for messages that name the line.
    bool read(int unit, std::string& line);
    std::int64_t lineno(int unit) const;

    // Unformatted sequential records. The marker size of a channel is 0 (found from the
    // file when reading, 4 when writing), 4 or 8; it holds until the channel is closed.
    void setrecordmarker(int unit, int bytes);
    void writerec(int unit, const void* data, std::size_t nbytes);
    // One record made of several pieces, in order, without gathering them first.
    void writerecpieces(int unit, std::span<const std::span<const unsigned char>> pieces);
    // `count` records of `nbytes` bytes each, laid one after the other in `data`: the file
    // is the same as after one writerec per record, for a fraction of the calls.
    void writerecs(int unit, const void* data, std::size_t nbytes, std::size_t count);
    // With 4-byte markers a record longer than 2,147,483,639 bytes is written as
    // subrecords; a smaller limit (at least 1 byte) serves tests of the split.
    void setsubrecordlimit(int unit, std::uint64_t bytes);
    // Reads the next record. Corrupt: a head and tail marker that disagree, a length past
    // the end of the file or a file that ends inside a record; nothing is allocated for
    // such a record and the channel is left at its end.
    RecRead readrecord(int unit, std::vector<unsigned char>& record);
    // Reads the next record straight into `pieces`, in order, and gives its length: a
    // record shorter than the pieces leaves the rest as it was, one longer has its excess
    // passed over; the caller compares `length` with the pieces' total.
    RecRead readrecordpieces(int unit, std::span<const std::span<unsigned char>> pieces, std::uint64_t& length);
    // Reads up to `count` records of exactly `nbytes` bytes each into `data`, one after the
    // other, and gives the number read. It stops before the first record that is not such
    // a whole record (the end of the file, a record of another length or in subrecords, a
    // corrupt one), which the next readrecord then reads as ever.
    std::size_t readrecs(int unit, void* data, std::size_t nbytes, std::size_t count);
    // The same as a plain test: true for a record, false at the end or on a corrupt record.
    bool readrec(int unit, std::vector<unsigned char>& record);
    // Byte offset of the next unformatted record of a channel being read, and a move back
    // to such an offset: a reader indexes the records of a scratch file in one pass and
    // later reads only the ones it needs. -1 for a channel that is not open.
    std::int64_t recordoffset(int unit) const;
    void seekrecord(int unit, std::int64_t offset);

    // Sends writes for `unit` to `target` while `unit` is not open (used so that a late
    // warning reaches the report instead of being lost). target < 0 removes the alias.
    void alias(int unit, int target);

    // Screen capture for tests: while set, channel 6 output is appended here.
    void capturescreen(std::string* sink) { screen_capture_ = sink; }

    // The read of the pieces of the text windows the run's model and punch readers read
    // their files in (textwindow.hpp): pread, or in tests one that fails part-way.
    void setpieceread(PieceRead read) { pieceread_ = read; }
    PieceRead pieceread() const { return pieceread_; }

private:
    friend class ChannelLines;
    bool readline(ChannelFile& f, std::string& line);
    ChannelFile* find(int unit) const;
    ChannelFile& need(int unit, const char* what);
    int resolve(int unit) const;
    // The output being written under `name`, and an old-status open of it on `unit`: the
    // output's bytes are flushed first, so the reader finds every line written so far.
    ChannelFile* writing(const std::string& name) const;
    bool openwriting(int unit, ChannelFile& w, FileForm form, std::string* errmsg);
    void writefault(ChannelFile& f, int err);
    void flushfile(ChannelFile& f);
    void truncatehere(ChannelFile& f);
    void takeinterrupt() const;
    void screenfault(ChannelFile& f, int err);
    void tellscreenfault();
    void tellremovedparts(const std::vector<std::string>& removed);

    std::map<int, std::unique_ptr<ChannelFile>> files_;
    std::map<int, int> aliases_;
    std::vector<UnfinishedOutput> lost_;  // outputs whose close failed, for the stop's last message
    std::set<int> workfiles_;
    bool stopping_ = false;
    int noteunit_ = -1;
    int screenerr_ = 0;        // the reason of the first screen line that could not be written
    bool screentold_ = false;  // and whether the note channel has been told
    std::string* screen_capture_ = nullptr;
    PieceRead pieceread_ = nullptr;
};

// A read loop's hold on one channel: its lines are read without looking the channel up
// again for each one. Valid while the channel stays open on the same file; rewind and
// backspace through the table keep working between reads.
class ChannelLines {
public:
    ChannelLines(ChannelTable& table, int unit);
    bool read(std::string& line);

private:
    ChannelTable& table_;
    ChannelFile* file_;
};

}  // namespace marvex
