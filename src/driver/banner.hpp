// The run's banner: the fixed product texts, the start date and time, the "started" line
// on the screen and the report header with its disclaimer. The same texts head the
// output files and close the report at End-of-Job.
#pragma once

#include <ctime>
#include <string>

#include "run/runbanner.hpp"  // headerdate

namespace marvex {

struct RunContext;
struct DriverState;
struct RunBanner;

// The engine's version text, blank-padded to 11 characters in the banner.
inline constexpr const char* kRelease = "2020R1e";

// Report dates and times: an 11-character date (day in two characters with a leading
// blank, "-", "JAN" to "DEC", "-", four-digit year) and an 8-character time hh:mm:ss.
std::string datetext(const std::tm& t);
std::string timetext(const std::tm& t);
// The current local date and time in those layouts.
void clocknow(std::string& date, std::string& time);

// Fills the fixed banner texts and the given start date and time.
void setbannertexts(RunBanner& banner, const std::string& date, const std::string& time);

// Banner phase: fixed texts, start date and time, and "  Marvex started " on the screen.
void banner(RunContext& ctx, DriverState& ds);

// Report header phase: the deck's title lines, the framed header line and the disclaimer
// (nothing at print level 0).
void reportheader(RunContext& ctx, const DriverState& ds);

}  // namespace marvex
