// Test-only writer of OUTPUT2 (OP2) and binary OUTPUT4 (OP4) files: record framing with
// 4- or 8-byte words, data-block headers, logical records split over several data records,
// result and solid-element tables, grid lists, case control and eigenvalue tables, and OP4
// matrix records. Tests and benchmarks build small or large files with it; nothing in the
// engine writes OP2.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace marvex::testing {

using Words = std::vector<std::uint64_t>;

struct Op2Writer {
    int width = 4;
    std::string bytes;            // what is written (flushed to `out` when it is set)
    std::FILE* out = nullptr;
    int endkey = -4;              // next end key of a logical record in the current block

    explicit Op2Writer(int w = 4) : width(w) {}

    // Word values by the file's width.
    std::uint64_t I(std::int64_t v) const
    {
        return width == 8 ? static_cast<std::uint64_t>(v) : static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    }
    std::uint64_t R(double v) const
    {
        return width == 8 ? std::bit_cast<std::uint64_t>(v) : std::bit_cast<std::uint32_t>(static_cast<float>(v));
    }
    // Characters, four per word, blank-padded to nwords words.
    void text(Words& w, const std::string& s, std::size_t nwords) const
    {
        std::string t = s;
        t.resize(4 * nwords, ' ');
        for (std::size_t i = 0; i < nwords; ++i) {
            std::uint32_t v = 0;
            for (int b = 0; b < 4; ++b) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(t[4 * i + b])) << (8 * b);
            w.push_back(v);
        }
    }

    // A physical record with its byte-count markers.
    void raw(const void* p, std::size_t n) { rawmarked(p, n, static_cast<std::int32_t>(n), static_cast<std::int32_t>(n)); }
    void rawmarked(const void* p, std::size_t n, std::int32_t lead, std::int32_t tail)
    {
        bytes.append(reinterpret_cast<const char*>(&lead), 4);
        if (n) bytes.append(static_cast<const char*>(p), n);
        bytes.append(reinterpret_cast<const char*>(&tail), 4);
        if (out && bytes.size() > (1u << 22)) flush();
    }
    std::string wordbytes(const Words& w) const
    {
        std::string b;
        b.reserve(w.size() * static_cast<std::size_t>(width));
        for (std::uint64_t v : w) b.append(reinterpret_cast<const char*>(&v), static_cast<std::size_t>(width));
        return b;
    }
    void data(const Words& w)
    {
        std::string b = wordbytes(w);
        raw(b.data(), b.size());
    }
    void key(std::int64_t k) { data({I(k)}); }

    // The OUTPUT2 label: date, tape code and label, then -1 and 0.
    void label()
    {
        key(3);
        data({I(12), I(17), I(13)});
        key(7);
        Words t;
        text(t, "NASTRAN FORT TAPE ID CODE - ", 7);
        data(t);
        key(2);
        Words l;
        text(l, "TESTLABL", 2);
        data(l);
        key(-1);
        key(0);
    }

    // A data-block header with its trailer.
    void header(const std::string& name, const std::vector<int>& trailer = {101, 0, 0, 0, 0, 0, 0})
    {
        key(2);
        std::string n = name;
        n.resize(8, ' ');
        std::string rec = n + (width == 8 ? std::string(8, ' ') : std::string());
        raw(rec.data(), rec.size());
        key(-1);
        key(7);
        Words t;
        for (int i = 0; i < 7; ++i) t.push_back(I(i < static_cast<int>(trailer.size()) ? trailer[static_cast<std::size_t>(i)] : 0));
        data(t);
        key(-2);
        key(1);
        data({I(0)});
        key(2);
        raw(rec.data(), rec.size());
        key(-3);
        endkey = -4;
    }

    // A logical record; split gives the sizes of its data records (the rest goes in the last).
    void logical(const Words& w, std::vector<std::size_t> split = {})
    {
        key(1);
        data({I(0)});
        std::size_t at = 0;
        for (std::size_t n : split) {
            Words part(w.begin() + static_cast<std::ptrdiff_t>(at), w.begin() + static_cast<std::ptrdiff_t>(at + n));
            key(static_cast<std::int64_t>(n));
            data(part);
            at += n;
        }
        if (at < w.size()) {
            Words part(w.begin() + static_cast<std::ptrdiff_t>(at), w.end());
            key(static_cast<std::int64_t>(part.size()));
            data(part);
        }
        key(endkey--);
    }

    void endblock()
    {
        key(1);
        data({I(0)});
        key(0);
    }
    void endfile() { key(0); }

    // The identification record of a result or element table.
    Words ident(std::int64_t approach, std::int64_t device, std::int64_t etype, std::int64_t subcase,
                std::uint64_t word5, std::uint64_t word6, std::int64_t nwpe, const std::string& title = "",
                const std::string& subtitle = "", const std::string& label = "") const
    {
        Words w(146, I(0));
        w[0] = I(10 * approach + device);
        w[1] = I(1);
        w[2] = I(etype);
        w[3] = I(subcase);
        w[4] = word5;
        w[5] = word6;
        w[9] = I(nwpe);
        Words t;
        text(t, title, 15);
        text(t, subtitle, 15);
        text(t, label, 15);
        for (std::size_t i = 0; i < 15; ++i) {
            w[50 + i] = t[i];
            w[82 + i] = t[15 + i];
            w[114 + i] = t[30 + i];
        }
        return w;
    }

    // A result entry: device-coded grid, point type, six values.
    void resultentry(Words& w, std::int64_t grid, int device, const double (&v)[6]) const
    {
        w.push_back(I(10 * grid + device));
        w.push_back(I(1));
        for (double x : v) w.push_back(R(x));
    }

    // A linear solid element entry (CTETRA 5 blocks, CPENTA 7, CHEXA 9 of 21 words): block b
    // has grid grids[b] and the six values base + 10 b + (0..5) in the words the tables use.
    void solidentry(Words& w, std::int64_t eid, int device, int cid, const std::vector<std::int64_t>& grids,
                    double base) const
    {
        w.push_back(I(10 * eid + device));
        w.push_back(I(cid));
        text(w, "CEN/", 1);
        w.push_back(I(static_cast<std::int64_t>(grids.size()) - 1));
        static const int at[6] = {2, 10, 16, 3, 11, 17};
        for (std::size_t b = 0; b < grids.size(); ++b) {
            Words blk(21, R(0.0));
            blk[0] = I(grids[b]);
            for (int c = 0; c < 6; ++c) blk[static_cast<std::size_t>(at[c] - 1)] = R(base + 10.0 * static_cast<double>(b) + c);
            w.insert(w.end(), blk.begin(), blk.end());
        }
    }

    // The grid list of an OP4 conversion: logical record 2 holds 11 leading words and five
    // words per grid, the grid number at word 7 + 5j.
    void gridlist(const std::vector<std::int64_t>& grids)
    {
        header("BGPDT");
        logical({I(1), I(2), I(3)});
        Words w(11, I(0));
        for (std::int64_t g : grids) {
            Words five(5, I(0));
            five[0] = I(g);  // word 7 + 5j is the first of grid j's five words
            w.insert(w.end(), five.begin(), five.end());
        }
        logical(w);
        endblock();
    }

    // Case control: one logical record per subcase (word 1 the subcase, words 39-53 the
    // title, 71-85 the subtitle, 103-117 the label).
    void casecontrol(const std::vector<std::int64_t>& subcases)
    {
        header("CASECC");
        for (std::int64_t sc : subcases) {
            Words w(120, I(0));
            w[0] = I(sc);
            Words t;
            text(t, "TITLE " + std::to_string(sc), 15);
            text(t, "SUB " + std::to_string(sc), 15);
            text(t, "LABEL " + std::to_string(sc), 15);
            for (std::size_t i = 0; i < 15; ++i) {
                w[38 + i] = t[i];
                w[70 + i] = t[15 + i];
                w[102 + i] = t[30 + i];
            }
            logical(w);
        }
        endblock();
    }

    // The eigenvalue table "LAMA" (trailer word 2 the number of modes; record 2 seven words
    // per mode, the cyclic frequency in word 5), then a block after it.
    void lama(const std::vector<double>& freqs)
    {
        header("LAMA", {101, static_cast<int>(freqs.size()), 0, 0, 0, 0, 0});
        logical({I(1), I(2)});
        Words w;
        for (std::size_t m = 0; m < freqs.size(); ++m) {
            double f = freqs[m];
            double om = 6.283185307179586 * f;
            Words seven{I(static_cast<std::int64_t>(m + 1)), I(static_cast<std::int64_t>(m + 1)), R(om * om), R(om), R(f),
                        R(1.0), R(om * om)};
            w.insert(w.end(), seven.begin(), seven.end());
        }
        logical(w);
        endblock();
        header("OPHIG");
        logical({I(1)});
        endblock();
    }

    // Binary OP4 records (4-byte words): header and one column.
    void op4header(int ncol, int nrow, int form, int type, const std::string& name)
    {
        std::int32_t h[4] = {ncol, nrow, form, type};
        std::string rec(reinterpret_cast<const char*>(h), 16);
        std::string n = name;
        n.resize(8, ' ');
        rec += n;
        raw(rec.data(), rec.size());
    }
    void op4column(int col, int row, const std::vector<std::uint32_t>& words)
    {
        std::int32_t h[3] = {col, row, static_cast<std::int32_t>(words.size())};
        std::string rec(reinterpret_cast<const char*>(h), 12);
        rec.append(reinterpret_cast<const char*>(words.data()), 4 * words.size());
        raw(rec.data(), rec.size());
    }
    static void pushdouble(std::vector<std::uint32_t>& w, double v)
    {
        auto b = std::bit_cast<std::uint64_t>(v);
        w.push_back(static_cast<std::uint32_t>(b & 0xffffffffu));
        w.push_back(static_cast<std::uint32_t>(b >> 32));
    }

    void flush()
    {
        if (out && !bytes.empty()) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            bytes.clear();
        }
    }
    bool save(const std::string& path)
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return true;
    }
};

