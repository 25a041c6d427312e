// The sorting game's frog piece.
#include "frog.h"

#include "framemgr.h"

#include "eng/actions.h"

#include <cstdlib>
#include <string>

// Gives a frog its face and animates it. A face is drawn or handed in, kept as type and id, and
// turned into a cached sprite frame by GetFrame.
CFrog* CFrog::Create()
{
    auto* frog = new CFrog;
    frog->init();
    frog->Random();
    frog->setSpriteFrame(frog->GetFrame()); // a missing frame leaves the frog blank
    return eng::autoreleased(frog);
}

CFrog::Face CFrog::Draw()
{
    // Two separate statements fix the order of the draws; swapping them would change the faces
    // that a given seed yields.
    const long id = lrand48();
    const long type = lrand48();
    // An id draw of 17 gives 8 + 1 = 9, and 18 gives 1.
    return {type % 2 == 0 ? GRAY : COLOR, static_cast<int>(id % 9) + 1};
}

void CFrog::Random()
{
    const Face face = Draw();
    Type_ = face.Type;
    Id_ = face.Id;
}

eng::SpriteFrame* CFrog::GetFrame() const
{
    return CFrameMgr::Instance()->GetFrame(Type_ == GRAY ? std::string("frog-") : "frog" + std::to_string(Id_));
}

void CFrog::Set(TYPE type, int id)
{
    Type_ = type;
    Id_ = id;
    setSpriteFrame(GetFrame());
}

void CFrog::Reset()
{
    Random();
    Set(Type_, Id_);
}

void CFrog::Flash(const std::function<void()>& done)
{
    runAction(eng::Sequence::create(
        {eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.0f), eng::CallBack::create(done)}));
}

void CFrog::BegRepeatFlash()
{
    // Starting again would overwrite the pointer, and EndRepeatFlash could no longer stop the
    // first pulse.
    if (RepeatFlash_)
        return;
    RepeatFlash_ = runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.3f, 1.1f), eng::ScaleTo::create(0.3f, 1.0f)})));
}

void CFrog::EndRepeatFlash()
{
    if (!RepeatFlash_)
        return;
    stopAction(RepeatFlash_);
    RepeatFlash_ = nullptr;
    // The pulse may be stopped between 1.0 and 1.1.
    setScale(1.0f);
}
