// OVERFLOW grid (formatted PLOT3D) and solution (binary Q) readers.
#include "model/overflow_plot3d.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/unfrecord.hpp"

namespace marvex {

ListStream::ListStream(RunContext& ctx, int unit, std::string file)
    : ctx_(ctx), unit_(unit), file_(std::move(file))
{
}

// The returned reference points into values_, so it holds only until another line is loaded or
// endread() clears the list; readint() and readreal() parse it at once.
const std::string& ListStream::next()
{
    // A loop rather than a single test, so that a line yielding no values is passed over and the
    // next one is tried.
    while (!haveline_ || pos_ >= values_.size()) {
        if (!ctx_.io.read(unit_, line_)) {
            stoprun(ctx_, {" **Error: OVERFLOW grid file ends before all its values are read",
                           "   file " + std::string(rtrim(file_)),
                           fmt("(A,I10)", {"   lines read=", static_cast<long long>(ctx_.io.lineno(unit_))})});
        }
        bool slash = false;
        values_ = listvalues(line_, &slash);
        pos_ = 0;
        haveline_ = true;
        // In list-directed input a slash ends the read and leaves the remaining items unset, so
        // the line is refused before any of its values is handed out.
        if (slash) formaterror();
    }
    const std::string& v = values_[pos_++];
    if (v.empty()) formaterror();  // a null value would leave a point undefined
    return v;
}

std::int64_t ListStream::readint()
{
    std::int64_t v = 0;
    // The qualifier is needed: inside the class, the member readint() hides the namespace function
    // of the same name.
    if (!marvex::readint(next(), v)) formaterror();
    return v;
}

double ListStream::readreal()
{
    double v = 0.0;
    if (!marvex::readreal(next(), 0, v) || !std::isfinite(v)) formaterror();
    return v;
}

void ListStream::endread()
{
    // With the flag down, next() loads a fresh line even if values were left. A zone count line "2
    // 7 9" gives 2, and the 7 and 9 are dropped.
    haveline_ = false;
    values_.clear();
    pos_ = 0;
}

void ListStream::formaterror()
{
    stoprun(ctx_, {" **Format Error while reading nodes          ", " **The following line cannot be read",
                   " " + line_,
                   "   file " + std::string(rtrim(file_)) +
                       fmt("(A,I10)", {"  line", static_cast<long long>(ctx_.io.lineno(unit_))})});
}

// The count is returned as read, zero and negative values included; it must be checked before it
// is passed on as nz, which sizes a vector in readgriddims().
std::int64_t readgridzones(ListStream& in)
{
    auto nz = in.readint();
    in.endread();
    return nz;
}

std::vector<Plot3dDims> readgriddims(RunContext& ctx, ListStream& in, int nz, const std::string& file)
{
    std::vector<Plot3dDims> dims(static_cast<std::size_t>(nz));
    for (int z = 0; z < nz; ++z) {
        // Declarators are evaluated left to right, which fixes the order j, k, l; as arguments of
        // one call the reads would have no guaranteed order.
        auto jd = in.readint(), kd = in.readint(), ld = in.readint();
        in.endread();
        // The upper bound also keeps the narrowing to int below lossless.
        if (jd < 1 || kd < 1 || ld < 1 || jd > 99999999 || kd > 99999999 || ld > 99999999) {
            stoprun(ctx, {" **Error: OVERFLOW grid zone sizes must be positive",
                          "   file " + std::string(rtrim(file)),
                          fmt("(A,I5,A,3I12)", {"   zone=", z + 1, "  size=", static_cast<long long>(jd),
                                                static_cast<long long>(kd), static_cast<long long>(ld)})});
        }
        dims[static_cast<std::size_t>(z)] = {static_cast<int>(jd), static_cast<int>(kd), static_cast<int>(ld)};
    }
    return dims;
}

// The four arrays form one read, so x may end and y begin on the same line; endread() comes only
// after the last flag.
void readgridzone(ListStream& in, std::int64_t n, std::vector<double>& x, std::vector<double>& y,
                  std::vector<double>& z, std::vector<int>& iblank)
{
    // Storage grows with the values actually read: zone sizes that the file cannot hold
    // end at its last line with the short-file stop, not in a failed allocation.
    auto count = static_cast<std::size_t>(n);
    // At most 1048576 entries are reserved up front; a zone of 3000000 points starts with that
    // room and grows as values arrive.
    auto room = std::min<std::size_t>(count, std::size_t{1} << 20);
    for (auto* v : {&x, &y, &z}) {
        v->clear();
        v->reserve(room);
        for (std::size_t p = 0; p < count; ++p) v->push_back(in.readreal());
    }
    iblank.clear();
    iblank.reserve(room);
    for (std::size_t p = 0; p < count; ++p) iblank.push_back(static_cast<int>(in.readint()));
    in.endread();
}

namespace {

// Item i is assembled low byte first, whatever the byte order of the host: bytes 44, 1, 0, 0 give
// 300. The caller must have checked that the record holds 4 * (i + 1) bytes.
std::int32_t int32at(const std::vector<unsigned char>& rec, std::size_t i)
{
    std::uint32_t u = 0;
    for (std::size_t b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(rec[4 * i + b]) << (8 * b);
    return static_cast<std::int32_t>(u);
}

double real32at(const std::vector<unsigned char>& rec, std::size_t i)
{
    std::uint32_t u = static_cast<std::uint32_t>(int32at(rec, i));
    float f = 0.0f;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules.
    std::memcpy(&f, &u, sizeof f);
    return static_cast<double>(f);
}

double real64at(const std::vector<unsigned char>& rec, std::size_t i)
{
    std::uint64_t u = 0;
    for (std::size_t b = 0; b < 8; ++b) u |= static_cast<std::uint64_t>(rec[8 * i + b]) << (8 * b);
    double d = 0.0;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

[[noreturn]] void shortrecord(RunContext& ctx, const std::string& file, std::string_view what)
{
    stoprun(ctx, {" **Error: OVERFLOW solution file is short: " + std::string(what),
                  "   file " + std::string(rtrim(file))});
}

// Only a minimum is enforced: longer records pass, and a failed read stops the run with the same
// message as a short one.
void needrecord(RunContext& ctx, int unit, const std::string& file, std::vector<unsigned char>& rec,
                std::size_t minbytes, std::string_view what)
{
    if (!readunfrecord(ctx, unit, rec) || rec.size() < minbytes) shortrecord(ctx, file, what);
}

}  // namespace

void readqcount(RunContext& ctx, int unit, const std::string& file, QHeader& q)
{
    std::vector<unsigned char> rec;
    needrecord(ctx, unit, file, rec, 4, "zone count record");
    q.nz = int32at(rec, 0);
}

void readqdims(RunContext& ctx, int unit, const std::string& file, QHeader& q)
{
    std::vector<unsigned char> rec;
    // A negative count becomes 0 here, since converting it directly to an unsigned size would give
    // a huge number.
    auto nz = static_cast<std::size_t>(q.nz > 0 ? q.nz : 0);
    // Two zones need 4 * 8 = 32 bytes: items 0 to 5 are sizes, 6 is nq and 7 is nqc.
    needrecord(ctx, unit, file, rec, 4 * (3 * nz + 2), "size record");
    q.dims.resize(nz);
    for (std::size_t z = 0; z < nz; ++z)
        q.dims[z] = {int32at(rec, 3 * z), int32at(rec, 3 * z + 1), int32at(rec, 3 * z + 2)};
    q.nq = int32at(rec, 3 * nz);
    q.nqc = int32at(rec, 3 * nz + 1);
}

// Records are consumed in sequence, so zones must be read in file order, after readqcount() and
// readqdims().
void readqzone(RunContext& ctx, int unit, const std::string& file, int zone, std::int64_t n, int nq,
               std::vector<double>& density)
{
    std::vector<unsigned char> rec;
    const std::string z = fmt("(I5)", {zone});
    // Read only to move past it; its contents are not used.
    needrecord(ctx, unit, file, rec, 4, "flow-condition record of zone" + z);
    const auto count = static_cast<std::size_t>(n);
    const std::size_t values = count * static_cast<std::size_t>(nq);
    needrecord(ctx, unit, file, rec, 4 * values, "solution record of zone" + z);
    // The record length alone decides the width. With 1000 points and nq = 6, 48000 bytes means
    // 8-byte reals, and any other accepted length is read as 4-byte.
    const bool wide = rec.size() == 8 * values;
    density.resize(count);
    // The variable index runs slowest, so the first n values are the whole of variable 1 and the
    // rest of the record is ignored.
    for (std::size_t p = 0; p < count; ++p) {
        double v = wide ? real64at(rec, p) : real32at(rec, p);
        if (!std::isfinite(v)) {
            stoprun(ctx, {" **Error: OVERFLOW density is not a finite number",
                          "   file " + std::string(rtrim(file)),
                          fmt("(A,I5,A,I10)", {"   zone=", zone, "  point=", static_cast<long long>(p + 1)})});
        }
        density[p] = v;
    }
}

}  // namespace marvex
