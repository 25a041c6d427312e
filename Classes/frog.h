// One frog of the sorting game: a sprite showing a colour frog (frog1 ... frog9)
// or a grey one (frog-), with a one-shot flash and a repeating pulse.
#pragma once

#include "frogkind.h"

#include "eng/sprite.h"

#include <cstdint>
#include <functional>

namespace eng {
class Action;
class SpriteFrame;
} // namespace eng

class CFrog : public eng::Sprite {
public:
    using TYPE = FrogKind::TYPE;
    static constexpr TYPE COLOR = FrogKind::COLOR;
    static constexpr TYPE GRAY = FrogKind::GRAY;
    using Face = FrogKind::Face;

    const char* typeName() const override { return "CFrog"; }
    /// A random frog, auto-released. Its frames must be in the sprite-frame cache.
    static CFrog* Create();
    /// Two values of the game's generator, always both: the variant, then the type (even is grey).
    static Face Draw();

    /// Draws a new face without changing the picture.
    void Random();
    /// The frame of the current face, or null when the cache lacks it.
    eng::SpriteFrame* GetFrame() const;
    void Set(TYPE type, int id);
    void Set(const Face& face) { Set(face.Type, face.Id); }
    /// A new random frog in place.
    void Reset();
    TYPE GetType() const { return Type_; }
    int GetId() const { return Id_; }
    Face GetFace() const { return {Type_, Id_}; }

    /// Scales up and back (0.4 s in all), then calls `done`; not tracked, so
    /// a second flash plays alongside.
    void Flash(const std::function<void()>& done);
    /// Starts the repeating pulse unless it runs.
    void BegRepeatFlash();
    /// Stops the pulse, if it runs, at the resting scale.
    void EndRepeatFlash();

protected:
    CFrog() = default;
    ~CFrog() override = default;

private:
    TYPE Type_ = COLOR;
    int32_t Id_ = 1;
    eng::Action* RepeatFlash_ = nullptr; // held by the action manager while it runs
};
