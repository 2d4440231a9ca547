// Assembly names: the pre-pass that collects them and the set reader used by the cards.
#include "deck/assynames.hpp"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/reader.hpp"

namespace marvex {

namespace {

// How the pre-pass positions itself after a selection card.
enum class After { Next, LargeContinuation, BlankLed };

struct ScanForm {
    After after;
    bool nameline;  // the card's own name stands on the first '%' line
};

std::string_view keyword(const std::string& line)
{
    return std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 8));
}

std::string padded8(std::string_view kw)
{
    std::string k(kw);
    k.resize(8, ' ');
    return k;
}

// The grid field of a VECTOR1 card: small field 2 or large field 2.
int vectorgrid(const std::string& line, bool large)
{
    std::string_view text(line);
    std::size_t first = large ? 24 : 16, width = large ? 16 : 8;
    std::string_view field = first < text.size() ? text.substr(first, width) : std::string_view();
    int grid = 0;
    if (!readint(field, grid)) grid = 0;  // the card's own handler reports the bad number
    return grid;
}

// The scanned card forms, or false for any other keyword. Beside the selection cards of
// surfaces, segments, rigid-body sets, lenses, vectors, named systems and state-space
// node lists, the datum cards and the large forms with the '*' in column 8 are scanned
// too, so that a name quoted only after one of them is known to the set reader.
bool scanform(const std::string& line, ScanForm& form)
{
    static const std::unordered_map<std::string, ScanForm> forms = [] {
        std::unordered_map<std::string, ScanForm> m;
        for (const char* k : {"SURDEF  ", "SEGDEF  ", "SURRB   ", "SEGRB   ", "LENDEF  ", "DATDEF  ", "DATDFS  "})
            m[k] = {After::Next, false};
        for (const char* k : {"SURDEF* ", "SEGDEF* ", "SURRB*  ", "SEGRB*  ", "LENDEF* ", "SURDEF *", "SEGDEF *",
                              "DATDEF* ", "DATDEF *", "DATDFS* "})
            m[k] = {After::LargeContinuation, false};
        for (const char* k : {"SURDEF1 ", "SEGDEF1 ", "SURRB1  ", "SEGRB1  ", "LENDEF1 ", "VECTOR  ", "CORDN   ",
                              "DATDEF1 ", "DATDFS1 "})
            m[k] = {After::Next, true};
        for (const char* k : {"SURDEF1*", "SEGDEF1*", "SURRB1* ", "SEGRB1* ", "LENDEF1*", "DATDEF1*", "DATDFS1*"})
            m[k] = {After::LargeContinuation, true};
        m["SSXNOD  "] = m["SSXFOR  "] = {After::BlankLed, false};
        m["SSXNOD1 "] = m["SSXFOR1 "] = {After::BlankLed, true};
        return m;
    }();
    std::string kw = padded8(keyword(line));
    if (auto it = forms.find(kw); it != forms.end()) {
        form = it->second;
        return true;
    }
    bool star = kw.find('*') != std::string::npos;
    // VECTOR1: its first '%' line is the component name only when the grid field is 0.
    if (kw == "VECTOR1 " || (star && kw.compare(0, 7, "VECTOR1") == 0)) {
        form = {star ? After::LargeContinuation : After::Next, vectorgrid(line, star) == 0};
        return true;
    }
    if (star && (kw.compare(0, 6, "VECTOR") == 0 || kw.compare(0, 5, "CORDN") == 0)) {
        form = {After::LargeContinuation, true};
        return true;
    }
    return false;
}

bool ispercent(const std::string& line)
{
    return !line.empty() && line[0] == '%';
}

std::string namefield(std::string_view line)
{
    std::string name;
    if (line.size() > 8) name = std::string(line.substr(8, 64));
    name.resize(64, ' ');
    return name;
}

}  // namespace

