// Card fields by the numbers of the guide's pages (see cardfield.hpp).
#include "deck/cardfield.hpp"

#include "common/fortran_format.hpp"

namespace marvex {

FieldPlace fieldplace(int cardline, int position, bool large)
{
    FieldPlace p;
    if (large) {
        p.line = cardline / 2 + 1;
        p.field = 1 + 4 * (cardline % 2) + position;
        p.firstcol = 9 + 16 * (position - 1);
        p.lastcol = p.firstcol + 15;
    } else {
        p.line = cardline + 1;
        p.field = position + 1;
        p.firstcol = 9 + 8 * (position - 1);
        p.lastcol = p.firstcol + 7;
    }
    return p;
}

std::string fieldtext(const FieldPlace& place)
{
    std::string out = place.line > 1 ? "line " + fmt_i(place.line, 0) + " field " : std::string("field ");
    out += fmt_i(place.field, 0);
    // A place whose firstcol is 0 is named by its field number alone.
    if (place.firstcol > 0) out += ", columns " + fmt_i(place.firstcol, 0) + "-" + fmt_i(place.lastcol, 0);
    return out;
}

int fieldline(const CardField& f, bool large)
{
    if (!large) return f.line - 1;
    return 2 * (f.line - 1) + (f.field - 2) / 4;
}

int fieldposition(const CardField& f, bool large)
{
    if (!large) return f.field - 1;
    return (f.field - 2) % 4 + 1;
}

FieldPlace fieldplace(const CardField& f, bool large)
{
    return fieldplace(fieldline(f, large), fieldposition(f, large), large);
}

}  // namespace marvex
