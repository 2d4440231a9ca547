// Banner texts, start time and the report header.
#include "driver/banner.hpp"

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "driver/driverstate.hpp"

namespace marvex {

namespace {

// Fills the banner texts, announces the start on the screen and writes the report header. banner
// has to run before reportheader, which prints the texts stored in ds.banner. At print level
// kDiagNone neither writes, but the texts are still filled, since steps such as arraystep pass
// them on.
constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::string ruleline()
{
    return "  " + std::string(78, '-');
}

}  // namespace

std::string datetext(const std::tm& t)
{
    // A month outside 0 to 11 is shown as JAN instead of reading past the table.
    int mon = t.tm_mon < 0 || t.tm_mon > 11 ? 0 : t.tm_mon;
    // tm_year counts from 1900, and I2 pads the day with a blank: 5 March 2024 gives "
    // 5-MAR-2024".
    return fmt("(I2,A1,A3,A1,I4)", {t.tm_mday, "-", kMonths[mon], "-", t.tm_year + 1900});
}

std::string timetext(const std::tm& t)
{
    return fmt("(I2.2,A1,I2.2,A1,I2.2)", {t.tm_hour, ":", t.tm_min, ":", t.tm_sec});
}

void clocknow(std::string& date, std::string& time)
{
    // One clock reading serves both texts, so they agree even around midnight.
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    date = datetext(t);
    time = timetext(t);
}

void setbannertexts(RunBanner& b, const std::string& date, const std::string& time)
{
    b.release = padto(kRelease, 11);
    b.product = padto(" Marvex ", 8);
    b.maker = padto("Kortelund, Inc.", 15);
    // Uses b.release, which must be set first.
    b.version = padto("Version = " + b.release, 20);
    b.date = padto(date, 11);
    b.time = padto(time, 8);
}

void banner(RunContext& ctx, DriverState& ds)
{
    std::string date, time;
    clocknow(date, time);
    setbannertexts(ds.banner, date, time);
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, "  Marvex started " + ds.banner.release);
}

void reportheader(RunContext& ctx, const DriverState& ds)
{
    if (ctx.outopts.diagprt <= kDiagNone || !ctx.reportopen()) return;
    int rep = ctx.units.report;
    for (int i = 1; i <= ctx.titles.count; ++i) ctx.io.write(rep, padto(ctx.titles.line[i], 80));
    const RunBanner& b = ds.banner;
    ctx.io.write(rep, ruleline());
    // The texts end at column 52; T60 puts the date in columns 60-68 and the time in 71-78, within
    // the 80-column rule.
    ctx.io.write(rep, "(2X,A15,6X,A8,1X,A20,T60,A9,2X,A8)",
                 {b.maker, b.product, b.version, headerdate(b.date), b.time});
    ctx.io.write(rep, ruleline());
    ctx.io.write(rep, "  This program and its results come without warranty: check them before use.");
    ctx.io.write(rep, "  Documentation and updates: see the README of this distribution.");
}

}  // namespace marvex
