// Fortran edit-descriptor writer and list-directed output.
//
// Numbers are converted with the C library's correctly rounded conversions (ties to even
// on exactly representable values), which is what gfortran's output does, and then laid
// out by the descriptor rules: optional leading zero, exponent forms "E+dd"/"+ddd",
// asterisks when a field cannot hold the value.
#include "common/fortran_format.hpp"
#include "common/fortran_append.hpp"
#include "common/fortran_format_fast.hpp"
#include "common/fortran_format_parse.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace marvex {

namespace {

// ---------------------------------------------------------------- number conversion

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

// Right-justifies s in w columns, asterisks when it does not fit; w <= 0 keeps s as it is
// (the minimal-width forms I0, F0.d, E0.d, G0).
std::string rightjust(const std::string& s, int w)
{
    if (w <= 0) return s;
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Significant digits of |v| rounded to n digits: |v| = 0.DIGITS x 10^exp10.
void sigdigits(double av, int n, std::string& digits, int& exp10)
{
    if (n < 1) n = 1;
    if (av == 0.0) {
        digits.assign(static_cast<std::size_t>(n), '0');
        exp10 = 0;
        return;
    }
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, av, std::chars_format::scientific, n - 1);
    *res.ptr = '\0';
    digits.clear();
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p != '.') digits.push_back(*p);
    }
    exp10 = std::atoi(p + 1) + 1;
}

// Infinity and NaN in a numeric field: "Infinity" where it fits, else "Inf", signed when
// negative or under SP; "Inf" in a minimal-width field; asterisks below three columns.
bool nonfinite(double v, int w, std::string& out, bool plus = false)
{
    if (std::isfinite(v)) return false;
    if (std::isnan(v)) {
        out = rightjust("NaN", w);
        return true;
    }
    std::string sign = v < 0 ? "-" : (plus ? "+" : "");
    std::string s = sign + "Infinity";
    if (w == 0 || (w >= 0 && static_cast<int>(s.size()) > w)) s = sign + "Inf";
    out = rightjust(s, w);
    return true;
}

// Exponent part of an E, D, ES or EN field. Without Ee: "E+dd", or "+ddd" when three
// digits are needed. In a minimal-width field (w = 0) the exponent takes the digits it
// needs after its letter, and an exponent of zero is left out. Empty when it cannot fit.
std::string exppart(int expo, int e, char letter, bool minimal = false)
{
    int a = std::abs(expo);
    char sign = expo < 0 ? '-' : '+';
    if (minimal && e < 0) {
        if (a == 0) return std::string();
        return std::string(1, letter) + sign + std::to_string(a);
    }
    if (e < 0) {
        if (a <= 99) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%c%c%02d", letter, sign, a);
            return buf;
        }
        if (a <= 999) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%c%03d", sign, a);
            return buf;
        }
        return std::string();  // does not fit
    }
    std::string digs = std::to_string(a);
    if (static_cast<int>(digs.size()) > e) return std::string();
    return std::string(1, letter) + sign + std::string(static_cast<std::size_t>(e) - digs.size(), '0') + digs;
}

