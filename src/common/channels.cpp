// Numbered channel table on C stdio streams.
//
// A table belongs to one run and is used by one thread at a time, so the record routines
// that run millions of times per file use stdio's unlocked calls.
//
// Formatted channels are line files. Each channel remembers whether its stream sits at the
// end of the file: a write anywhere else (after a rewind or after reading part of the
// file) first truncates the file at the current position, which is what a Fortran
// sequential write does. Scratch files are memory files (memfile.hpp) while the system can
// spare the memory and the run has more than one thread, anonymous temporary files in
// TMPDIR (tempfiles.hpp) otherwise, so they vanish when closed or when the process ends,
// whatever way it ends. The record routines that move millions of short records reach a
// memory file's bytes directly, on the cores for large batches, and leave the stream at the
// position a stream write or read would have left.
//
// Every write, flush and close is checked, and every read of a scratch file: what the
// system refuses throws FileIoError (fileioerror.hpp), which the run turns into its stop.
// An output (status new, unknown or replace) that replaces a file is written under a hidden
// temporary name beside it and takes the file's name when it is closed complete; a new one
// is written under its own name (outputfiles.hpp). A stop abandons both (abandonoutputs):
// what they hold is deleted, an older file of the name stays as it was; an output written
// in place (a pipe, a device, a folder that takes no part file) is named as cut. A signal
// noted by the handler of interrupt.hpp is taken at the next read or write. The screen is
// the one channel whose failed writes are dropped: the note channel (the report) is told
// once.
#include "common/channels.hpp"

#include "common/fileioerror.hpp"
#include "common/inputcheck.hpp"
#include "common/interrupt.hpp"
#include "common/memfile.hpp"
#include "common/outputfiles.hpp"
#include "common/parallel.hpp"
#include "common/tempfiles.hpp"
#include "common/textwindow.hpp"

#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace marvex {

struct ChannelFile {
    std::FILE* fp = nullptr;
    std::string name;
    std::string path;      // an output's file: the name, or the file its symbolic link names
    std::string temp;      // the temporary name of an output that replaces a file
    bool created = false;  // a new output, under its own name
    bool inplace = false;  // an output written in place (a pipe, a device, a folder that takes no part file)
    bool copyback = false; // an output copied into its file when complete (a file of several hard links)
    int unit = 0;
    bool scratch = false;
    bool readonly = false;  // opened old: an input, which no write may change
    bool wrote = false;     // written to since the open: its close is checked
    bool failed = false;    // a write failed: a stop writes nothing more to it
    bool screen = false;
    bool atend = true;  // the stream is positioned at the end of the file
    FileForm form = FileForm::Formatted;
    std::int64_t lineno = 0;
    long pos = 0;                  // offset of the next record while reading (bytes counted)
    std::vector<long> linestarts;  // offsets of recent records, for backspace
    int marker = 0;                // unformatted record marker bytes (0: not known yet)
    std::uint64_t sublimit = 0;    // largest subrecord written with 4-byte markers (0: the usual limit)
    // Size of the file as last asked of the system while reading records; -1 when a write,
    // rewind or backspace on this channel, or a truncation through any channel, may have
    // changed it. Kept so that a stream of records asks once rather than once per record;
    // a record that seems to run past it asks again (the file may have grown) before it
    // is called corrupt or the end.
    std::int64_t knownsize = -1;
    std::unique_ptr<char[]> iobuf;  // the stream's buffer; freed after the stream is closed
    MemFile* mem = nullptr;         // a scratch file's memory file (freed when fp is closed)
    std::vector<unsigned char> staging;  // the room of recordroom on a file on the disk
};

namespace {

std::string sysreason() { return std::strerror(errno); }

// The reason of a failed call; a call that failed without saying why is an I/O error.
std::string sysreason(int err) { return std::strerror(err != 0 ? err : EIO); }

// A file may be cut short through one channel while another reads it: every channel then
// asks for its file's size again.
void forgetsizes(const std::map<int, std::unique_ptr<ChannelFile>>& files)
{
    for (const auto& [unit, file] : files) file->knownsize = -1;
}

// Stream buffer of the input and scratch channels: the result files and case scratch files
// the readers stream are hundreds of megabytes, moved one system call per buffer.
constexpr std::size_t kIoBuffer = std::size_t{1} << 18;

// The fault of a write, flush or close of `f` (read: of a read of a scratch file), with the
// system's reason.
FileIoError chan_fault(const ChannelFile& f, bool read, const std::string& reason)
{
    return FileIoError{read, f.scratch ? std::string() : f.name, f.unit, f.scratch ? tempfolder() : std::string(),
                       reason};
}

// A read of `f` that failed (err) or, on a scratch file, came up short (`what` says how): a
// named file keeps the text readers' fault; a scratch file holds the run's own records,
// none of which may be lost.
[[noreturn]] void chan_readfault(const ChannelFile& f, int err, const char* what = nullptr)
{
    const std::string reason = what != nullptr ? std::string(what) : sysreason(err);
    if (!f.scratch) throw TextReadError{f.name, reason};
    throw chan_fault(f, true, reason);
}

// An output of the run: written under a temporary name, a new file, or written in place; a
// stop deletes the first two and names the last as cut.
bool isoutput(const ChannelFile& f) { return !f.temp.empty() || f.created || f.inplace; }

// The output file record of an output channel, for the close of outputfiles.hpp.
OutputFile chan_outputof(const ChannelFile& f)
{
    OutputFile out;
    out.fp = f.fp;
    out.path = f.path;
    out.temp = f.temp;
    out.created = f.created;
    out.inplace = f.inplace;
    out.copyback = f.copyback;
    return out;
}

// The reason of a file that is no regular file, for the work files the run reads back.
constexpr const char* kChanNotRegular = "Not a regular file";

// An output, or a work file of the run written in place (a regular file: the run reads it
// back). Gives the part files of ended runs removed beside a link's target; `why` takes a
// reason of the engine's own when the file cannot be opened.
std::vector<std::string> openoutput(ChannelFile& f, const std::string& name, bool workfile, const char*& why)
{
    why = nullptr;
    if (workfile) {
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            why = kChanNotRegular;
            return {};
        }
        f.fp = std::fopen(name.c_str(), "w+b");
        return {};
    }
    OutputFile out = openoutputfile(name);
    f.fp = out.fp;
    f.path = out.path;
    f.temp = out.temp;
    f.created = out.created;
    f.inplace = out.inplace;
    f.copyback = out.copyback;
    why = out.why;
    return std::move(out.removed);
}

