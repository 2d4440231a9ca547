// Test support: a field-by-field comparison of two records of the same type, for tests
// that must show that a run rebuilt by other means (a restart from the run database) holds
// what the first run held. The walk goes down plain aggregates through Boost.PFR, so a
// field added to a record later is compared without anyone listing it here, and through
// the containers the engine's records are built from: texts, std::array, std::vector, the
// zero-filled arrays, the 1-based tables (FixedTab, TextTab), maps, pairs and the element
// table. A type the walk does not know stops the compilation (a static_assert), so no
// field is ever skipped silently.
//
// Every differing leaf is reported by its path from the root the caller names, with the
// field names read from the engine's headers: "surftab.id[5]", "cordtab.index[12]",
// "grids.gridxyz[3][7]". Where a name cannot be found the path says "#k" (field k).
#pragma once

// The run-wide records gather more than the 100 fields PFR's structured-binding engine
// unpacks; its loophole engine, which reads the field types through the compiler, has no
// such limit.
#ifndef BOOST_PFR_USE_CPP17
#define BOOST_PFR_USE_CPP17 0
#endif
#include <boost/pfr/core.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/zeroedarray.hpp"
#include "records/elemtable.hpp"
#include "records/rec_table.hpp"

namespace marvex {
struct DeckRecords;
struct ModelRecords;
struct CordTab;
struct GridArrays;
struct ModelTables;
struct RunSizes;
struct TermTab;
}  // namespace marvex

namespace marvex::testing {

struct FieldDiff {
    std::string path;
    std::string a, b;  // the two values as text ("(absent)" for a missing map key or element)
};

// Field names of the aggregate of type name `mangled` (as typeid gives it), in declaration
// order, when the engine's headers declare exactly `count` fields for a struct of that
// name; empty otherwise.
const std::vector<std::string>& fieldnames(const char* mangled, std::size_t count);

std::string leaftext(double v);
std::string leaftext(long long v);
std::string leaftext(unsigned long long v);
std::string leaftext(std::string_view v);

// The differences gathered by one or more walks.
struct FieldWalk {
    std::vector<FieldDiff> diffs;
    std::size_t leaves = 0;  // leaves compared (a walk that compares nothing is a broken walk)

    // Compares `a` and `b` below the path `root`.
    template <class T>
    void compare(const T& a, const T& b, const std::string& root);

private:
    std::string path_;

    template <class T> struct isvector : std::false_type {};
    template <class T, class A> struct isvector<std::vector<T, A>> : std::true_type {};
    template <class T> struct isvector<ZeroedArray<T>> : std::true_type {};
    template <class T> struct isarray : std::false_type {};
    template <class T, std::size_t N> struct isarray<std::array<T, N>> : std::true_type {};
    template <class T> struct isfixedtab : std::false_type {};
    template <class T, std::size_t N> struct isfixedtab<FixedTab<T, N>> : std::true_type {};
    template <class T> struct istexttab : std::false_type {};
    template <std::size_t N, std::size_t L> struct istexttab<TextTab<N, L>> : std::true_type {};
    template <class T> struct ismap : std::false_type {};
    template <class K, class V, class C, class A> struct ismap<std::map<K, V, C, A>> : std::true_type {};
    template <class K, class V, class H, class E, class A>
    struct ismap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
    template <class T> struct ispair : std::false_type {};
    template <class A, class B> struct ispair<std::pair<A, B>> : std::true_type {};
    template <class T> struct isoptional : std::false_type {};
    template <class T> struct isoptional<std::optional<T>> : std::true_type {};
    template <class T> static constexpr bool cannotwalk = false;

    void differ(std::string a, std::string b) { diffs.push_back({path_, std::move(a), std::move(b)}); }
    // A difference one step below the current path.
    void differat(std::string_view part, std::string a, std::string b)
    {
        const std::size_t keep = path_.size();
        path_ += part;
        differ(std::move(a), std::move(b));
        path_.resize(keep);
    }
    static std::string indexpart(std::size_t i) { return "[" + std::to_string(i) + "]"; }

    // Walks `a` and `b` with `part` appended to the path.
    template <class T>
    void walkbelow(std::string_view part, const T& a, const T& b)
    {
        const std::size_t keep = path_.size();
        path_ += part;
        walk(a, b);
        path_.resize(keep);
    }

    template <class T>
    static std::string keytext(const T& k)
    {
        if constexpr (std::is_integral_v<T>) return std::to_string(k);
        else if constexpr (ispair<T>::value) return keytext(k.first) + "," + keytext(k.second);
        else if constexpr (std::is_same_v<T, std::string>) return k;
        else static_assert(cannotwalk<T>, "the field walk cannot name a key of this type");
    }

    template <class T>
    static std::string valuetext(const T& v)
    {
        if constexpr (std::is_floating_point_v<T>) return leaftext(static_cast<double>(v));
        else if constexpr (std::is_enum_v<T>) return leaftext(static_cast<long long>(v));
        else if constexpr (std::is_signed_v<T>) return leaftext(static_cast<long long>(v));
        else return leaftext(static_cast<unsigned long long>(v));
    }

    template <class Seq>
    [[gnu::noinline]] void walkseq(const Seq& a, const Seq& b, std::size_t na, std::size_t nb)
    {
        if (na != nb) differat(".size()", std::to_string(na), std::to_string(nb));
        for (std::size_t i = 0; i < std::min(na, nb); ++i) walkbelow(indexpart(i), a[i], b[i]);
    }

