// Every live instance of a render component type, so the renderer visits the
// few hundred renderers of a level without scanning every component of every
// object. Kept by construction and destruction only; order is not meaningful.
// Main thread only, like the components themselves.
#pragma once
#include <cstddef>
#include <vector>

namespace dl {

template <class T>
class LiveList {
public:
    // Iterates the live instances as T*. The list holds base pointers, turned into
    // T* only when read, by which time every instance is fully built.
    class Range {
    public:
        class Iterator {
        public:
            explicit Iterator(typename std::vector<LiveList*>::const_iterator it) : it_(it) {}
            T* operator*() const { return static_cast<T*>(*it_); }
            Iterator& operator++() { ++it_; return *this; }
            bool operator!=(const Iterator& o) const { return it_ != o.it_; }

        private:
            typename std::vector<LiveList*>::const_iterator it_;
        };
        Iterator begin() const { return Iterator(Items().begin()); }
        Iterator end() const { return Iterator(Items().end()); }
        std::size_t size() const { return Items().size(); }
    };
    static Range All() { return {}; }

protected:
    LiveList() {
        liveIndex_ = Items().size();
        Items().push_back(this);
    }
    ~LiveList() {
        std::vector<LiveList*>& items = Items();
        LiveList* last = items.back();
        items[liveIndex_] = last;
        last->liveIndex_ = liveIndex_;
        items.pop_back();
    }
    LiveList(const LiveList&) = delete;
    LiveList& operator=(const LiveList&) = delete;

private:
    static std::vector<LiveList*>& Items() {
        static std::vector<LiveList*> items;
        return items;
    }
    std::size_t liveIndex_ = 0;
};

}  // namespace dl