// |v| (finite) rounded to `decimals` places as "int.frac", ties to even on the exact binary
// value as the C library does. A negative count rounds to a multiple of 10^-decimals and
// gives no fraction digits ("1500." for 1512.3 at -2). This is how a scale factor moves
// the decimal digits of F output without touching the binary value.
std::string decimalround(double av, int decimals)
{
    if (decimals >= 0) {
        char buf[400];
        int n = std::snprintf(buf, sizeof buf, "%#.*f", decimals, av);
        if (n >= 0 && n < static_cast<int>(sizeof buf)) return std::string(buf, static_cast<std::size_t>(n));
        std::string out(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(out.data(), out.size(), "%#.*f", decimals, av);
        out.resize(static_cast<std::size_t>(n));
        return out;
    }
    // Every double has an exact decimal expansion of at most 1074 fraction digits.
    std::string exact = decimalround(av, 1074);
    std::size_t point = exact.find('.');
    std::string ip = exact.substr(0, point);
    std::string rest = exact.substr(point + 1);
    auto q = static_cast<std::size_t>(-static_cast<long>(decimals));
    if (ip.size() < q + 1) ip.insert(0, q + 1 - ip.size(), '0');
    std::string keep = ip.substr(0, ip.size() - q);
    std::string tail = ip.substr(ip.size() - q) + rest;
    bool up = false;
    if (tail[0] > '5') {
        up = true;
    } else if (tail[0] == '5') {
        bool more = tail.find_first_not_of('0', 1) != std::string::npos;
        up = more || ((keep.back() - '0') % 2 == 1);
    }
    if (up) {
        std::size_t i = keep.size();
        while (i > 0) {
            --i;
            if (keep[i] == '9') {
                keep[i] = '0';
            } else {
                ++keep[i];
                break;
            }
            if (i == 0) keep.insert(0, 1, '1');
        }
    }
    std::size_t nz = keep.find_first_not_of('0');
    keep = nz == std::string::npos ? std::string("0") : keep.substr(nz);
    if (keep != "0") keep.append(q, '0');
    return keep + ".";
}

// Fw.d with scale factor k (the value's decimal digits shifted k places). The optional
// leading zero goes when the field is too narrow (or w = 0, unless keepzero), but never
// the only digit: F1.0 of 0.4 is "*", not ".".
std::string fixedform(double v, int w, int d, bool plus, int k = 0, bool keepzero = false)
{
    std::string out;
    if (nonfinite(v, w, out, plus)) return out;
    if (d < 0) d = 0;
    std::string body = decimalround(std::fabs(v), d + k);
    if (k != 0) {
        // Move the point k places to the right in the digit string.
        std::size_t point = body.find('.');
        std::string digits = body.substr(0, point) + body.substr(point + 1);
        long pos = static_cast<long>(point) + k;
        if (pos < 1) {
            digits.insert(0, static_cast<std::size_t>(1 - pos), '0');
            pos = 1;
        }
        if (static_cast<long>(digits.size()) < pos + d) digits.append(static_cast<std::size_t>(pos + d) - digits.size(), '0');
        std::string ip = digits.substr(0, static_cast<std::size_t>(pos));
        std::size_t nz = ip.find_first_not_of('0');
        ip = nz == std::string::npos ? std::string("0") : ip.substr(nz);
        body = ip + "." + digits.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(d));
    }
    bool neg = std::signbit(v);
    std::string sign = neg ? "-" : (plus ? "+" : "");
    bool canzero = d > 0 && body.size() > 1 && body[0] == '0' && body[1] == '.';
    if (w == 0) {
        if (canzero && !keepzero) body.erase(0, 1);
        return sign + body;
    }
    if (static_cast<int>(sign.size() + body.size()) > w && canzero) {
        body.erase(0, 1);  // the leading zero is optional
    }
    return rightjust(sign + body, w);
}

// E, D (letter) with scale factor k.
std::string expgeneral(double v, int w, int d, int e, int k, char letter, bool plus)
{
    std::string out;
    if (nonfinite(v, w, out, plus)) return out;
    if (d < 0) d = 0;
    bool neg = std::signbit(v);
    double av = std::fabs(v);
    std::string digits;
    int exp10 = 0;
    std::string mant;
    bool optzero = false;
    if (k <= 0) {
        int nsig = d + k;
        if (nsig < 1) return stars(w);
        sigdigits(av, nsig, digits, exp10);
        mant = "0." + std::string(static_cast<std::size_t>(-k), '0') + digits;
        optzero = true;
    } else {
        if (k > d + 1) return stars(w);
        sigdigits(av, d + 1, digits, exp10);
        mant = digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
    }
    int expo = av == 0.0 ? 0 : exp10 - k;
    std::string ex = exppart(expo, e, letter, w == 0);
    if (ex.empty() && !(w == 0 && e < 0)) return stars(w);
    std::string sign = neg ? "-" : (plus ? "+" : "");
    std::string s = sign + mant + ex;
    if (optzero && w > 0 && static_cast<int>(s.size()) > w) s = sign + mant.substr(1) + ex;
    return rightjust(s, w);
}

std::string scigeneral(double v, int w, int d, int e, char letter, bool plus)
{
    std::string out;
    if (nonfinite(v, w, out, plus)) return out;
    if (d < 0) d = 0;
    bool neg = std::signbit(v);
    double av = std::fabs(v);
    std::string digits;
    int exp10 = 0;
    sigdigits(av, d + 1, digits, exp10);
    std::string mant = digits.substr(0, 1) + "." + digits.substr(1);
    int expo = av == 0.0 ? 0 : exp10 - 1;
    std::string ex = exppart(expo, e, letter, w == 0);
    if (ex.empty() && !(w == 0 && e < 0)) return stars(w);
    std::string sign = neg ? "-" : (plus ? "+" : "");
    return rightjust(sign + mant + ex, w);
}

