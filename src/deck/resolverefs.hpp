// The one pass that judges the deck's references (run/deckrefs.hpp): every value a
// reference field holds, noted as its card was read, against what defines it. The deck's
// own targets are judged once the whole deck is read and the option checks have derived
// their settings (resolvedeckrefs, the last step of checkoptions); the driver judges the
// model's targets right after the model read and the cases right after the case reads,
// through resolverefs with the lookups of what the model and the cases hold.
//
// Outcome of a value that names nothing (the row's none ids aside):
//   the run uses the field, row miss Stop: " **Error: <card> on deck line <n>, field <f>,
//       columns <a>-<b>: <what> is not defined" and the giver's line; an input error for
//       the deck's targets (the run ends after the echo, status 1), a stop for the others;
//   the run uses the field, row miss Ignored: " **Warning: <card> card on deck line <n>
//       ignored:" and "   no <what> is defined in the deck" (the card has no effect);
//   the run uses the field, row miss Warn: the warning of an unused value, saying what the
//       run does without it;
//   the run does not use the field: " **Warning: <card> on deck line <n>, field <f>, ...:
//       <what> is not defined" and "   <giver>; <why the run passes it over>".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run/deckrefs.hpp"

namespace marvex {

struct RunContext;

// "SURWT on deck line 14, field 5, columns 41-48": the card, its line and the field.
std::string refwhere(const RefNote& note);

// "property 57", "a property in 100 to 199", "component \"MIRROR\"".
std::string refwhat(const RefNote& note);

// A message line as the warnings file holds it, in lines of at most 80 columns: a longer
// line naming a field ("<card> on deck line <n>, field <f>, columns <a>-<b>: <what>") goes
// on after the field's place, the rest indented as a second line; any other is broken at
// blanks (wraplines).
std::vector<std::string> reflines(std::string_view line);

// The first lines of a note's message: "<prefix><card> on deck line <n>, <field>: <what> is
// not defined" on one line where it fits the 80 columns of a message line; otherwise broken
// after the field, "<what> is not defined" on a line of its own.
std::vector<std::string> refhead(std::string_view prefix, const RefNote& note);

// Judges the notes of the kinds of `phase`: `defined` says whether a note names something
// (one id of a range is enough). Returns the lines of the stops of the model and case
// phases, one block per note, for the one stop the caller makes once every note is judged
// (empty when there is none); the deck phase's stops are input errors.
std::vector<std::string> resolverefs(RunContext& ctx, RefPhase phase,
                                     const std::function<bool(const RefNote&)>& defined);

// The deck phase: the deck's own targets against the records the deck filled.
void resolvedeckrefs(RunContext& ctx);

}  // namespace marvex
