// The arcade: the field scrolls on, ever faster, from the first right tap; a
// frog that scrolls out slides back into sight, then the game is over.
#pragma once

#include "basemode.h"

class ScrollMode : public BaseMode {
public:
    const char* typeName() const override { return "ScrollMode"; }
    static ScrollMode* Create(Reports reports);

    CArcadeRules& Rules() override { return Rules_; }
    const CArcadeRules& Rules() const override { return Rules_; }

protected:
    void OnEnded() override;

private:
    explicit ScrollMode(Reports reports);

    CArcadeRules Rules_;
};
