// What the sorting game's rules know of a frog: the basket it belongs in and
// its colour variant. A leaf header, so the rules need no node of the engine.
#pragma once

#include <cstdint>

namespace FrogKind {

/// Which basket the frog belongs in.
enum TYPE : int32_t { COLOR = 0, GRAY = 1 };

/// What a frog shows: its type and its colour variant (1..9, kept while grey).
struct Face {
    TYPE Type;
    int Id;
    bool operator==(const Face& o) const { return Type == o.Type && Id == o.Id; }
};

} // namespace FrogKind