// The E, D and ES fields of bulk output (finite values, default exponent, no scale factor
// or 1P) take the fast writer; every other case the general one.
std::string expform(double v, int w, int d, int e, int k, char letter, bool plus)
{
    std::string out;
    if (e < 0 && fmtfast::fastexpfield(v, w, d, k, plus, letter, out)) return out;
    return expgeneral(v, w, d, e, k, letter, plus);
}

std::string sciform(double v, int w, int d, int e, char letter, bool plus)
{
    std::string out;
    if (e < 0 && fmtfast::fastexpfield(v, w, d, 1, plus, letter, out)) return out;
    return scigeneral(v, w, d, e, letter, plus);
}

// EN: the exponent a multiple of three, one to three digits before the point. The
// exponent is chosen from the rounded value: 9.9999995 in EN12.5 rounds to 10.00000E+00,
// and 999.9996 in EN12.3 carries into the next group as 1.000E+03.
std::string engform(double v, int w, int d, int e, bool plus)
{
    std::string out;
    if (nonfinite(v, w, out, plus)) return out;
    if (d < 0) d = 0;
    bool neg = std::signbit(v);
    double av = std::fabs(v);
    std::string digits;
    int exp10 = 0;
    int before = 1;
    int expo = 0;
    if (av != 0.0) {
        // Position of the exact value: 17 digits never carry for a double.
        sigdigits(av, 17, digits, exp10);
        auto group = [](int p) { return static_cast<int>(std::floor((p - 1) / 3.0)) * 3; };
        expo = group(exp10);
        before = exp10 - expo;
        int rounded = 0;
        sigdigits(av, before + d, digits, rounded);
        if (rounded != exp10) {
            // Rounding carried to the next power of ten: the digits are 1 and zeros.
            expo = group(rounded);
            before = rounded - expo;
            digits = "1" + std::string(static_cast<std::size_t>(before + d - 1), '0');
        }
    } else {
        digits.assign(static_cast<std::size_t>(1 + d), '0');
    }
    std::string mant = digits.substr(0, static_cast<std::size_t>(before)) + "." + digits.substr(static_cast<std::size_t>(before));
    std::string ex = exppart(expo, e, 'E', w == 0);
    if (ex.empty() && !(w == 0 && e < 0)) return stars(w);
    std::string sign = neg ? "-" : (plus ? "+" : "");
    return rightjust(sign + mant + ex, w);
}

// Gw.d(Ee): F form followed by n blanks for values from 0.1 to 10^d (after rounding to
// d digits), E form otherwise. An F form that does not fit is w asterisks. G0.d writes the
// F form without its blanks and with its leading zero, the E form as E0.d.
std::string genform(double v, int w, int d, int e, int k, bool plus)
{
    std::string out;
    if (nonfinite(v, w, out, plus)) return out;
    if (d < 0) d = 0;
    int n = e < 0 ? 4 : e + 2;
    double av = std::fabs(v);
    int fd = 0;
    if (av == 0.0) {
        fd = d > 0 ? d - 1 : 0;
    } else {
        std::string digits;
        int exp10 = 0;
        sigdigits(av, d > 0 ? d : 1, digits, exp10);
        // exp10 is the position of the rounded value: 10^(exp10-1) <= rounded < 10^exp10.
        if (exp10 < 0 || exp10 > d) return expform(v, w, d, e, k, 'E', plus);
        fd = d - exp10;
    }
    if (w == 0) return fixedform(v, 0, fd, plus, 0, true);
    std::string f = fixedform(v, w - n, fd, plus);
    if (w - n < 1 || f.find('*') != std::string::npos) return stars(w);
    return f + std::string(static_cast<std::size_t>(n), ' ');
}

