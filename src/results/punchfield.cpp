// Punch real fields by exact arithmetic, with fixedreal for every other form.
#include "results/punchfield.hpp"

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

}  // namespace

bool punchreal(std::string_view field, int decimals, double& out)
{
    return plainfield(field, out) || fixedreal(field, decimals, out);
}

}  // namespace marvex