int scanassynames(std::span<const std::string> lines, AsmNames& names)
{
    std::unordered_map<std::string, int> known;
    for (int j = 1; j <= names.nasm; ++j) known.emplace(std::string(names.asmname[static_cast<std::size_t>(j)]), j);
    int dropped = 0;

    std::size_t i = 0;
    while (i < lines.size()) {
        ScanForm form;
        if (!scanform(lines[i], form)) {
            ++i;
            continue;
        }
        ++i;  // the line after the card
        if (i >= lines.size()) break;
        if (form.after == After::LargeContinuation) {
            if (lines[i].empty() || lines[i][0] != '*') {
                // no continuation line: the current line is the one after the card
            } else if (++i >= lines.size()) {
                break;
            }
        } else if (form.after == After::BlankLed) {
            while (i < lines.size() && !lines[i].empty() && lines[i][0] == ' ') ++i;
            if (i >= lines.size()) break;
        }
        if (form.nameline) {
            if (!ispercent(lines[i])) continue;  // the card has no names
            ++i;
        }
        while (i < lines.size() && ispercent(lines[i])) {
            std::string name = namefield(lines[i]);
            if (!known.count(name)) {
                if (static_cast<std::size_t>(names.nasm) < kMaxAsmNames) {
                    ++names.nasm;
                    names.asmname.set(static_cast<std::size_t>(names.nasm), name);
                    known.emplace(name, names.nasm);
                } else {
                    ++dropped;
                    known.emplace(name, 0);
                }
            }
            ++i;
        }
        // lines[i] is examined as a card without reading a new line
    }
    return dropped;
}

int readassyset(DeckReader& r, bool& gotline)
{
    gotline = true;
    AsmNames& a = r.ctx.asmnames;
    if (a.nasm == 0) return 0;

    std::vector<int> members;
    while (true) {
        std::string name(r.cardbuf.cols(9, 72));
        auto it = r.asmindex.find(name);
        int found = it == r.asmindex.end() ? 0 : it->second;
        if (!found) {
            RunContext& ctx = r.ctx;
            std::string indented = "      " + name;
            stoprun(ctx, {"", "", "  ****Error in reading assy tree", "      Following assy name not found", indented},
                    ctx.reportopen() ? StopTo::Report : StopTo::Screen);
        }
        members.push_back(found);
        if (!nextline(r)) {
            gotline = false;
            break;
        }
        if (r.cardbuf.col1() != '%') break;
    }

    // An earlier set with the same members in the same order is the same set.
    for (int t = 1; t <= a.nasmset; ++t) {
        auto ts = static_cast<std::size_t>(t);
        if (static_cast<std::size_t>(a.asmsetlen[ts]) != members.size()) continue;
        if (std::equal(members.begin(), members.end(), a.asmset[ts].begin() + 1)) return t;
    }
    if (!roomfor(r, a.nasmset, kMaxAsmSets, "ASSYSET")) return 0;
    if (!roomfor(r, static_cast<int>(members.size()) - 1, kAsmSetSize, "ASSYSETN")) return 0;
    ++a.nasmset;
    auto s = static_cast<std::size_t>(a.nasmset);
    std::copy(members.begin(), members.end(), a.asmset[s].begin() + 1);
    a.asmsetlen[s] = static_cast<int>(members.size());
    return a.nasmset;
}

Next followselection(DeckReader& r, int& asmset)
{
    if (!nextline(r)) return Next::End;
    if (r.cardbuf.col1() != '%' || allblank(r.cardbuf.cols(9, 72))) return Next::Dispatch;
    bool gotline = true;
    asmset = readassyset(r, gotline);
    return handoff(gotline);
}

Next namethenselection(DeckReader& r, std::string& name, int& asmset)
{
    if (!nextline(r)) return Next::End;
    if (r.cardbuf.col1() != '%') return Next::Dispatch;
    name = std::string(r.cardbuf.cols(9, 72));
    asmset = 0;
    return followselection(r, asmset);
}

}  // namespace marvex
