#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

// Values that cost memory (textures, rendered labels), kept by key under a budget of bytes: an
// insertion that takes the cache over its budget drops the least recently used entries first,
// through `drop` (which frees what the value holds, e.g. destroys its texture).
//
// What was used in the current frame (since the last BeginFrame) is never dropped: the frame's
// draw list may still point at it. So a pointer or reference to a value stays good until the
// next BeginFrame, and a frame that needs more than the budget runs over it until a later insert
// finds older entries to drop; an entry larger than the whole budget lives while it is used and
// goes at the first insert after that.
//
// Looking a key up allocates nothing, so steady frames that only find cached values stay free of
// allocations.
template <class Key, class Value, class Hash = std::hash<Key>, class Eq = std::equal_to<Key>>
class LruCache {
public:
    using Drop = std::function<void(const Key&, Value&)>;
    explicit LruCache(size_t budgetBytes, Drop drop = {}) : budget_(budgetBytes), drop_(std::move(drop)) {}
    ~LruCache() { Clear(); }
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The value of a key, counted as used now; null when it is not cached. usedThisFrame, when
    // given, tells whether the current frame had used it already (so it must not be replaced).
    Value* Find(const Key& key, bool* usedThisFrame = nullptr) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        if (usedThisFrame) *usedThisFrame = it->second->frame == frame_;
        Touch(it->second);
        return &it->second->value;
    }
    // Whether a key is cached, without counting it as used.
    bool Contains(const Key& key) const { return index_.count(key) != 0; }
    // Caches a value that costs `bytes` (replacing one of the same key), counted as used now,
    // then drops old entries while over budget.
    Value& Insert(const Key& key, Value value, size_t bytes) {
        Erase(key);
        order_.push_front(Node{key, std::move(value), bytes, frame_});
        index_.emplace(key, order_.begin());
        bytes_ += bytes;
        Trim();
        return order_.front().value;
    }
    // Drops one entry (through `drop`); false when it was not cached.
    bool Erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        auto node = it->second;
        index_.erase(it);
        DropNode(node);
        return true;
    }
    // Drops every entry.
    void Clear() {
        while (!order_.empty()) {
            index_.erase(order_.back().key);
            DropNode(std::prev(order_.end()));
        }
    }
    // Starts a frame: what is used from now on is what this frame holds.
    void BeginFrame() { ++frame_; }
    // Drops least recently used entries of earlier frames until the cache is within budget.
    void Trim() {
        while (bytes_ > budget_ && !order_.empty() && order_.back().frame != frame_) {
            index_.erase(order_.back().key);
            DropNode(std::prev(order_.end()));
            ++evictions_;
        }
    }
    void SetBudget(size_t bytes) {
        budget_ = bytes;
        Trim();
    }
    // Every entry, most recently used first, without counting it as used.
    template <class F>
    void ForEach(F&& f) const {
        for (const Node& n : order_) f(n.key, n.value, n.bytes);
    }

    size_t bytes() const { return bytes_; }
    // Bytes of the entries the current frame has used so far: what the budget must hold for
    // frames like it to find everything cached.
    size_t BytesInUse() const {
        size_t n = 0;
        for (auto it = order_.begin(); it != order_.end() && it->frame == frame_; ++it) n += it->bytes;
        return n;
    }
    size_t budget() const { return budget_; }
    size_t size() const { return index_.size(); }
    // How many entries were dropped to keep within budget (not counting Erase and Clear).
    int64_t evictions() const { return evictions_; }

private:
    struct Node {
        Key key;
        Value value;
        size_t bytes;
        uint64_t frame;  // the frame it was last used in
    };
    using Iter = typename std::list<Node>::iterator;
    void Touch(Iter node) {
        node->frame = frame_;
        if (node != order_.begin()) order_.splice(order_.begin(), order_, node);
    }
    void DropNode(Iter node) {
        bytes_ -= node->bytes;
        if (drop_) drop_(node->key, node->value);
        order_.erase(node);
    }

    std::list<Node> order_;  // most recently used first
    std::unordered_map<Key, Iter, Hash, Eq> index_;
    size_t budget_;
    Drop drop_;
    size_t bytes_ = 0;
    uint64_t frame_ = 1;
    int64_t evictions_ = 0;
};
