// Card fields gathered over small-, large- and free-field lines.
#include "model/nastran_bulkcard.hpp"

#include "common/fixedfield.hpp"
#include "common/fortran_read.hpp"

namespace marvex {

namespace {

// Gathers the lines of one card into a CardFields and reads numbers from it by field index.
// startcard empties the card and adds its first line, addcontinuation adds further ones, and both
// go through addline, which appends views of the line's fields to one running list. The four
// readers then convert single fields on demand, so a field nobody asks for is never checked.
void addline(CardFields& cf, const CardLine& src, FieldForm form)
{
    auto li = static_cast<std::size_t>(cf.nlines++);
    // The line is copied before its fields are taken, because callers reuse their own CardLine for
    // the next line.
    cf.lines[li] = src;
    const CardLine& line = cf.lines[li];
    std::string_view card = line.card();
    auto put = [&](std::string_view t, bool listed) {
        // Eight lines of eight fields would make 64, so fields beyond the 48th are dropped without
        // notice.
        if (cf.count >= CardFields::kFields) return;
        auto k = static_cast<std::size_t>(cf.count++);
        cf.text[k] = t;
        cf.from[k] = static_cast<std::uint8_t>(li);
        cf.listed[k] = listed;
    };
    switch (form) {
    case FieldForm::Small:
        for (int k = 0; k < 8; ++k) put(smallfield(card, k), false);
        break;
    case FieldForm::Large:
        for (std::size_t c = 8; c < 72; c += 16) put(c < card.size() ? card.substr(c, 16) : std::string_view(), false);
        break;
    case FieldForm::Free: {
        // The values after the first (the keyword or the continuation mark), as a
        // list-directed read of the line padded with commas gives them.
        std::vector<std::string>& v = cf.values[li];
        v = listvalues(freefieldline(card));
        // Missing values still go in as empty fields, so a free-field line counts for eight and
        // the numbering of later lines holds.
        for (std::size_t i = 1; i <= 8; ++i) put(i < v.size() ? std::string_view(v[i]) : std::string_view(), true);
        break;
    }
    }
}

[[noreturn]] void fielderror(RunContext& ctx, std::string_view item, const CardFields& cf, int k)
{
    formaterror(ctx, item, cf.lines[cf.from[static_cast<std::size_t>(k)]]);
}

}  // namespace

void startcard(CardFields& cf, const CardLine& line, FieldForm form)
{
    // Only the counters are reset; old entries stay but are out of reach, as the readers compare k
    // with count.
    cf.nlines = 0;
    cf.count = 0;
    addline(cf, line, form);
}

bool addcontinuation(CardFields& cf, const CardLine& line)
{
    if (cf.nlines >= CardFields::kLines) return false;
    addline(cf, line, contform(line.card()));
    return true;
}

bool cardintok(const CardFields& cf, int k, int& out)
{
    if (k >= cf.count) {
        out = 0;
        return true;
    }
    return fixedint(cf.text[static_cast<std::size_t>(k)], out);
}

bool cardrealok(const CardFields& cf, int k, int decimals, double& out)
{
    if (k >= cf.count) {
        out = 0.0;
        return true;
    }
    auto uk = static_cast<std::size_t>(k);
    // With two implied decimals, 150 reads as 1.5 in a fixed field but as 150 in a free-field one.
    return fixedreal(cf.text[uk], cf.listed[uk] ? 0 : decimals, out);
}

void cardint(RunContext& ctx, std::string_view item, const CardFields& cf, int k, int& out)
{
    if (!cardintok(cf, k, out)) fielderror(ctx, item, cf, k);
}

void cardreal(RunContext& ctx, std::string_view item, const CardFields& cf, int k, int decimals, double& out)
{
    if (!cardrealok(cf, k, decimals, out)) fielderror(ctx, item, cf, k);
}

}  // namespace marvex