// What a short read of a scratch file means: its end came before the records written to it.
constexpr const char* kScratchShort = "the file ends before the records written to it";

}  // namespace

void ChannelTable::writefault(ChannelFile& f, int err)
{
    f.failed = true;
    if (!stopping_) throw chan_fault(f, false, sysreason(err));
}

void ChannelTable::screenfault(ChannelFile& f, int err)
{
    // What the stream still holds of the line is dropped with it: the next line starts
    // afresh, should the screen take lines again (a log whose disk was freed).
    ::__fpurge(f.fp);
    std::clearerr(f.fp);
    if (screenerr_ != 0) return;
    screenerr_ = err != 0 ? err : EIO;
    tellscreenfault();
}

void ChannelTable::tellscreenfault()
{
    if (screenerr_ == 0 || screentold_ || noteunit_ < 0 || find(noteunit_) == nullptr) return;
    screentold_ = true;
    write(noteunit_, " **Warning: the screen (standard output) cannot be written: " + sysreason(screenerr_));
    write(noteunit_, "   the run goes on and writes its files; the screen lines are dropped");
}

void ChannelTable::tellremovedparts(const std::vector<std::string>& removed)
{
    if (noteunit_ < 0 || find(noteunit_) == nullptr) return;
    for (const std::string& line : removedpartlines(removed)) write(noteunit_, line);
}

void ChannelTable::setnoteunit(int unit)
{
    noteunit_ = unit;
    tellscreenfault();
}

void ChannelTable::takeinterrupt() const
{
    if (!stopping_) checkinterrupt();
}

void ChannelTable::flushfile(ChannelFile& f)
{
    if (std::fflush(f.fp) != 0) writefault(f, errno);
}

void ChannelTable::truncatehere(ChannelFile& f)
{
    f.knownsize = -1;
    if (f.atend || f.screen) return;
    flushfile(f);
    long pos = std::ftell(f.fp);
    if (pos >= 0) {
        errno = 0;
        if (f.mem ? !memfiletruncate(*f.mem, pos) : ::ftruncate(::fileno(f.fp), pos) != 0) writefault(f, errno);
        std::fseek(f.fp, pos, SEEK_SET);
    }
    f.atend = true;
}


ChannelTable::ChannelTable()
{
    auto screen = std::make_unique<ChannelFile>();
    screen->fp = stdout;
    screen->screen = true;
    files_.emplace(kScreenUnit, std::move(screen));
}

// A table that ends without its run's end (an exception past the run) leaves no output
// under its final name that it did not complete.
ChannelTable::~ChannelTable()
{
    stopping_ = true;
    abandonoutputs();
    closeall();
}
ChannelTable::ChannelTable(ChannelTable&&) noexcept = default;
ChannelTable& ChannelTable::operator=(ChannelTable&&) noexcept = default;

ChannelFile* ChannelTable::find(int unit) const
{
    auto it = files_.find(unit);
    return it == files_.end() ? nullptr : it->second.get();
}

int ChannelTable::resolve(int unit) const
{
    if (find(unit)) return unit;
    auto it = aliases_.find(unit);
    if (it != aliases_.end() && find(it->second)) return it->second;
    return unit;
}

ChannelFile& ChannelTable::need(int unit, const char* what)
{
    ChannelFile* f = find(unit);
    if (!f) f = find(resolve(unit));
    if (!f) throw std::logic_error(std::string(what) + " on channel " + std::to_string(unit) + " that is not open");
    if (f->readonly && std::string_view(what) == "write")
        throw std::logic_error("write on channel " + std::to_string(unit) + ", opened old for reading only: " + f->name);
    return *f;
}

bool ChannelTable::open(int unit, const std::string& name, FileStatus status, FileForm form,
                        std::string* errmsg)
{
    if (unit == kScreenUnit) throw std::logic_error("channel 6 is the screen");
    if (find(unit)) close(unit, CloseMode::Keep);
    if (status == FileStatus::Old) {
        if (ChannelFile* w = writing(name)) return openwriting(unit, *w, form, errmsg);
    }
    auto f = std::make_unique<ChannelFile>();
    f->form = form;
    f->unit = unit;
    namespace fs = std::filesystem;
    std::error_code ec;
    const char* why = nullptr;
    std::vector<std::string> removed;
    switch (status) {
    case FileStatus::Scratch:
        // In memory only when several threads lay its records: the new pages are then
        // zeroed on the cores as the batches are laid, which makes the large runs faster
        // than through the page cache. On one thread the zeroing adds to the copy, and a
        // temporary file is the faster (a 200,000-node lens of 20 cases on one core: 2.4
        // s with the file against 2.6 s in memory).
        if (rowthreads() > 1) f->fp = memfileopen(f->mem);
        if (!f->fp) f->fp = opentempfile();
        f->scratch = true;
        break;
    case FileStatus::Old: {
        // An input: opened for reading only, never asking for the right to write it. One
        // that cannot be read (missing, a folder, no permission) is refused with its reason.
        const std::string fault = unreadablereason(name);
        if (!fault.empty()) {
            if (errmsg) *errmsg = fault;
            return false;
        }
        f->fp = std::fopen(name.c_str(), "rb");
        f->readonly = true;
        f->atend = false;
        break;
    }
    case FileStatus::New:
        if (fs::exists(name, ec)) {
            if (errmsg) *errmsg = "file already exists";
            return false;
        }
        removed = openoutput(*f, name, workfiles_.count(unit) != 0, why);
        break;
    case FileStatus::Unknown:
    case FileStatus::Replace:
        // An output starts empty under its temporary name; until it is closed complete an
        // existing file of its name stays as it was (Fortran's UNKNOWN, which would write
        // over it from its start, is the same once the file is closed).
        removed = openoutput(*f, name, workfiles_.count(unit) != 0, why);
        break;
    case FileStatus::Append:
        // a+ forces every write to the end, which is the append semantics wanted; a pipe
        // or a device is opened for writing only.
        f->fp = openappendfile(name, why);
        break;
    }
    const std::string reason = f->fp ? std::string() : why != nullptr ? std::string(why) : sysreason();
    if (!removed.empty()) tellremovedparts(removed);
    if (!f->fp) {
        if (errmsg) *errmsg = reason;
        return false;
    }
    if (status == FileStatus::Old || status == FileStatus::Scratch || isoutput(*f)) {
        // Inputs, scratch files and outputs; the files appended to (the report) and the
        // work files keep the system's buffer, so that a run that is killed leaves as much
        // of them as before.
        f->iobuf = std::make_unique_for_overwrite<char[]>(kIoBuffer);
        std::setvbuf(f->fp, f->iobuf.get(), _IOFBF, kIoBuffer);
    }
    if (status == FileStatus::Append) std::fseek(f->fp, 0, SEEK_END);
    f->name = f->scratch ? std::string() : name;
    if (status != FileStatus::Old) forgetsizes(files_);  // replace may have emptied an open file
    files_[unit] = std::move(f);
    return true;
}