// The usual integer field laid out in place (sign, the zeros of Iw.m, the digits,
// right-justified): its length, or -1 when m or w is outside what the buffer holds.
constexpr int kIntFastMin = 24, kIntFastWidth = 64;
int intchars(std::int64_t v, int w, int m, bool plus, char* out)
{
    if (m > kIntFastMin || w > kIntFastWidth) return -1;
    const unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    char dig[24];
    const auto res = std::to_chars(dig, dig + sizeof dig, mag);
    int nd = static_cast<int>(res.ptr - dig);
    if (m == 0 && v == 0) nd = 0;
    const int zeros = m > nd ? m - nd : 0;
    const int signlen = (v < 0 || plus) ? 1 : 0;
    const int len = signlen + zeros + nd;
    if (w > 0 && len > w) {
        for (int i = 0; i < w; ++i) out[i] = '*';
        return w;
    }
    const int total = w > 0 ? w : len;
    char* q = out;
    for (int i = 0; i < total - len; ++i) *q++ = ' ';
    if (v < 0) {
        *q++ = '-';
    } else if (plus) {
        *q++ = '+';
    }
    for (int z = 0; z < zeros; ++z) *q++ = '0';
    for (int d = 0; d < nd; ++d) *q++ = dig[d];
    return total;
}

std::string intform(std::int64_t v, int w, int m, bool plus)
{
    char buf[kIntFastWidth + kIntFastMin + 2];
    const int n = intchars(v, w, m, plus, buf);
    if (n >= 0) return std::string(buf, static_cast<std::size_t>(n));
    unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(mag);
    if (m >= 0) {
        if (m == 0 && v == 0) digits.clear();
        if (static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    }
    std::string s = (v < 0 ? "-" : (plus ? "+" : "")) + digits;
    if (w <= 0) return s;
    return rightjust(s, w);
}

// ---------------------------------------------------------------- format interpreter

class Writer {
public:
    Writer(const fmtparse::Format& f, std::span<const FArg> args) : f_(f), args_(args) {}

    std::vector<std::string> run()
    {
        if (!args_.empty() && !f_.hasdata) {
            throw std::invalid_argument("format has no data descriptor for the items given");
        }
        // First pass over the whole format, then reversion while items remain.
        bool stop = walk(f_.items, 0, f_.items.size());
        while (!stop && next_ < args_.size()) {
            // A pass of the reversion part that takes no item would repeat for ever.
            const std::size_t before = next_;
            newrecord();
            const fmtparse::Node& g = f_.items[static_cast<std::size_t>(f_.reversion)];
            if (g.op == fmtparse::Op::Group) {
                stop = walk(f_.items, static_cast<std::size_t>(f_.reversion), f_.items.size());
            } else {
                stop = walk(f_.items, 0, f_.items.size());
            }
            if (!stop && next_ == before) {
                throw std::invalid_argument("Insufficient data descriptors in format after reversion");
            }
        }
        records_.push_back(rec_);
        return std::move(records_);
    }

private:
    // Returns true when output must stop (items exhausted at a data descriptor or colon).
    bool walk(const std::vector<fmtparse::Node>& nodes, std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to; ++i) {
            const fmtparse::Node& n = nodes[i];
            if (n.op == fmtparse::Op::Group) {
                for (int r = 0; r < n.repeat; ++r) {
                    if (walk(n.children, 0, n.children.size())) return true;
                }
                continue;
            }
            if (fmtparse::isdata(n.op)) {
                for (int r = 0; r < n.repeat; ++r) {
                    if (next_ >= args_.size()) return true;
                    emit(convert(n, args_[next_++]));
                }
                continue;
            }
            switch (n.op) {
            case fmtparse::Op::Literal:
                emit(n.text);
                break;
            case fmtparse::Op::Skip:
                pos_ += static_cast<std::size_t>(n.w);
                break;
            case fmtparse::Op::Tab:
                pos_ = n.w > 0 ? static_cast<std::size_t>(n.w - 1) : 0;
                break;
            case fmtparse::Op::TabLeft:
                pos_ = pos_ > static_cast<std::size_t>(n.w) ? pos_ - static_cast<std::size_t>(n.w) : 0;
                break;
            case fmtparse::Op::TabRight:
                pos_ += static_cast<std::size_t>(n.w);
                break;
            case fmtparse::Op::Slash:
                for (int r = 0; r < n.repeat; ++r) newrecord();
                break;
            case fmtparse::Op::Scale:
                scale_ = n.w;
                break;
            case fmtparse::Op::Colon:
                if (next_ >= args_.size()) return true;
                break;
            case fmtparse::Op::SignPlus:
                plus_ = true;
                break;
            case fmtparse::Op::SignDefault:
                plus_ = false;
                break;
            default:
                break;
            }
        }
        return false;
    }

    void newrecord()
    {
        records_.push_back(rec_);
        rec_.clear();
        pos_ = 0;
    }

    void emit(const std::string& s)
    {
        if (rec_.size() < pos_) rec_.append(pos_ - rec_.size(), ' ');
        rec_.replace(pos_, std::min(s.size(), rec_.size() - pos_), s);
        pos_ += s.size();
    }

    std::string convert(const fmtparse::Node& n, const FArg& a)
    {
        using K = FArg::Kind;
        if (n.op == fmtparse::Op::Alpha) {
            if (a.kind != K::Str) throw std::invalid_argument("A descriptor given a non-character item");
            return n.w < 0 ? std::string(a.s) : fmt_a(a.s, n.w);
        }
        if (n.op == fmtparse::Op::Logical) {
            bool v = a.kind == K::Logical ? a.l : (a.kind == K::Int ? a.i != 0 : false);
            return rightjust(v ? "T" : "F", n.w < 0 ? 2 : n.w);
        }
        if (n.op == fmtparse::Op::Gen) {
            // G on a non-real item edits it as A, I or L (G0: at its natural width).
            if (a.kind == K::Str) return n.w <= 0 ? std::string(a.s) : fmt_a(a.s, n.w);
            if (a.kind == K::Int) return intform(a.i, n.w, -1, plus_);
            if (a.kind == K::Logical) return rightjust(a.l ? "T" : "F", n.w);
        }
        if (n.op == fmtparse::Op::Int) {
            if (a.kind != K::Int) throw std::invalid_argument("I descriptor given a non-integer item");
            return intform(a.i, n.w, n.m, plus_);
        }
        if (a.kind == K::Str) throw std::invalid_argument("numeric descriptor given a character item");
        double v = a.kind == K::Real ? a.r : static_cast<double>(a.i);
        int w = n.w < 0 ? 25 : n.w;
        int d = n.d < 0 ? 16 : n.d;
        // G0 writes a double with the 17 significant digits that identify it.
        if (n.op == fmtparse::Op::Gen && n.w == 0 && n.d < 0) d = 17;
        switch (n.op) {
        case fmtparse::Op::Fixed:
            return fixedform(v, w, d, plus_, scale_);
        case fmtparse::Op::Exp:
            return expform(v, w, d, n.e, scale_, 'E', plus_);
        case fmtparse::Op::DExp:
            return expform(v, w, d, n.e, scale_, 'D', plus_);
        case fmtparse::Op::Sci:
            return sciform(v, w, d, n.e, 'E', plus_);
        case fmtparse::Op::Eng:
            return engform(v, w, d, n.e, plus_);
        case fmtparse::Op::Gen:
            return genform(v, w, d, n.e, scale_, plus_);
        default:
            break;
        }
        return std::string();
    }

    const fmtparse::Format& f_;
    std::span<const FArg> args_;
    std::size_t next_ = 0;
    std::vector<std::string> records_;
    std::string rec_;
    std::size_t pos_ = 0;
    int scale_ = 0;
    bool plus_ = false;
};

