// Leading columns of the report tables.
#include "rigidbody/tablecols.hpp"

#include "common/fortran_format.hpp"

namespace marvex {

std::string spacedint(std::int64_t v, int w)
{
    std::string f = fmt_i(v, w);
    return f.front() == ' ' ? f : " " + fmt_i(v, 0);
}

std::string sidcasecols(std::int64_t sid, std::int64_t lc) { return fmt_i(sid, 8) + spacedint(lc, 4); }

}  // namespace marvex
