// Punch real fields by exact arithmetic, with fixedreal for every other form.
#include "results/punchfield.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/exactdecimal.hpp"
#include "common/fixedfield.hpp"

namespace marvex {

namespace {

// The field's value when it has the plain printed form (a sign, digits with a point, an
// optional E exponent, blanks only around it); false to leave it to fixedreal, which
// also reads the forms without a point (implied decimals) and "1.5-3".
bool plainfield(std::string_view field, double& out)
{
    const char* p = field.data();
    const char* end = p + field.size();
    while (p < end && *p == ' ') ++p;
    while (end > p && end[-1] == ' ') --end;
    if (p == end) return false;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    const char* q = p;
    while (q < end && *q >= '0' && *q <= '9') ++q;
    if (q == end || *q != '.') return false;  // without a point the implied decimals count
    double v = 0.0;
    if (!exactdecimal(p, end, v)) return false;
    out = neg ? -v : v;
    return true;
}

bool punchfield_isdigit(char c) { return c >= '0' && c <= '9'; }

std::uint64_t punchfield_load8(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Eight bytes that are all digits.
bool punchfield_digits8(std::uint64_t w)
{
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL, kZeros = 0x3030303030303030ULL, kSix = 0x0606060606060606ULL;
    return (w & kHigh) == kZeros && ((w + kSix) & kHigh) == kZeros;
}

// The E13.6 field of a punch line as written, " d.ddddddE+dd" or "-d.ddddddE-dd", checked
// eight bytes at a time (bytes 1-8 and 5-12, with the point, the E and the exponent's sign
// checked on their own and then stood in for by zeros).
bool punchfield_e13(std::string_view field)
{
    if constexpr (std::endian::native != std::endian::little) return false;
    if (field.size() != 13) return false;
    const char* f = field.data();
    if ((f[0] != ' ' && f[0] != '-') || f[2] != '.' || f[9] != 'E' || (f[10] != '+' && f[10] != '-')) return false;
    constexpr std::uint64_t kByte1 = 0xFFULL << 8, kByte45 = 0xFFFFULL << 32;
    const std::uint64_t a = (punchfield_load8(f + 1) & ~kByte1) | (0x30ULL << 8);
    const std::uint64_t b = (punchfield_load8(f + 5) & ~kByte45) | (0x3030ULL << 32);
    return punchfield_digits8(a) && punchfield_digits8(b);
}

// The last 13 columns of a field when they hold the E13.6 form and every column before
// them is blank (NASTRAN's value in its 18-column field); empty otherwise.
std::string_view punchfield_e13tail(std::string_view field)
{
    if (field.size() == 13) return punchfield_e13(field) ? field : std::string_view();
    if (field.size() < 13 || field.size() > 24) return {};
    const std::size_t lead = field.size() - 13;
    for (std::size_t i = 0; i < lead; ++i)
        if (field[i] != ' ') return {};
    std::string_view tail = field.substr(lead);
    return punchfield_e13(tail) ? tail : std::string_view();
}

// The plain printed form that both readers take (digits before the point, so that fixedreal
// reads it whatever the digit count); a two-digit exponent on a field of this width keeps
// the value inside the range of a double.
bool punchfield_plainform(std::string_view field)
{
    if (field.size() > 40) return false;
    const char* p = field.data();
    const char* end = p + field.size();
    while (p < end && *p == ' ') ++p;
    while (end > p && end[-1] == ' ') --end;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* digits = p;
    while (p < end && punchfield_isdigit(*p)) ++p;
    if (p == digits || p == end || *p != '.') return false;
    for (++p; p < end && punchfield_isdigit(*p);) ++p;
    if (p == end) return true;
    if (*p != 'E' && *p != 'e') return false;
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const auto n = end - p;
    return (n == 1 || n == 2) && punchfield_isdigit(p[0]) && punchfield_isdigit(end[-1]);
}

}  // namespace

bool hastab(std::string_view text)
{
    return !text.empty() && std::memchr(text.data(), '\t', text.size()) != nullptr;
}

bool onlyblanks(std::string_view line)
{
    return line.find_first_not_of(' ') == std::string_view::npos;
}

bool resultint(std::string_view field, int& out) { return !hastab(field) && fixedint(field, out); }

bool resultint(std::string_view field, std::int64_t& out) { return !hastab(field) && fixedint(field, out); }

bool resultreal(std::string_view field, int decimals, double& out)
{
    return !hastab(field) && fixedreal(field, decimals, out);
}

bool punchreadable(std::string_view field, int decimals)
{
    double v = 0.0;
    return !punchfield_e13tail(field).empty() || punchfield_plainform(field) || punchreal(field, decimals, v);
}

bool punchreal(std::string_view field, int decimals, double& out)
{
    if (std::string_view e13 = punchfield_e13tail(field); !e13.empty()) {
        // The seven digits as one integer and the exponent less the six decimals: the same
        // mantissa and scale exactdecimal finds in this text.
        const char* f = e13.data();
        std::uint64_t mant = static_cast<std::uint64_t>(f[1] - '0');
        for (int i = 3; i <= 8; ++i) mant = mant * 10 + static_cast<std::uint64_t>(f[i] - '0');
        const int ex = (f[11] - '0') * 10 + (f[12] - '0');
        double v = 0.0;
        if (exactscaled(mant, (f[10] == '-' ? -ex : ex) - 6, v)) {
            out = f[0] == '-' ? -v : v;
            return true;
        }
    }
    // The plain form holds no tab (it allows only blanks around the number); every other
    // form is checked for one before the fixed-field reader, which takes a tab for a blank.
    return plainfield(field, out) || resultreal(field, decimals, out);
}

std::string_view punchvaluefield(std::string_view line, int k)
{
    const std::size_t c = kPunchValueCol[k] - 1;
    return c < line.size() ? line.substr(c, kPunchValueWidth) : std::string_view();
}

bool punchvalues(std::string_view line, double* v)
{
    return punchreal(punchvaluefield(line, 0), 6, v[0]) && punchreal(punchvaluefield(line, 1), 6, v[1]) &&
           punchreal(punchvaluefield(line, 2), 6, v[2]);
}

}  // namespace marvex
