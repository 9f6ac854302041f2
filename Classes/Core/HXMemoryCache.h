#pragma once
// HXMemoryCache: a memory cache with limits on the total cost and on the number of entries. Setting an entry
// that takes the cache over either limit evicts the least recently used entries until it is within both
// again; an entry whose cost alone exceeds the cost limit is not kept. A limit of 0 means none. Any thread:
// the entries are guarded by mutex_; the limits are fixed when the cache is made.

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

template <class Entry>
class HXMemoryCache {
public:
    HXMemoryCache(std::size_t totalCostLimit, std::size_t countLimit)
        : totalCostLimit_(totalCostLimit), countLimit_(countLimit) {}

    std::size_t totalCostLimit() const { return totalCostLimit_; }
    std::size_t countLimit() const { return countLimit_; }

    // The entry, which becomes the most recently used.
    std::optional<Entry> objectForKey(const std::string& key) {
        std::lock_guard lock(mutex_);
        const auto found = index_.find(key);
        if (found == index_.end()) return std::nullopt;
        order_.splice(order_.begin(), order_, found->second);
        return found->second->entry;
    }
    bool contains(const std::string& key) const {
        std::lock_guard lock(mutex_);
        return index_.count(key) > 0;
    }
    void setObject(const std::string& key, Entry entry, std::size_t cost) {
        std::lock_guard lock(mutex_);
        eraseLocked(key);
        if (totalCostLimit_ && cost > totalCostLimit_) return;
        order_.push_front(Node{key, std::move(entry), cost});
        index_[key] = order_.begin();
        totalCost_ += cost;
        while ((totalCostLimit_ && totalCost_ > totalCostLimit_) ||
               (countLimit_ && order_.size() > countLimit_)) {
            eraseLocked(order_.back().key);
        }
    }
    void removeObjectForKey(const std::string& key) {
        std::lock_guard lock(mutex_);
        eraseLocked(key);
    }
    void removeAllObjects() {
        std::lock_guard lock(mutex_);
        order_.clear();
        index_.clear();
        totalCost_ = 0;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return order_.size();
    }
    std::size_t totalCost() const {
        std::lock_guard lock(mutex_);
        return totalCost_;
    }

private:
    struct Node {
        std::string key;
        Entry entry;
        std::size_t cost;
    };
    void eraseLocked(const std::string& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return;
        totalCost_ -= found->second->cost;
        order_.erase(found->second);
        index_.erase(found);
    }

    const std::size_t totalCostLimit_;
    const std::size_t countLimit_;
    mutable std::mutex mutex_;
    std::list<Node> order_;  // most recently used first
    std::unordered_map<std::string, typename std::list<Node>::iterator> index_;
    std::size_t totalCost_ = 0;
};
