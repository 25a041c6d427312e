// Small function objects shared by the game: a handler bound to an object and
// one of its member functions, as the message boxes report their results with.
#pragma once

namespace fund {

/// Calls (object->*method)(box, result); copied by value into each box.
template <class T>
class BindMember0 {
public:
    using Method = void (T::*)(void* box, int result);

    BindMember0(T* object, Method method) : Object_(object), Method_(method) {}
    void operator()(void* box, int result) const { (Object_->*Method_)(box, result); }

private:
    T* Object_;
    Method Method_;
};

} // namespace fund