ChannelFile* ChannelTable::writing(const std::string& name) const
{
    if (name.empty()) return nullptr;
    const std::filesystem::path want = std::filesystem::path(name).lexically_normal();
    for (const auto& [u, f] : files_) {
        if (isoutput(*f) && std::filesystem::path(f->name).lexically_normal() == want) return f.get();
    }
    return nullptr;
}

bool ChannelTable::openwriting(int unit, ChannelFile& w, FileForm form, std::string* errmsg)
{
    // The output is read as far as it has been written: what its channel holds goes first.
    // A pipe or a device written through gives nothing back to read.
    struct stat st {};
    if (::fstat(::fileno(w.fp), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (errmsg) *errmsg = kChanNotRegular;
        return false;
    }
    flushfile(w);
    auto f = std::make_unique<ChannelFile>();
    f->form = form;
    f->unit = unit;
    f->fp = std::fopen((w.temp.empty() ? w.name : w.temp).c_str(), "rb");
    if (!f->fp) {
        if (errmsg) *errmsg = sysreason();
        return false;
    }
    f->atend = false;
    f->iobuf = std::make_unique_for_overwrite<char[]>(kIoBuffer);
    std::setvbuf(f->fp, f->iobuf.get(), _IOFBF, kIoBuffer);
    f->name = w.name;
    files_[unit] = std::move(f);
    return true;
}

bool ChannelTable::isopen(int unit) const { return find(unit) != nullptr; }

bool ChannelTable::failed(int unit) const
{
    ChannelFile* f = find(unit);
    return f != nullptr && f->failed;
}

std::string ChannelTable::name(int unit) const
{
    ChannelFile* f = find(unit);
    return f ? f->name : std::string();
}

bool ChannelTable::isscratch(int unit) const
{
    ChannelFile* f = find(unit);
    return f && f->scratch;
}

FileLock ChannelTable::lock(int unit)
{
    ChannelFile* f = find(unit);
    if (!f || f->screen || f->mem) return FileLock::NotAvailable;
    if (::flock(::fileno(f->fp), LOCK_EX | LOCK_NB) == 0) return FileLock::Taken;
    return errno == EWOULDBLOCK ? FileLock::HeldElsewhere : FileLock::NotAvailable;
}

bool ChannelTable::scratchinmemory(int unit) const
{
    ChannelFile* f = find(unit);
    return f && f->mem && memfileinmemory(*f->mem);
}

bool ChannelTable::spillscratch()
{
    bool all = true;
    for (auto& [unit, f] : files_) {
        if (f->mem) all &= memfilespill(*f->mem);
    }
    return all;
}

void ChannelTable::close(int unit, CloseMode mode)
{
    auto it = files_.find(unit);
    if (it == files_.end()) return;
    ChannelFile& f = *it->second;
    if (f.screen) {
        std::fflush(stdout);
        return;
    }
    // The channel leaves the table first: a close that fails is reported once, and a stop
    // that follows writes nothing more to the file.
    const std::unique_ptr<ChannelFile> owned = std::move(it->second);
    files_.erase(it);
    int err = 0;
    std::error_code ec;
    if (isoutput(f)) {
        // An output takes its name only when every byte reached it and the run goes on.
        const bool keep = mode != CloseMode::Delete && !f.failed;
        bool cut = false;
        err = closeoutputfile(chan_outputof(f), keep, &cut);
        if (mode == CloseMode::Delete) err = 0;
        else if (err != 0 || !keep) lost_.push_back(UnfinishedOutput{f.name, cut});
    } else {
        if (f.wrote && std::fflush(f.fp) != 0) err = errno;
        if (std::fclose(f.fp) != 0 && f.wrote && err == 0) err = errno;
    }
    f.fp = nullptr;
    if (!f.scratch && mode == CloseMode::Delete) std::filesystem::remove(f.name, ec);
    if (err != 0) writefault(f, err);
}

void ChannelTable::closeall()
{
    // The outputs first, then the files written in place (the report) and the inputs: a
    // close that fails still has the report to be told in.
    std::vector<int> units;
    for (auto& [u, f] : files_) {
        if (!f->screen && isoutput(*f)) units.push_back(u);
    }
    for (auto& [u, f] : files_) {
        if (!f->screen && !isoutput(*f)) units.push_back(u);
    }
    for (int u : units) close(u, CloseMode::Default);
    std::fflush(stdout);
}

std::vector<UnfinishedOutput> ChannelTable::abandonoutputs(int keep)
{
    std::vector<UnfinishedOutput> lost = std::move(lost_);
    lost_.clear();
    std::vector<int> units;
    for (auto& [u, f] : files_) {
        if (isoutput(*f) && u != keep) units.push_back(u);
    }
    for (int u : units) {
        auto it = files_.find(u);
        const std::unique_ptr<ChannelFile> owned = std::move(it->second);
        files_.erase(it);
        bool cut = false;
        closeoutputfile(chan_outputof(*owned), false, &cut);
        lost.push_back(UnfinishedOutput{owned->name, cut});
    }
    return lost;
}

void ChannelTable::rewind(int unit)
{
    ChannelFile* f = find(unit);
    if (!f || f->screen) return;
    flushfile(*f);
    std::fseek(f->fp, 0, SEEK_SET);
    std::fseek(f->fp, 0, SEEK_END);
    long size = std::ftell(f->fp);
    std::fseek(f->fp, 0, SEEK_SET);
    f->atend = size <= 0;
    f->lineno = 0;
    f->pos = 0;
    f->linestarts.clear();
    f->knownsize = -1;
}

void ChannelTable::backspace(int unit)
{
    ChannelFile* f = find(unit);
    if (!f || f->screen || f->linestarts.empty()) return;
    std::fseek(f->fp, f->linestarts.back(), SEEK_SET);
    f->pos = f->linestarts.back();
    f->linestarts.pop_back();
    f->atend = false;
    f->knownsize = -1;
    if (f->lineno > 0) --f->lineno;
}

std::int64_t ChannelTable::tell(int unit)
{
    ChannelFile* f = find(unit);
    if (!f || f->screen) return 0;
    if (!f->atend) return f->pos;
    flushfile(*f);
    const long at = std::ftell(f->fp);
    return at < 0 ? 0 : at;
}

void ChannelTable::seek(int unit, std::int64_t offset)
{
    ChannelFile* f = find(unit);
    if (!f || f->screen) return;
    flushfile(*f);
    std::fseek(f->fp, 0, SEEK_END);
    const long size = std::ftell(f->fp);
    const long at = static_cast<long>(std::clamp<std::int64_t>(offset, 0, size < 0 ? 0 : size));
    std::fseek(f->fp, at, SEEK_SET);
    f->atend = at >= size;
    f->lineno = 0;
    f->pos = at;
    f->linestarts.clear();
    f->knownsize = -1;
}

void ChannelTable::write(int unit, std::string_view line)
{
    if (find(unit) == nullptr && resolve(unit) == kScreenUnit) unit = kScreenUnit;
    ChannelFile& f = need(unit, "write");
    takeinterrupt();
    // A screen line ends at its last character that is not a blank: a name written from
    // its 492-character field, or a report line padded to its width, would otherwise fill
    // the terminal with blanks. Files keep their lines as written.
    if (f.screen) line = rtrim(line);
    if (f.screen && screen_capture_) {
        screen_capture_->append(line);
        screen_capture_->push_back('\n');
        return;
    }
    if (f.screen) {
        // The screen is buffered by lines even when it is a pipe or a file (a batch job's
        // log): the progress lines then show where a long run stands while it runs. A
        // screen that takes no more lines (a pipe whose reader has gone, a closed terminal,
        // a full log) ends no run: the files hold what the run is for, and a stop would
        // have nowhere to say why. The line is dropped, and the report says so once.
        errno = 0;
        const bool ok = (line.empty() || std::fwrite(line.data(), 1, line.size(), f.fp) == line.size()) &&
                        std::fputc('\n', f.fp) != EOF && std::fflush(f.fp) == 0;
        if (!ok) screenfault(f, errno);
        return;
    }
    if (f.failed && stopping_) return;
    if (!f.atend) forgetsizes(files_);
    truncatehere(f);
    f.wrote = true;
    // An empty view may carry a null pointer, which fwrite must not be given.
    errno = 0;
    const bool ok = (line.empty() || std::fwrite(line.data(), 1, line.size(), f.fp) == line.size()) &&
                    std::fputc('\n', f.fp) != EOF;
    if (!ok) writefault(f, errno);
}

void ChannelTable::write(int unit, std::string_view format, std::initializer_list<FArg> args)
{
    write(unit, format, std::span<const FArg>(args.begin(), args.size()));
}

void ChannelTable::write(int unit, std::string_view format, std::span<const FArg> args)
{
    for (const std::string& rec : fmtrecords(format, args)) write(unit, rec);
}

void ChannelTable::writelist(int unit, std::initializer_list<FArg> args)
{
    write(unit, listdirected(args));
}

void ChannelTable::flush(int unit)
{
    ChannelFile* f = find(unit);
    if (!f) return;
    if (f->screen) {
        std::fflush(f->fp);
        return;
    }
    if (!(f->failed && stopping_)) flushfile(*f);
}

bool ChannelTable::read(int unit, std::string& line)
{
    ChannelFile& f = need(unit, "read");
    takeinterrupt();
    return readline(f, line);
}

bool ChannelTable::readline(ChannelFile& f, std::string& line)
{
    if (f.screen) return false;
    if (f.atend) return false;
    line.clear();
    // getline rather than fgets: it returns the length read, so a NUL inside a line (a
    // binary file given as a text input) stays in the line for the reader to refuse instead
    // of hiding the line's end and joining it silently to the next line. The position is
    // counted from the bytes read (no seek per line), and the end of the file is found by
    // the read that meets it.
    struct LineBuffer {
        char* text = nullptr;
        std::size_t capacity = 0;
        ~LineBuffer() { std::free(text); }
    };
    thread_local LineBuffer lb;
    errno = 0;
    ssize_t n = ::getline(&lb.text, &lb.capacity, f.fp);
    if (n <= 0) {
        if (std::ferror(f.fp)) {
            const int err = errno;
            std::clearerr(f.fp);
            chan_readfault(f, err);
        }
        f.atend = true;
        return false;
    }
    long start = f.pos;
    f.pos += static_cast<long>(n);
    line.assign(lb.text, static_cast<std::size_t>(lb.text[n - 1] == '\n' ? n - 1 : n));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (f.linestarts.size() > 64) f.linestarts.erase(f.linestarts.begin(), f.linestarts.begin() + 32);
    f.linestarts.push_back(start);
    ++f.lineno;
    return true;
}

ChannelLines::ChannelLines(ChannelTable& table, int unit) : table_(table), file_(&table.need(unit, "read")) {}

bool ChannelLines::read(std::string& line)
{
    table_.takeinterrupt();
    return table_.readline(*file_, line);
}

std::int64_t ChannelTable::lineno(int unit) const
{
    ChannelFile* f = find(unit);
    return f ? f->lineno : 0;
}

namespace {

// Records up to this length are written with a single stdio call.
constexpr std::size_t kSmallRecord = 240;

// Largest data length of one subrecord: gfortran's limit for 4-byte markers.
constexpr std::uint64_t kMaxSubrecord4 = 2147483639u;

bool putmarker(std::FILE* fp, std::int64_t v, int bytes)
{
    unsigned char m[8];
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < bytes; ++i) m[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xffu);
    return std::fwrite(m, 1, static_cast<std::size_t>(bytes), fp) == static_cast<std::size_t>(bytes);
}

// The value of a marker of `bytes` bytes.
std::int64_t markervalue(const unsigned char* m, int bytes)
{
    std::uint64_t u = 0;
    for (int i = 0; i < bytes; ++i) u |= static_cast<std::uint64_t>(m[i]) << (8 * i);
    if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
    return static_cast<std::int64_t>(u);
}

// Reads a marker; false when the file ends first.
bool getmarker(std::FILE* fp, int bytes, std::int64_t& v)
{
    unsigned char m[8];
    if (::fread_unlocked(m, 1, static_cast<std::size_t>(bytes), fp) != static_cast<std::size_t>(bytes)) return false;
    v = markervalue(m, bytes);
    return true;
}

// Size of the open file in bytes (what has reached the file, as the system sees it).
std::int64_t filesize(const ChannelFile& f)
{
    if (f.mem) return memfilesize(*f.mem);
    struct stat st {};
    if (::fstat(::fileno(f.fp), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

// Absolute length of a marker value; -1 for the one value that has none.
std::int64_t markerlength(std::int64_t v)
{
    if (v == std::numeric_limits<std::int64_t>::min()) return -1;
    return v < 0 ? -v : v;
}

// True when `count` subrecords from `pos` on read consistently with `bytes`-byte markers
// (fewer when the file ends cleanly first).
bool chainfits(std::FILE* fp, std::int64_t pos, std::int64_t size, int bytes, int count)
{
    bool first = true;
    for (int k = 0; k < count && pos < size; ++k) {
        std::int64_t head = 0, tail = 0;
        if (::fseeko(fp, static_cast<off_t>(pos), SEEK_SET) != 0 || !getmarker(fp, bytes, head)) return false;
        std::int64_t len = markerlength(head);
        if (len < 0 || len > size - pos - 2 * bytes) return false;
        if (::fseeko(fp, static_cast<off_t>(pos + bytes + len), SEEK_SET) != 0 || !getmarker(fp, bytes, tail)) return false;
        if (markerlength(tail) != len || (len != 0 && (tail < 0) == first)) return false;
        first = head >= 0;  // the next subrecord starts a record when this one ends one
        pos += len + 2 * bytes;
    }
    return true;
}

// Marker size of a file read from `pos`: the size under which the next three records
// read consistently, else the next one; 4 when both do (a file of 4-byte markers that
// reads as 8-byte markers throughout is not one gfortran writes) or neither does (the
// read then reports the corrupt record).
int detectmarker(std::FILE* fp, std::int64_t pos, std::int64_t size)
{
    int found = 4;
    for (int count : {3, 1}) {
        if (chainfits(fp, pos, size, 4, count)) {
            found = 4;
            break;
        }
        if (chainfits(fp, pos, size, 8, count)) {
            found = 8;
            break;
        }
    }
    ::fseeko(fp, static_cast<off_t>(pos), SEEK_SET);
    return found;
}

// Records per block of the record moves of a memory file on the cores.
constexpr std::size_t kLaidRecordBlock = 32768;

// Calls body(from, to) for the records [0, count) in blocks, on the cores when there are
// several blocks.
template <class Body>
void laidrecordblocks(std::size_t count, Body&& body)
{
    if (count <= kLaidRecordBlock) {
        body(std::size_t{0}, count);
        return;
    }
    foreachblock((count + kLaidRecordBlock - 1) / kLaidRecordBlock,
                 [&](std::size_t b) { body(b * kLaidRecordBlock, std::min(count, (b + 1) * kLaidRecordBlock)); });
}

// Lays records [0, count) of `nbytes` bytes each, taken from `data` one after the other,
// with their markers of `mb` bytes at `out`.
void laidrecords_put(unsigned char* out, const unsigned char* data, std::size_t nbytes, std::size_t count, std::size_t mb)
{
    unsigned char marker[8];
    for (std::size_t i = 0; i < mb; ++i) marker[i] = static_cast<unsigned char>((static_cast<std::uint64_t>(nbytes) >> (8 * i)) & 0xffu);
    const std::size_t rb = nbytes + 2 * mb;
    laidrecordblocks(count, [&](std::size_t from, std::size_t to) {
        unsigned char* o = out + from * rb;
        for (std::size_t i = from; i < to; ++i, o += rb) {
            std::memcpy(o, marker, mb);
            if (nbytes) std::memcpy(o + mb, data + i * nbytes, nbytes);
            std::memcpy(o + mb + nbytes, marker, mb);
        }
    });
}

// The whole records of `nbytes` bytes laid at `in` from the first, at most `want`: those
// before the first whose markers are not both `nbytes`; their data is copied to `out`.
std::size_t laidrecords_take(const unsigned char* in, std::size_t want, std::size_t nbytes, int marker, unsigned char* out)
{
    if (want == 0) return 0;  // less than one record is left
    const auto mb = static_cast<std::size_t>(marker);
    const std::size_t rb = nbytes + 2 * mb;
    const auto len = static_cast<std::int64_t>(nbytes);
    // The first record of each block that is not whole (the block's end when none is).
    const std::size_t nblocks = (want + kLaidRecordBlock - 1) / kLaidRecordBlock;
    std::vector<std::size_t> stop(nblocks, 0);
    laidrecordblocks(want, [&](std::size_t from, std::size_t to) {
        std::size_t i = from;
        for (const unsigned char* r = in + from * rb; i < to; ++i, r += rb)
            if (markervalue(r, marker) != len || markervalue(r + mb + nbytes, marker) != len) break;
        stop[from / kLaidRecordBlock] = i;
    });
    std::size_t got = want;
    for (std::size_t b = 0; b < nblocks; ++b) {
        if (stop[b] < std::min(want, (b + 1) * kLaidRecordBlock)) {
            got = stop[b];
            break;
        }
    }
    if (nbytes > 0) {
        laidrecordblocks(got, [&](std::size_t from, std::size_t to) {
            const unsigned char* r = in + from * rb + mb;
            for (std::size_t i = from; i < to; ++i, r += rb) std::memcpy(out + i * nbytes, r, nbytes);
        });
    }
    return got;
}

}  // namespace

void ChannelTable::setrecordmarker(int unit, int bytes)
{
    if (bytes != 0 && bytes != 4 && bytes != 8) throw std::invalid_argument("record markers are 4 or 8 bytes");
    need(unit, "set record markers").marker = bytes;
}

void ChannelTable::setsubrecordlimit(int unit, std::uint64_t bytes)
{
    need(unit, "set the subrecord length").sublimit = std::min<std::uint64_t>(bytes, kMaxSubrecord4);
}

namespace {

// Writes one record made of `pieces`, in order. A record longer than one marker can hold
// goes out as subrecords: the head marker is negative when another subrecord follows, the
// tail marker when one precedes. False when a write falls short (errno says why).
bool writesubrecords(std::FILE* fp, int bytes, std::uint64_t maxsub, std::span<const std::span<const unsigned char>> pieces)
{
    std::uint64_t left = 0;
    for (const auto& piece : pieces) left += piece.size();
    std::size_t pi = 0, off = 0;
    bool first = true;
    do {
        const std::uint64_t len = left < maxsub ? left : maxsub;
        const bool more = len < left;
        const auto slen = static_cast<std::int64_t>(len);
        if (!putmarker(fp, more ? -slen : slen, bytes)) return false;
        for (std::uint64_t out = 0; out < len;) {
            const std::size_t room = pieces[pi].size() - off;
            if (room == 0) {
                ++pi;
                off = 0;
                continue;
            }
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(room, len - out));
            if (std::fwrite(pieces[pi].data() + off, 1, n, fp) != n) return false;
            off += n;
            out += n;
        }
        if (!putmarker(fp, first ? slen : -slen, bytes)) return false;
        left -= len;
        first = false;
    } while (left > 0);
    return true;
}

}  // namespace

void ChannelTable::writerec(int unit, const void* data, std::size_t nbytes)
{
    ChannelFile& f = need(unit, "write");
    takeinterrupt();
    if (f.failed && stopping_) return;
    if (!f.atend) forgetsizes(files_);
    truncatehere(f);
    f.wrote = true;
    errno = 0;
    const int bytes = f.marker == 8 ? 8 : 4;
    const std::uint64_t maxsub = bytes == 8   ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                 : f.sublimit ? f.sublimit
                                              : kMaxSubrecord4;
    const auto* p = static_cast<const unsigned char*>(data);
    if (nbytes <= kSmallRecord && (f.sublimit == 0 || nbytes <= f.sublimit)) {
        // A short record (the case scratch records are 60 bytes) goes out in one write,
        // its markers and data laid out together.
        unsigned char buf[kSmallRecord + 16];
        const auto len = static_cast<std::uint64_t>(nbytes);
        const auto mb = static_cast<std::size_t>(bytes);
        for (std::size_t i = 0; i < mb; ++i) {
            const auto b = static_cast<unsigned char>((len >> (8 * i)) & 0xffu);
            buf[i] = b;                // head marker
            buf[mb + nbytes + i] = b;  // tail marker
        }
        if (nbytes) std::memcpy(buf + mb, p, nbytes);
        if (::fwrite_unlocked(buf, 1, nbytes + 2 * mb, f.fp) != nbytes + 2 * mb) writefault(f, errno);
        return;
    }
    const std::span<const unsigned char> one(p, nbytes);
    if (!writesubrecords(f.fp, bytes, maxsub, std::span<const std::span<const unsigned char>>(&one, 1)))
        writefault(f, errno);
}

void ChannelTable::writerecs(int unit, const void* data, std::size_t nbytes, std::size_t count)
{
    ChannelFile& f = need(unit, "write");
    const auto* p = static_cast<const unsigned char*>(data);
    if (nbytes > kSmallRecord || (f.sublimit != 0 && nbytes > f.sublimit)) {
        for (std::size_t i = 0; i < count; ++i) writerec(unit, p + i * nbytes, nbytes);
        return;
    }
    takeinterrupt();
    if (count == 0 || (f.failed && stopping_)) return;
    if (!f.atend) forgetsizes(files_);
    truncatehere(f);
    f.wrote = true;
    const std::size_t mb = f.marker == 8 ? 8 : 4;
    const std::size_t rb = nbytes + 2 * mb;
    if (f.mem) {
        // A memory file: the records are laid in its room, and the stream moved past them.
        flushfile(f);
        const std::int64_t at = static_cast<std::int64_t>(::ftello(f.fp));
        if (unsigned char* room = at >= 0 ? memfilewrite(*f.mem, at, count * rb) : nullptr) {
            laidrecords_put(room, p, nbytes, count, mb);
            const std::int64_t end = at + static_cast<std::int64_t>(count * rb);
            memfileextend(*f.mem, end);
            ::fseeko(f.fp, static_cast<off_t>(end), SEEK_SET);
            return;
        }
    }
    unsigned char marker[8];
    for (std::size_t i = 0; i < mb; ++i) marker[i] = static_cast<unsigned char>((static_cast<std::uint64_t>(nbytes) >> (8 * i)) & 0xffu);
    // The records go out with their markers a chunk at a time.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    thread_local std::vector<unsigned char> buf;
    const std::size_t per = std::max<std::size_t>(1, kChunk / rb);
    buf.resize(std::min(count, per) * rb);
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(per, count - done);
        unsigned char* o = buf.data();
        for (std::size_t i = 0; i < n; ++i, o += rb) {
            std::memcpy(o, marker, mb);
            if (nbytes) std::memcpy(o + mb, p + (done + i) * nbytes, nbytes);
            std::memcpy(o + mb + nbytes, marker, mb);
        }
        errno = 0;
        if (::fwrite_unlocked(buf.data(), 1, n * rb, f.fp) != n * rb) {
            writefault(f, errno);
            return;
        }
        done += n;
    }
}

void ChannelTable::writerecpieces(int unit, std::span<const std::span<const unsigned char>> pieces)
{
    ChannelFile& f = need(unit, "write");
    takeinterrupt();
    if (f.failed && stopping_) return;
    if (!f.atend) forgetsizes(files_);
    truncatehere(f);
    f.wrote = true;
    errno = 0;
    const int bytes = f.marker == 8 ? 8 : 4;
    const std::uint64_t maxsub = bytes == 8   ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                 : f.sublimit ? f.sublimit
                                              : kMaxSubrecord4;
    if (!writesubrecords(f.fp, bytes, maxsub, pieces)) writefault(f, errno);
}

namespace {

// Reads the record at `pos` of a file of `size` bytes, subrecord by subrecord: the markers
// are checked here, and `data(len, tail)` takes each subrecord's len bytes and reads its
// tail marker into `tail` (false when the file ends first). length is the record's own.
template <class Data>
RecRead readsubrecords(ChannelFile& f, std::int64_t pos, std::int64_t size, std::uint64_t& length, Data&& data)
{
    if (size < 0) return RecRead::Corrupt;
    if (pos >= size) {
        f.atend = true;
        return RecRead::End;
    }
    if (f.marker == 0) f.marker = detectmarker(f.fp, pos, size);
    const int bytes = f.marker;
    auto corrupt = [&]() {
        // A read the system refused is no corrupt record, and a scratch file written by
        // this run holds none.
        if (std::ferror(f.fp)) chan_readfault(f, errno);
        if (f.scratch) chan_readfault(f, 0, kScratchShort);
        // Nothing further can be read in step with the records.
        std::fseek(f.fp, 0, SEEK_END);
        f.atend = true;
        return RecRead::Corrupt;
    };
    std::uint64_t total = 0;
    bool first = true;
    for (;;) {
        std::int64_t head = 0, tail = 0;
        if (!getmarker(f.fp, bytes, head)) return corrupt();
        const std::int64_t len = markerlength(head);
        if (len < 0 || len > size - pos - 2 * bytes) return corrupt();
        if (!data(static_cast<std::size_t>(len), tail)) return corrupt();
        if (markerlength(tail) != len || (len != 0 && (tail < 0) == first)) return corrupt();
        total += static_cast<std::uint64_t>(len);
        pos += len + 2 * bytes;
        first = false;
        if (head >= 0) break;
        if (pos >= size) return corrupt();  // a continued record with no next subrecord
    }
    length = total;
    if (pos >= size) f.atend = true;
    ++f.lineno;
    return RecRead::Ok;
}

// The record at `pos` into `record`, which takes its length.
RecRead readwithin(ChannelFile& f, std::int64_t pos, std::int64_t size, std::vector<unsigned char>& record)
{
    std::size_t total = 0;
    std::uint64_t length = 0;
    const RecRead r = readsubrecords(f, pos, size, length, [&](std::size_t len, std::int64_t& tail) {
        // The data and the tail marker in one read; the marker is then cut off.
        const auto mb = static_cast<std::size_t>(f.marker);
        record.resize(total + len + mb);
        if (::fread_unlocked(record.data() + total, 1, len + mb, f.fp) != len + mb) return false;
        tail = markervalue(record.data() + total + len, f.marker);
        total += len;
        record.resize(total);
        return true;
    });
    if (r == RecRead::Ok) record.resize(static_cast<std::size_t>(length));
    return r;
}

// The record at `pos` into `pieces`, in order; length is the record's own length. Data
// beyond the pieces is passed over; pieces beyond the data keep what they held.
RecRead readwithinpieces(ChannelFile& f, std::int64_t pos, std::int64_t size,
                         std::span<const std::span<unsigned char>> pieces, std::uint64_t& length)
{
    std::size_t pi = 0, off = 0;
    return readsubrecords(f, pos, size, length, [&](std::size_t len, std::int64_t& tail) {
        std::size_t left = len;
        while (left > 0 && pi < pieces.size()) {
            const std::size_t room = pieces[pi].size() - off;
            if (room == 0) {
                ++pi;
                off = 0;
                continue;
            }
            const std::size_t n = std::min(room, left);
            if (::fread_unlocked(pieces[pi].data() + off, 1, n, f.fp) != n) return false;
            off += n;
            left -= n;
        }
        if (left > 0 && ::fseeko(f.fp, static_cast<off_t>(left), SEEK_CUR) != 0) return false;
        return getmarker(f.fp, f.marker, tail);
    });
}

// The next record of a channel being read, through `within` (one of the two readers
// above): first against the size known from an earlier record, then, when the record
// does not lie within it, against the file's size of the moment.
template <class Within>
RecRead readnextrecord(ChannelFile& f, Within&& within)
{
    if (f.atend) return RecRead::End;
    std::int64_t pos = static_cast<std::int64_t>(::ftello(f.fp));
    if (pos < 0) return RecRead::Corrupt;
    if (f.knownsize >= 0 && f.marker != 0) {
        RecRead r = within(pos, f.knownsize);
        if (r == RecRead::Ok) {
            if (f.atend) {
                // At the end of the size known: the file may have grown since.
                f.knownsize = filesize(f);
                f.atend = static_cast<std::int64_t>(::ftello(f.fp)) >= f.knownsize;
            }
            return r;
        }
        if (::fseeko(f.fp, static_cast<off_t>(pos), SEEK_SET) != 0) return RecRead::Corrupt;
        f.atend = false;
    }
    f.knownsize = filesize(f);
    return within(pos, f.knownsize);
}

}  // namespace

RecRead ChannelTable::readrecordpieces(int unit, std::span<const std::span<unsigned char>> pieces, std::uint64_t& length)
{
    ChannelFile& f = need(unit, "read");
    takeinterrupt();
    length = 0;
    return readnextrecord(f, [&](std::int64_t pos, std::int64_t size) { return readwithinpieces(f, pos, size, pieces, length); });
}

RecRead ChannelTable::readrecord(int unit, std::vector<unsigned char>& record)
{
    ChannelFile& f = need(unit, "read");
    takeinterrupt();
    return readnextrecord(f, [&](std::int64_t pos, std::int64_t size) { return readwithin(f, pos, size, record); });
}

std::size_t ChannelTable::readrecs(int unit, void* data, std::size_t nbytes, std::size_t count)
{
    ChannelFile& f = need(unit, "read");
    takeinterrupt();
    if (f.atend || f.screen || count == 0) return 0;
    const std::int64_t pos = static_cast<std::int64_t>(::ftello(f.fp));
    if (pos < 0) return 0;
    // The size known from an earlier read while it holds the records asked for, else the
    // file's size of the moment (the file may have grown).
    auto wholerecords = [&](std::size_t rb) {
        return f.knownsize > pos ? static_cast<std::size_t>((f.knownsize - pos) / static_cast<std::int64_t>(rb)) : 0;
    };
    if (f.marker == 0 || wholerecords(nbytes + 2 * static_cast<std::size_t>(f.marker)) < count) f.knownsize = filesize(f);
    if (f.knownsize < 0 || pos >= f.knownsize) return 0;  // the record reader finds the end
    if (f.marker == 0) f.marker = detectmarker(f.fp, pos, f.knownsize);
    const auto mb = static_cast<std::size_t>(f.marker);
    const std::size_t rb = nbytes + 2 * mb;
    const std::size_t want = std::min(count, wholerecords(rb));
    if (const unsigned char* in = f.mem ? memfileread(*f.mem, pos) : nullptr) {
        // A memory file: the records are taken from its bytes, and the stream moved past them.
        const std::size_t got = laidrecords_take(in, want, nbytes, f.marker, static_cast<unsigned char*>(data));
        const std::int64_t next = pos + static_cast<std::int64_t>(got * rb);
        ::fseeko(f.fp, static_cast<off_t>(next), SEEK_SET);
        f.lineno += static_cast<std::int64_t>(got);
        if (next >= f.knownsize) {
            f.knownsize = filesize(f);
            f.atend = next >= f.knownsize;
        }
        return got;
    }
    // Read a chunk at a time; every record's markers are checked before its data is taken.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    thread_local std::vector<unsigned char> buf;
    const std::size_t per = std::max<std::size_t>(1, kChunk / rb);
    buf.resize(std::min(std::max<std::size_t>(want, 1), per) * rb);
    auto* out = static_cast<unsigned char*>(data);
    std::size_t got = 0, consumed = 0;
    bool stopped = false;
    while (got < want && !stopped) {
        const std::size_t n = std::min(per, want - got);
        errno = 0;
        const std::size_t bytesread = ::fread_unlocked(buf.data(), 1, n * rb, f.fp);
        if (bytesread < n * rb && std::ferror(f.fp)) chan_readfault(f, errno);
        // The file's size promised these records: a scratch file that ends first has lost some.
        if (bytesread < n * rb && f.scratch) chan_readfault(f, 0, kScratchShort);
        consumed += bytesread;
        const std::size_t r = bytesread / rb;
        stopped = r < n;
        const unsigned char* in = buf.data();
        for (std::size_t i = 0; i < r; ++i, in += rb) {
            if (markervalue(in, f.marker) != static_cast<std::int64_t>(nbytes) ||
                markervalue(in + mb + nbytes, f.marker) != static_cast<std::int64_t>(nbytes)) {
                stopped = true;
                break;
            }
            if (nbytes) std::memcpy(out + got * nbytes, in + mb, nbytes);
            ++got;
        }
    }
    const std::int64_t next = pos + static_cast<std::int64_t>(got * rb);
    if (consumed != got * rb) {
        ::fseeko(f.fp, static_cast<off_t>(next), SEEK_SET);  // back to the record not taken
        f.knownsize = -1;
    }
    f.lineno += static_cast<std::int64_t>(got);
    if (f.knownsize >= 0 && next >= f.knownsize) {
        // At the end of the size known: the file may have grown since.
        f.knownsize = filesize(f);
        f.atend = next >= f.knownsize;
    }
    return got;
}

bool ChannelTable::readrec(int unit, std::vector<unsigned char>& record)
{
    return readrecord(unit, record) == RecRead::Ok;
}

std::int64_t ChannelTable::recordoffset(int unit) const
{
    ChannelFile* f = find(unit);
    if (!f || f->screen) return -1;
    return static_cast<std::int64_t>(::ftello(f->fp));
}

void ChannelTable::seekrecord(int unit, std::int64_t offset)
{
    ChannelFile& f = need(unit, "seek");
    flushfile(f);
    ::fseeko(f.fp, static_cast<off_t>(offset), SEEK_SET);
    f.atend = false;
    f.knownsize = -1;
}

void ChannelTable::alias(int unit, int target)
{
    if (target < 0) {
        aliases_.erase(unit);
    } else {
        aliases_[unit] = target;
    }
}

}  // namespace marvex
