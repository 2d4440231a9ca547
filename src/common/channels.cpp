// Numbered channel table on C stdio streams.
//
// Formatted channels are line files. Each channel remembers whether its stream sits at the
// end of the file: a write anywhere else (after a rewind or after reading part of the
// file) first truncates the file at the current position, which is what a Fortran
// sequential write does. Scratch files are anonymous temporary files (tmpfile), so they
// vanish when closed or when the process ends, whatever way it ends.
#include "common/channels.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace marvex {

struct ChannelFile {
    std::FILE* fp = nullptr;
    std::string name;
    bool scratch = false;
    bool screen = false;
    bool atend = true;  // the stream is positioned at the end of the file
    FileForm form = FileForm::Formatted;
    std::int64_t lineno = 0;
    long pos = 0;                  // offset of the next record while reading (bytes counted)
    std::vector<long> linestarts;  // offsets of recent records, for backspace
};

namespace {

std::string sysreason() { return std::strerror(errno); }

void truncatehere(ChannelFile& f)
{
    if (f.atend || f.screen) return;
    std::fflush(f.fp);
    long pos = std::ftell(f.fp);
    if (pos >= 0) {
        if (::ftruncate(::fileno(f.fp), pos) != 0) {
            throw std::runtime_error("cannot truncate " + f.name + ": " + sysreason());
        }
        std::fseek(f.fp, pos, SEEK_SET);
    }
    f.atend = true;
}

}  // namespace

ChannelTable::ChannelTable()
{
    auto screen = std::make_unique<ChannelFile>();
    screen->fp = stdout;
    screen->screen = true;
    files_.emplace(kScreenUnit, std::move(screen));
}

ChannelTable::~ChannelTable() { closeall(); }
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
    return *f;
}

bool ChannelTable::open(int unit, const std::string& name, FileStatus status, FileForm form,
                        std::string* errmsg)
{
    if (unit == kScreenUnit) throw std::logic_error("channel 6 is the screen");
    if (find(unit)) close(unit, CloseMode::Keep);
    auto f = std::make_unique<ChannelFile>();
    f->form = form;
    namespace fs = std::filesystem;
    std::error_code ec;
    switch (status) {
    case FileStatus::Scratch:
        f->fp = std::tmpfile();
        f->scratch = true;
        break;
    case FileStatus::Old:
        if (!fs::is_regular_file(name, ec)) {
            if (errmsg) *errmsg = "file not found";
            return false;
        }
        f->fp = std::fopen(name.c_str(), "r+b");
        if (!f->fp) f->fp = std::fopen(name.c_str(), "rb");  // read-only inputs
        f->atend = false;
        break;
    case FileStatus::New:
        if (fs::exists(name, ec)) {
            if (errmsg) *errmsg = "file already exists";
            return false;
        }
        f->fp = std::fopen(name.c_str(), "w+b");
        break;
    case FileStatus::Unknown:
        // Fortran's UNKNOWN on an existing file opens it at its start without truncating;
        // the first write then truncates it. A reader sees the old contents.
        if (fs::exists(name, ec)) {
            f->fp = std::fopen(name.c_str(), "r+b");
            f->atend = false;
        } else {
            f->fp = std::fopen(name.c_str(), "w+b");
        }
        break;
    case FileStatus::Replace:
        f->fp = std::fopen(name.c_str(), "w+b");
        break;
    case FileStatus::Append:
        f->fp = std::fopen(name.c_str(), "a+b");
        if (f->fp) {
            // a+ forces every write to the end, which is the append semantics wanted.
            std::fseek(f->fp, 0, SEEK_END);
        }
        break;
    }
    if (!f->fp) {
        if (errmsg) *errmsg = sysreason();
        return false;
    }
    f->name = f->scratch ? std::string() : name;
    files_[unit] = std::move(f);
    return true;
}

bool ChannelTable::isopen(int unit) const { return find(unit) != nullptr; }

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

