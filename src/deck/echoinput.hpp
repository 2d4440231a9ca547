// The input echo: the section "ECHO OF INPUT DATA" of the report, written by the driver
// after the report header at print levels above 1.
#pragma once

namespace marvex {

struct RunContext;

void echoinput(RunContext& ctx);

}  // namespace marvex