// gfortran's list-directed form of a double: 17 significant digits, F form in 20 columns
// plus 5 blanks for 0.1 <= |v| < 1e17, otherwise d.16 digits E+ddd in 25 columns.
std::string listreal(double v)
{
    std::string out;
    if (nonfinite(v, 25, out)) return out;
    double av = std::fabs(v);
    if (av == 0.0) return fixedform(v, 20, 16, false) + "     ";
    std::string digits;
    int exp10 = 0;
    sigdigits(av, 17, digits, exp10);
    if (exp10 >= 0 && exp10 <= 17) return fixedform(v, 20, 17 - exp10, false) + "     ";
    return sciform(v, 25, 16, 3, 'E', false);
}

}  // namespace

// ---------------------------------------------------------------- public interface

std::vector<std::string> fmtrecords(std::string_view format, std::span<const FArg> args)
{
    return Writer(fmtparse::cachedformat(format), args).run();
}

std::vector<std::string> fmtrecords(std::string_view format, std::initializer_list<FArg> args)
{
    return fmtrecords(format, std::span<const FArg>(args.begin(), args.size()));
}

std::string fmt(std::string_view format, std::span<const FArg> args)
{
    std::vector<std::string> recs = fmtrecords(format, args);
    std::string out = recs.empty() ? std::string() : recs[0];
    for (std::size_t i = 1; i < recs.size(); ++i) {
        out.push_back('\n');
        out += recs[i];
    }
    return out;
}

