// The rigid-body nodes of the surfaces that take them from SURRB or SURRB1 cards (SURWT
// field 5 PROP, ELEM, NODE or NAME), checked once the weights are made: a surface whose
// cards select none of its nodes would have no node to fit its rigid-body motion to, and
// the fit would stop later as singular without a word on why. The stop names the cards and
// what they lack.
//
// The same for the rigid-body weights that SURWT takes from the elements of a property
// (field 5 CALC, field 6 the property): a property whose elements give the surface no
// weight. A property the model lacks altogether is named earlier, by the deck's reference
// table once the model is read; this is one the model has but the surface does not.
#pragma once

namespace marvex {

struct RunContext;
struct GridArrays;

void checkrbnodes(RunContext& ctx, const GridArrays& g);
void checkweightids(RunContext& ctx, const GridArrays& g);

}  // namespace marvex
