// A vector of engine objects that keeps each one alive while it holds it.
#pragma once

#include "eng/ref.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

namespace eng {

/// Holds one reference to every element; erasing or destroying releases it.
template <class T>
class RefVector {
public:
    using iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    // Each copied pointer gets its own reference, duplicates included. As a copy constructor is
    // declared, there is no implicit move: moving a RefVector copies and retains too.
    RefVector(const RefVector& other) : items_(other.items_) { retainAll(); }
    RefVector& operator=(const RefVector& other)
    {
        if (this != &other) {
            // The new elements are retained by the copy before the old ones are let go. After the
            // swap, the copy's destructor releases the old list, so an object in both lists stays
            // alive throughout.
            RefVector copy(other);
            items_.swap(copy.items_);
        }
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* object)
    {
        assert(object && "RefVector holds no null pointers");
        object->retain();
        items_.push_back(object);
    }
    // An index equal to the size appends; a larger one fails the assert.
    void insert(size_t index, T* object)
    {
        assert(object && index <= items_.size() && "RefVector::insert out of range");
        object->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    void erase(size_t index)
    {
        assert(index < items_.size() && "RefVector::erase out of range");
        // The pointer is read before its slot goes, and the release comes last: it may destroy the
        // object, whose destructor then finds a vector that no longer lists it.
        T* object = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    /// Erases the first occurrence; false when the object is not held.
    bool eraseObject(const T* object)
    {
        const auto it = std::find(items_.begin(), items_.end(), object);
        if (it == items_.end())
            return false;
        erase(static_cast<size_t>(it - items_.begin()));
        return true;
    }
    /// Releases everything; capacity is kept.
    void clear()
    {
        // The list is moved out first, so code run by a release sees an empty vector instead of
        // pointers already released.
        std::vector<T*> old;
        old.swap(items_);
        for (T* object : old)
            object->release();
        old.clear();
        items_.swap(old);
    }
    void reserve(size_t n) { items_.reserve(n); }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* at(size_t index) const
    {
        assert(index < items_.size() && "RefVector::at out of range");
        return items_[index];
    }
    T* operator[](size_t index) const { return at(index); }
    // Needs at least one element: with size 0 the index wraps round to the largest size_t and
    // fails the assert in at.
    T* back() const { return at(items_.size() - 1); }
    iterator begin() const { return items_.begin(); }
    iterator end() const { return items_.end(); }
    bool contains(const T* object) const { return indexOf(object) >= 0; }
    /// Position of the first occurrence, or -1.
    std::ptrdiff_t indexOf(const T* object) const
    {
        const auto it = std::find(items_.begin(), items_.end(), object);
        return it == items_.end() ? -1 : it - items_.begin();
    }

private:
    void retainAll()
    {
        for (T* object : items_)
            object->retain();
    }

    std::vector<T*> items_;
};

} // namespace eng
