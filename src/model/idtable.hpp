// A value per model id (grid, element): an array indexed by the id, allocated in pages as
// ids arrive, so that a model numbered densely costs one array access per lookup and no
// sort or hash. When the ids are sparse (pages would hold far more room than ids) the ids
// of pages not yet allocated go to a hash map instead, so memory stays proportional to the
// ids stored whatever their spread. A value of 0 means "no entry".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/hugepages.hpp"
#include "common/parallel.hpp"

namespace marvex {

// Makes v an array of n zeros indexed by id (a model's ids below n). Its fresh pages are
// first touched on the cores in fixed blocks: the system zeroes fresh pages many times
// faster on several cores than on one, and an array of a million ids is megabytes.
template <class T>
void zeroedbyid(LargeVector<T>& v, std::size_t n)
{
    v.clear();
    v.reserve(n);
    T* p = v.data();
    forrowblocks(n, [p](std::size_t begin, std::size_t end) { std::memset(static_cast<void*>(p + begin), 0, (end - begin) * sizeof(T)); });
    v.resize(n);
}

template <class T>
class IdTable {
public:
    // The value of id, 0 when it has none.
    T get(std::int64_t id) const
    {
        if (id >= 0 && id < kDenseLimit) {
            auto p = static_cast<std::size_t>(id) >> kShift;
            if (p < pages_.size() && pages_[p]) return pages_[p][static_cast<std::size_t>(id) & kMask];
        }
        if (map_.empty()) return T{};
        auto it = map_.find(id);
        return it == map_.end() ? T{} : it->second;
    }

    // The value of id for writing (0 when new; the caller stores a value that is not 0).
    T& at(std::int64_t id)
    {
        if (id >= 0 && id < kDenseLimit) {
            auto p = static_cast<std::size_t>(id) >> kShift;
            if (p < pages_.size() && pages_[p]) return fresh(pages_[p][static_cast<std::size_t>(id) & kMask]);
            // A new page only while the pages stay well filled and the page directory
            // stays in proportion to the ids stored.
            bool roomy = (npages_ + 1) * kPage <= 8 * (stored_ + 1) + kSlack;
            bool near = p < pages_.size() || p < kNearPages || p < 8 * (stored_ + 1) + kSlack / kPage;
            if (roomy && near && !map_.contains(id)) {
                if (p >= pages_.size()) pages_.resize(p + 1);
                pages_[p] = std::make_unique<T[]>(kPage);
                ++npages_;
                takefrommap(p);
                return fresh(pages_[p][static_cast<std::size_t>(id) & kMask]);
            }
        }
        return fresh(map_.try_emplace(id, T{}).first->second);
    }

private:
    static constexpr int kShift = 10;
    static constexpr std::size_t kPage = std::size_t{1} << kShift;
    static constexpr std::size_t kMask = kPage - 1;
    static constexpr std::int64_t kDenseLimit = std::int64_t{1} << 31;
    static constexpr std::size_t kSlack = std::size_t{1} << 20;
    static constexpr std::size_t kNearPages = std::size_t{1} << 16;  // ids below 64M: a directory of 512 kB at most
    std::vector<std::unique_ptr<T[]>> pages_;
    std::size_t npages_ = 0;
    std::size_t stored_ = 0;
    std::unordered_map<std::int64_t, T> map_;

    // The ids of page p stored in the map before the page was made move into it, or
    // they would no longer be found.
    void takefrommap(std::size_t p)
    {
        if (map_.empty()) return;
        const auto base = static_cast<std::int64_t>(p << kShift);
        for (std::size_t j = 0; j < kPage; ++j) {
            auto it = map_.find(base + static_cast<std::int64_t>(j));
            if (it == map_.end()) continue;
            pages_[p][j] = it->second;
            map_.erase(it);
        }
    }

    T& fresh(T& v)
    {
        if (v == T{}) ++stored_;
        return v;
    }
};

}  // namespace marvex
