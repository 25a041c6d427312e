// Reference counting and the auto-release pool.
#include "eng/ref.h"

#include <algorithm>
#include <cassert>

namespace eng {

// Objects delete themselves when their last reference is released; autorelease postpones one
// release until the shared pool is next drained.
void Ref::retain()
{
    assert(refs_ > 0 && "retain of a destroyed object");
    ++refs_;
}

void Ref::release()
{
    assert(refs_ > 0 && "release of a destroyed object");
    if (--refs_ == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object)
{
    objects_.push_back(object);
}

void AutoreleasePool::drain()
{
    // Releasing may destroy objects whose destructors autorelease others. Those land in objects_
    // and wait for the next drain, so the list being walked never changes.
    draining_.swap(objects_);
    for (Ref* object : draining_)
        object->release();
    draining_.clear();
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace eng
