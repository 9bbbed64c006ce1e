#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The newest `capacity` entries of a log that may run for ever, oldest first, and how many older
// ones were let go. Its room is taken once: adding to it never allocates.
template <class T>
class RecentLog {
public:
    explicit RecentLog(size_t capacity) : capacity_(capacity) { ring_.reserve(capacity); }
    void Add(const T& entry) {
        ++total_;
        if (capacity_ == 0) return;
        if (ring_.size() < capacity_) {
            ring_.push_back(entry);
            return;
        }
        ring_[head_] = entry;
        head_ = (head_ + 1) % capacity_;
    }
    // The kept entries, oldest first.
    std::vector<T> Entries() const {
        std::vector<T> out;
        out.reserve(ring_.size());
        for (size_t i = 0; i < ring_.size(); ++i) out.push_back(ring_[(head_ + i) % ring_.size()]);
        return out;
    }
    size_t size() const { return ring_.size(); }
    // Entries added in all, and those of them no longer kept.
    uint64_t total() const { return total_; }
    uint64_t leftOut() const { return total_ - ring_.size(); }

private:
    size_t capacity_;
    std::vector<T> ring_;
    size_t head_ = 0;
    uint64_t total_ = 0;
};
