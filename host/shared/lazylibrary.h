// A shared library opened when first needed, and its entry points looked up
// into typed slots: the host loads its download and zip libraries this way,
// so a start-up that needs neither never maps them.
#pragma once

#include <SDL_loadso.h>

#include <type_traits>

class LazyLibrary {
public:
    /// Opens `file`; a missing library leaves the object false. Never closed:
    /// the entry points stay in use until the program ends.
    explicit LazyLibrary(const char* file) : handle_(SDL_LoadObject(file)) {}

    explicit operator bool() const { return handle_ != nullptr; }

    /// Looks `name` up into `slot`; false when it is missing.
    template <class Function>
    bool load(Function& slot, const char* name) const
    {
        static_assert(std::is_pointer_v<Function>, "a slot is a function pointer");
        slot = handle_ ? reinterpret_cast<Function>(SDL_LoadFunction(handle_, name)) : nullptr;
        return slot != nullptr;
    }

private:
    void* handle_;
};
