// Intrusive reference counting for every engine object, and the auto-release
// pool that the frame drains once, after drawing.
#pragma once

#include <vector>

namespace eng {

/// Base of every reference-counted engine object. A new object starts with one
/// reference, owned by whoever called `new`; `autorelease()` hands that
/// reference to the pool, which releases it when the frame ends.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    /// Drops one reference; the object is deleted when none is left.
    void release();
    /// Releases this object at the next drain of the auto-release pool.
    Ref* autorelease();
    unsigned referenceCount() const { return refs_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    unsigned refs_ = 1;
};

/// The one pool of objects to release at the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    /// Releases every object added so far; objects auto-released while
    /// draining wait for the next drain. Keeps its capacity between frames.
    void drain();
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

/// Hands a freshly made object to the pool and returns it with its own type.
template <class T>
T* autoreleased(T* object)
{
    object->autorelease();
    return object;
}

/// Finishes a factory: hands the object to the pool when `initialised`,
/// otherwise destroys it and returns null.
template <class T>
T* autoreleasedOrNull(T* object, bool initialised)
{
    if (initialised)
        return autoreleased(object);
    object->release();
    return nullptr;
}

/// Points `slot` at `object`, holding a reference to the new one and giving up
/// the old one's; either may be null.
template <class T>
void assignRetained(T*& slot, T* object)
{
    if (object)
        object->retain();
    if (slot)
        slot->release();
    slot = object;
}

/// Holds a reference for the lifetime of a scope, so an object survives a
/// call-back that removes it from wherever it was kept.
class KeepAlive {
public:
    explicit KeepAlive(Ref* object) : object_(object)
    {
        if (object_)
            object_->retain();
    }
    ~KeepAlive()
    {
        if (object_)
            object_->release();
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* object_;
};

} // namespace eng