// Changes to a valid file's bytes, as damage that a reader must recognise.

// The physical records of an OP2 file: the byte offset of each marker and the byte count.
struct Op2Record {
    std::size_t at = 0;
    std::int32_t bytes = 0;
};
inline std::vector<Op2Record> op2physical(const std::string& file)
{
    std::vector<Op2Record> recs;
    for (std::size_t at = 0; at + 4 <= file.size();) {
        std::int32_t n = 0;
        std::memcpy(&n, file.data() + at, 4);
        recs.push_back({at, n});
        at += 8 + static_cast<std::size_t>(n);
    }
    return recs;
}

// The value of a one-word record (a key, or the word of an opening pair); -1 for others.
inline std::int64_t op2keyvalue(const std::string& file, const Op2Record& r, int width)
{
    if (r.bytes != width) return -1;
    std::int64_t v = 0;
    std::memcpy(&v, file.data() + r.at + 4, static_cast<std::size_t>(width));
    return width == 4 ? static_cast<std::int32_t>(v) : v;
}

// Sets word `word` (1-based) of the nth identification record (146 words) to `value`.
inline void setidentword(std::string& file, int width, int word, std::uint64_t value, int nth = 1)
{
    for (const Op2Record& r : op2physical(file)) {
        if (r.bytes != 146 * width || --nth > 0) continue;
        std::memcpy(file.data() + r.at + 4 + static_cast<std::size_t>((word - 1) * width), &value,
                    static_cast<std::size_t>(width));
        return;
    }
}

// Doubles the key 0 that ends the nth data block (1-based): the key after the opening
// pair 1, 0 of a block's last logical record. Returns the offset of the copy.
inline std::size_t doubleendkey(std::string& file, int width, int nth)
{
    const auto recs = op2physical(file);
    for (std::size_t i = 2; i < recs.size(); ++i) {
        if (op2keyvalue(file, recs[i - 2], width) != 1 || op2keyvalue(file, recs[i - 1], width) != 0 ||
            op2keyvalue(file, recs[i], width) != 0 || --nth > 0)
            continue;
        const std::size_t len = 8 + static_cast<std::size_t>(width);
        const std::size_t copy = recs[i].at + len;
        file.insert(copy, file.substr(recs[i].at, len));
        return copy;
    }
    return std::string::npos;
}

}  // namespace marvex::testing
