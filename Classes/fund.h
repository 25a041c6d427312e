// Small function objects shared by the game: a handler bound to an object and
// one of its member functions, as the message boxes report their results with,
// and call-backs that keep an object alive while they run, so that a handler
// may tear down what holds that object (a replay drops the old game).
#pragma once

#include "eng/ref.h"

#include <type_traits>
#include <utility>

namespace fund {

/// The object as an engine reference, or null when it is not one.
template <class T>
eng::Ref* RefOf(T* object)
{
    if constexpr (std::is_base_of_v<eng::Ref, T>)
        return object;
    else
        return nullptr;
}

/// Runs `call` with `object` retained: for a call-back kept by one engine
/// object (an action's node, a menu item) that calls into another one, which
/// the call may remove from wherever it is kept.
template <class F>
class Retaining {
public:
    Retaining(eng::Ref* object, F call) : Object_(object), Call_(std::move(call)) {}

    template <class... Args>
    decltype(auto) operator()(Args&&... args) const
    {
        eng::KeepAlive keep(Object_);
        return Call_(std::forward<Args>(args)...);
    }

private:
    eng::Ref* Object_;
    F Call_;
};

template <class F>
Retaining<F> Retained(eng::Ref* object, F call)
{
    return {object, std::move(call)};
}

/// Calls (object->*method)(box, result); copied by value into each box. An
/// engine object stays alive until its handler has returned.
template <class T, class M = void (T::*)(void* box, int result)>
class BindMember0 {
public:
    BindMember0(T* object, M method) : Object_(object), Method_(method) {}
    void operator()(void* box, int result) const
    {
        eng::KeepAlive keep(RefOf(Object_));
        (Object_->*Method_)(box, result);
    }

private:
    T* Object_;
    M Method_;
};

} // namespace fund
