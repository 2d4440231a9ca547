// The loader macros of the gradient-index databases: one file per case that attaches the
// user-defined gradient-index routine of CODE V (<job>_cov_udg_c<nnn>.seq) or Zemax
// (<job>_zmx_udg_c<nnn>.zpl) to the lens surfaces and points it at the database. The
// element-interpolation database (<job>_udg.sdb) and the 3D polynomial database
// (<job>_udg_3dp.sdb) have one writer each here; both share the header and the names.
//
// Fixed fields: a surface OPTID that does not fit the three-digit fields of the macro lines
// stops the run naming the lens, since an optics program would read a different surface
// number; a case number above 999 is widened in the names and lines, so the loaders of
// later cases never share a name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct RunBanner;

// The case number of a loader name or line: three digits with leading zeros, more when
// needed.
std::string udgcasetext(std::int64_t c);

// The path the Zemax loaders carry: the working directory and the name joined by the
// platform's separator.
std::string udgfullpath(const std::string& name);

// The 3D polynomial loaders of cases 1..ndt. fitted[l] (l = 1..lenses) marks the lenses
// that have database records; dbname is the database's file name, fullpath its full path.
void udg3dploaders(RunContext& ctx, const RunBanner* banner, const std::string& dbname, const std::string& fullpath,
                   std::int64_t ndt, const std::vector<char>& fitted);

// The element-interpolation loaders of cases 1..ndt for every lens; zmxpath is the path
// the Zemax lines carry.
void udgelemloaders(RunContext& ctx, const RunBanner* banner, const std::string& dbname, const std::string& zmxpath,
                    std::int64_t ndt);

}  // namespace marvex