    template <class M>
    void walkmap(const M& a, const M& b)
    {
        for (const auto& [k, va] : a) {
            const auto it = b.find(k);
            if (it == b.end()) differat("[" + keytext(k) + "]", "(present)", "(absent)");
            else walkbelow("[" + keytext(k) + "]", va, it->second);
        }
        for (const auto& [k, vb] : b)
            if (a.find(k) == a.end()) differat("[" + keytext(k) + "]", "(absent)", "(present)");
    }

    // Each walk stays a function of its own: inlining the walks of a record of a hundred
    // fields into one another makes the optimiser's work, not the test's, the cost.
    template <class T, std::size_t... I>
    [[gnu::noinline]] void walkfields(const T& a, const T& b, std::index_sequence<I...>)
    {
        const auto ta = boost::pfr::structure_tie(a);
        const auto tb = boost::pfr::structure_tie(b);
        const std::vector<std::string>& names = fieldnames(typeid(T).name(), sizeof...(I));
        const std::string dot = path_.empty() ? "" : ".";
        (walkbelow(dot + (names.empty() ? "#" + std::to_string(I) : names[I]), std::get<I>(ta), std::get<I>(tb)), ...);
    }

    template <class T>
    [[gnu::noinline]] void walk(const T& a, const T& b)
    {
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
            ++leaves;
            bool same = a == b;
            if constexpr (std::is_floating_point_v<T>) same = same || (std::isnan(a) && std::isnan(b));
            if (!same) differ(valuetext(a), valuetext(b));
        } else if constexpr (std::is_same_v<T, std::string>) {
            ++leaves;
            if (a != b) differ(leaftext(a), leaftext(b));
        } else if constexpr (isarray<T>::value || isvector<T>::value) {
            walkseq(a, b, a.size(), b.size());
        } else if constexpr (isfixedtab<T>::value) {
            walkseq(a.v, b.v, a.v.size(), b.v.size());
        } else if constexpr (istexttab<T>::value) {
            if (a.buf.size() != b.buf.size()) differat(".size()", std::to_string(a.buf.size()), std::to_string(b.buf.size()));
            for (std::size_t i = 0; i <= T::capacity && (i + 1) * T::length <= std::min(a.buf.size(), b.buf.size()); ++i) {
                ++leaves;
                if (a[i] != b[i]) differat(indexpart(i), leaftext(a[i]), leaftext(b[i]));
            }
        } else if constexpr (ismap<T>::value) {
            walkmap(a, b);
        } else if constexpr (ispair<T>::value) {
            walkbelow(".first", a.first, b.first);
            walkbelow(".second", a.second, b.second);
        } else if constexpr (isoptional<T>::value) {
            if (a.has_value() != b.has_value()) differ(a ? "(present)" : "(absent)", b ? "(present)" : "(absent)");
            else if (a) walk(*a, *b);
        } else if constexpr (std::is_same_v<T, ElemTable>) {
            // The records in stored order, each as its header and grids.
            if (a.size() != b.size()) differat(".size()", std::to_string(a.size()), std::to_string(b.size()));
            for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) {
                const ElemView ea = a[k], eb = b[k];
                const std::vector<std::int32_t> va(ea.data(), ea.data() + ea.size()), vb(eb.data(), eb.data() + eb.size());
                walkbelow(indexpart(k), va, vb);
            }
        } else if constexpr (std::is_aggregate_v<T> && std::is_class_v<T>) {
            walkfields(a, b, std::make_index_sequence<boost::pfr::tuple_size_v<T>>{});
        } else {
            static_assert(cannotwalk<T>, "the field walk cannot visit this type: give it a case in fieldwalk.hpp");
        }
    }
};

// Defined outside the class, so not inline: the explicit instantiations below then keep
// every other file from compiling the walks again.
template <class T>
void FieldWalk::compare(const T& a, const T& b, const std::string& root)
{
    path_ = root;
    walk(a, b);
}

// The walks of the engine's large records are compiled once, in fieldwalk.cpp: the walk
// of the run-wide records alone is a minute of compilation.
extern template void FieldWalk::compare(const DeckRecords&, const DeckRecords&, const std::string&);
extern template void FieldWalk::compare(const ModelRecords&, const ModelRecords&, const std::string&);
extern template void FieldWalk::compare(const CordTab&, const CordTab&, const std::string&);
extern template void FieldWalk::compare(const GridArrays&, const GridArrays&, const std::string&);
extern template void FieldWalk::compare(const ModelTables&, const ModelTables&, const std::string&);
extern template void FieldWalk::compare(const RunSizes&, const RunSizes&, const std::string&);
extern template void FieldWalk::compare(const TermTab&, const TermTab&, const std::string&);

// The differences whose path is not below one of `allowed` (a path is below a prefix when
// it equals it or continues it with '.' or '[').
std::vector<FieldDiff> notallowed(const std::vector<FieldDiff>& diffs, const std::vector<std::string>& allowed);

// The differences as lines for a failure message: each path with both values, at most
// `limit` lines, then a count of the rest.
std::string difflines(const std::vector<FieldDiff>& diffs, std::size_t limit = 60);

}  // namespace marvex::testing