void ChannelTable::close(int unit, CloseMode mode)
{
    auto it = files_.find(unit);
    if (it == files_.end()) return;
    ChannelFile& f = *it->second;
    if (f.screen) {
        std::fflush(stdout);
        return;
    }
    std::fclose(f.fp);
    if (!f.scratch && mode == CloseMode::Delete) {
        std::error_code ec;
        std::filesystem::remove(f.name, ec);
    }
    files_.erase(it);
}

void ChannelTable::closeall()
{
    std::vector<int> units;
    for (auto& [u, f] : files_) {
        if (!f->screen) units.push_back(u);
    }
    for (int u : units) close(u, CloseMode::Default);
    std::fflush(stdout);
}

void ChannelTable::rewind(int unit)
{
    ChannelFile* f = find(unit);
    if (!f || f->screen) return;
    std::fflush(f->fp);
    std::fseek(f->fp, 0, SEEK_SET);
    std::fseek(f->fp, 0, SEEK_END);
    long size = std::ftell(f->fp);
    std::fseek(f->fp, 0, SEEK_SET);
    f->atend = size <= 0;
    f->lineno = 0;
    f->pos = 0;
    f->linestarts.clear();
}

void ChannelTable::backspace(int unit)
{
    ChannelFile* f = find(unit);
    if (!f || f->screen || f->linestarts.empty()) return;
    std::fseek(f->fp, f->linestarts.back(), SEEK_SET);
    f->pos = f->linestarts.back();
    f->linestarts.pop_back();
    f->atend = false;
    if (f->lineno > 0) --f->lineno;
}

void ChannelTable::write(int unit, std::string_view line)
{
    if (find(unit) == nullptr && resolve(unit) == kScreenUnit) unit = kScreenUnit;
    ChannelFile& f = need(unit, "write");
    if (f.screen && screen_capture_) {
        screen_capture_->append(line);
        screen_capture_->push_back('\n');
        return;
    }
    truncatehere(f);
    // An empty view may carry a null pointer, which fwrite must not be given.
    if (!line.empty()) std::fwrite(line.data(), 1, line.size(), f.fp);
    std::fputc('\n', f.fp);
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
    if (f) std::fflush(f->fp);
}

bool ChannelTable::read(int unit, std::string& line)
{
    return readline(need(unit, "read"), line);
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
    ssize_t n = ::getline(&lb.text, &lb.capacity, f.fp);
    if (n <= 0) {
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
    return table_.readline(*file_, line);
}

std::int64_t ChannelTable::lineno(int unit) const
{
    ChannelFile* f = find(unit);
    return f ? f->lineno : 0;
}

void ChannelTable::writerec(int unit, const void* data, std::size_t nbytes)
{
    ChannelFile& f = need(unit, "write");
    if (nbytes > 0x7fffffffu) throw std::length_error("unformatted record longer than 2 GiB");
    truncatehere(f);
    unsigned char m[4];
    auto n = static_cast<std::uint32_t>(nbytes);
    for (int i = 0; i < 4; ++i) m[i] = static_cast<unsigned char>((n >> (8 * i)) & 0xffu);
    std::fwrite(m, 1, 4, f.fp);
    if (nbytes) std::fwrite(data, 1, nbytes, f.fp);
    std::fwrite(m, 1, 4, f.fp);
}

bool ChannelTable::readrec(int unit, std::vector<unsigned char>& record)
{
    ChannelFile& f = need(unit, "read");
    if (f.atend) return false;
    unsigned char m[4];
    if (std::fread(m, 1, 4, f.fp) != 4) {
        f.atend = true;
        return false;
    }
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(m[i]) << (8 * i);
    record.resize(n);
    if (n && std::fread(record.data(), 1, n, f.fp) != n) {
        f.atend = true;
        return false;
    }
    if (std::fread(m, 1, 4, f.fp) != 4) {
        f.atend = true;
        return false;
    }
    int c = std::fgetc(f.fp);
    if (c == EOF) {
        f.atend = true;
    } else {
        std::ungetc(c, f.fp);
    }
    ++f.lineno;
    return true;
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