std::string fmt(std::string_view format, std::initializer_list<FArg> args)
{
    return fmt(format, std::span<const FArg>(args.begin(), args.size()));
}

std::string listdirected(std::span<const FArg> args)
{
    std::string out;
    bool prevchar = false;
    bool first = true;
    for (const FArg& a : args) {
        bool ischar = a.kind == FArg::Kind::Str;
        if (first || !(prevchar && ischar)) out.push_back(' ');
        first = false;
        switch (a.kind) {
        case FArg::Kind::Str:
            out.append(a.s);
            break;
        case FArg::Kind::Int:
            if (a.i >= -2147483648LL && a.i <= 2147483647LL) {
                out += intform(a.i, 11, -1, false);
            } else {
                out += intform(a.i, 20, -1, false);
            }
            break;
        case FArg::Kind::Real:
            out += listreal(a.r);
            break;
        case FArg::Kind::Logical:
            out.push_back(a.l ? 'T' : 'F');
            break;
        }
        prevchar = ischar;
    }
    return out;
}

std::string listdirected(std::initializer_list<FArg> args)
{
    return listdirected(std::span<const FArg>(args.begin(), args.size()));
}

std::string fmtfast::generalexp(double v, int w, int d, int e, int k, char letter, bool plus)
{
    return expgeneral(v, w, d, e, k, letter, plus);
}

std::string fmtfast::generalsci(double v, int w, int d, int e, char letter, bool plus)
{
    return scigeneral(v, w, d, e, letter, plus);
}

std::string fmt_i(std::int64_t v, int w, int m) { return intform(v, w, m, false); }

void appendfmt_i(std::string& line, std::int64_t v, int w, int m)
{
    char buf[kIntFastWidth + kIntFastMin + 2];
    const int n = intchars(v, w, m, false, buf);
    if (n >= 0) {
        line.append(buf, static_cast<std::size_t>(n));
    } else {
        line += intform(v, w, m, false);
    }
}

void appendfmt_e(std::string& line, double v, int w, int d, int e, int scale)
{
    if (e > 0 || !fmtfast::fastexpappend(v, w, d, scale, false, 'E', line)) line += fmt_e(v, w, d, e, scale);
}
std::string fmt_f(double v, int w, int d) { return fixedform(v, w, d, false); }
std::string fmt_e(double v, int w, int d, int e, int scale) { return expform(v, w, d, e > 0 ? e : -1, scale, 'E', false); }
std::string fmt_es(double v, int w, int d, int e) { return sciform(v, w, d, e > 0 ? e : -1, 'E', false); }
std::string fmt_g(double v, int w, int d, int e) { return genform(v, w, d, e > 0 ? e : -1, 0, false); }

std::string fmt_short(double v)
{
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);  // the shortest round trip
    const std::string text(buf, res.ptr);
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') == std::string::npos) mantissa += ".0";
    if (e == std::string::npos) return mantissa;
    // "e-06" as "E-6", "e+20" as "E+20".
    std::string exponent = text.substr(e + 1);
    const char sign = exponent[0] == '-' ? '-' : '+';
    if (exponent[0] == '-' || exponent[0] == '+') exponent.erase(0, 1);
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return mantissa + "E" + sign + exponent;
}

std::string fmt_a(std::string_view s, int w)
{
    if (w < 0) return std::string(s);
    auto uw = static_cast<std::size_t>(w);
    if (s.size() >= uw) return std::string(s.substr(0, uw));
    return std::string(uw - s.size(), ' ') + std::string(s);
}

std::string padto(std::string_view s, std::size_t n)
{
    std::string out(s.substr(0, std::min(s.size(), n)));
    out.resize(n, ' ');
    return out;
}

std::string_view rtrim(std::string_view s)
{
    std::size_t n = s.find_last_not_of(' ');
    return n == std::string_view::npos ? std::string_view() : s.substr(0, n + 1);
}

std::string_view uptoblank(std::string_view s)
{
    std::size_t n = s.find(' ');
    return n == std::string_view::npos ? s : s.substr(0, n);
}

std::string visibletabs(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size() + 16);
    for (char c : raw) {
        if (c == '\t') {
            out += "<TAB>";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace marvex
