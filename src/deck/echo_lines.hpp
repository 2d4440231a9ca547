// The line layout of the input echo and the lookup tables its sections share.
//
// Every echo line is two blanks, a 17-character label ending in "=", then the value:
// integers in 8 columns (pairs separated by 6 blanks), reals in 1P,E12.5 (pairs and
// triples separated by 2 blanks), and the word or comment naming a code from column 48.
// Lines are written without trailing blanks.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marvex {

struct RunContext;

namespace echo {

struct EchoOut {
    explicit EchoOut(RunContext& c) : ctx(c) {}
    RunContext& ctx;

    void put(std::string_view line);
    void empty();
    void title(std::string_view text);  // an empty line, then the title
    void text(std::string_view label, std::string_view value);
    void ival(std::string_view label, int v);
    void ival(std::string_view label, int v, std::string_view word);
    void ipair(std::string_view label, int a, int b);
    void ipair(std::string_view label, int a, int b, std::string_view word);
    void rval(std::string_view label, double x);
    void rpair(std::string_view label, double a, double b);
    void rtriple(std::string_view label, double a, double b, double c);
};

// Entry numbers of a list grouped by a key (surface id, slot, lens id, ...), in list order.
struct Groups {
    std::unordered_map<int, std::vector<int>> of;
    void add(int key, int entry) { of[key].push_back(entry); }
    const std::vector<int>& operator[](int key) const;
};

// The groups the surface, lens and case sections look entries up in; built once per echo.
struct EchoIndex {
    explicit EchoIndex(const RunContext& ctx);
    Groups rangesbysid;      // surfrange entries by surface id
    Groups polybysid;        // surfpoly entries by surface id
    Groups apersbyslot;      // apertab entries by slot
    Groups obstsbyslot;      // obsttab entries by slot
    Groups segsbyparent;     // segment numbers by parent slot
    Groups lensrangesbyid;   // lensrange entries by lens id
    Groups distpolybysid;    // disturbance polynomial entries by surface id
    Groups stepsbycase;      // dfrange entries by dfcase1 entry
};

// Sections, in the order the echo writes them.
void runoptions(EchoOut& out);                            // 1
void surfaces(EchoOut& out, const EchoIndex& index);      // 2
void lensdata(EchoOut& out, const EchoIndex& index);      // 3
void fitoptions(EchoOut& out);                            // 4
void gratingfits(EchoOut& out);                           // 5
void disturbances(EchoOut& out, const EchoIndex& index);  // 6
void actuators(EchoOut& out);                             // 7
void arrayoutput(EchoOut& out);                           // 8
void outputfiles(EchoOut& out);                           // 9
void inputfiles(EchoOut& out);                            // 10
void parameters(EchoOut& out);                            // 11

}  // namespace echo

}  // namespace marvex
