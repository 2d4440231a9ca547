// The table of named PARAM parameters: name and storage index (both from the parameter's
// constant in records/paramindex.hpp), kind of value, the forms that accept it, its default
// and, for word-valued parameters, its words and blank code. setdefaults takes the defaults
// from it and the PARAM card handler reads values by it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "records/paramindex.hpp"

namespace marvex {

// A keyword value of a card field and the code stored for it.
struct WordCode {
    std::string_view word;  // "" stands for a blank field
    int code;
};

enum class ParamKind {
    Word,     // a word from `words`, stored in iparam
    Int,      // an integer, stored in iparam
    Real,     // a real, stored in rparam
    Label,    // an 8-character version label, stored in verlabel
    Convlos,  // two integers (fields 2 and 3), stored in losconv (small form only)
};

enum class ParamForms {
    SmallOnly,   // PARAM only
    Both,        // PARAM and PARAM* with the plain name
    BothStarred, // PARAM and PARAM* with the name followed by '*'
};

// The values a numeric parameter takes, both ends included (a count or a tolerance below
// 0, a code outside its list); by default every value.
struct ParamRange {
    double lo = -1e300, hi = 1e300;
};

struct ParamDef {
    constexpr ParamDef(ParamIndex at, ParamKind k, ParamForms f, double d, std::span<const WordCode> w, int b,
                       ParamRange r = {})
        : name(at.name), index(static_cast<int>(at.index)), store(at.store), kind(k), forms(f), dflt(d), words(w),
          blank(b), range(r)
    {
    }

    std::string_view name;
    int index;                      // 1-based index in iparam, rparam, verlabel or losconv
    ParamStore store;
    ParamKind kind;
    ParamForms forms;
    double dflt;                    // default value written by setdefaults
    std::span<const WordCode> words;
    int blank;                      // code a blank value stores (word-valued parameters)
    ParamRange range;               // the values an integer or real parameter takes
};

// The values of a range as the messages and the PARAM page give them: "0 or more",
// "0 to 2" (deck/cards_param.cpp).
std::string paramrangetext(const ParamRange& range);

// Every named parameter, the numbered ones (92..99) included.
std::span<const ParamDef> paramtable();

// The definition for a name as written on a card (small field 1, or large field 1 of
// PARAM*, where `large` is true), or nullptr when the name is not a PARAM of that form.
const ParamDef* findparam(std::string_view field, bool large);

}  // namespace marvex
