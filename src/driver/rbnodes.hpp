// The rigid-body nodes of the surfaces that take them from SURRB or SURRB1 cards (SURWT
// field 4 PROP, ELEM, NODE or NAME), checked once the weights are made: a surface whose
// cards select none of its nodes would have no node to fit its rigid-body motion to, and
// the fit would stop later as singular without a word on why. The stop names the cards and
// what they lack.
#pragma once

namespace marvex {

struct RunContext;
struct GridArrays;

void checkrbnodes(RunContext& ctx, const GridArrays& g);

}  // namespace marvex
