// Every game's rules driven through the one contract from one table: the
// same scripts of presses and waits played on the tap game's race and arcade
// and the sorting game's race and arcade, each ending in a summary of the
// verdicts, the score, the clock and the events of the steps.
#include <gtest/gtest.h>

#include "play2rules.h"
#include "taprules.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;

/// One step of a script: a right press, a wrong one, or frames of waiting.
struct Act {
    enum Kind { Right, Wrong, Wait } What;
    int Frames = 0;
};
constexpr Act R{Act::Right};
constexpr Act W{Act::Wrong};
constexpr Act Wait(int frames)
{
    return {Act::Wait, frames};
}

/// A game's rules seen only through the contract, with what a player of
/// that game would press to be right or wrong now.
class Player {
public:
    virtual ~Player() = default;
    virtual PlayRules& Rules() = 0;
    virtual Verdict Press(bool right) = 0;
};

template <class RulesT, class PressT>
class PlayerOf : public Player {
public:
    using Aim = std::function<PressT(const RulesT&, bool right)>;
    PlayerOf(RulesT rules, Aim aim) : Rules_(std::move(rules)), Aim_(std::move(aim)) {}

    PlayRules& Rules() override { return Rules_; }
    Verdict Press(bool right) override
    {
        GameRules<PressT>& contract = Rules_;
        return contract.Judge(Aim_(Rules_, right));
    }

private:
    RulesT Rules_;
    Aim Aim_;
};

CTapRules::Random Seeded(unsigned seed)
{
    return [state = seed]() mutable {
        state = state * 1103515245u + 12345u;
        return static_cast<long>(state >> 8);
    };
}

// The centre of the next row's frog, or of the tile beside it; a game over
// may have no next row, and takes any tap.
eng::Vec2 TapAim(const CTapRules& rules, bool right)
{
    const int row = std::clamp(rules.NextRow(), 0, CTapRules::kRows - 1);
    const int col = (rules.FrogColumn(row) + (right ? 0 : 1)) % CTapRules::kCols;
    return {CTapRules::kTile * col + CTapRules::kTile / 2, CTapRules::kTile * row + CTapRules::kTile / 2};
}

FrogKind::TYPE Other(FrogKind::TYPE type)
{
    return type == FrogKind::COLOR ? FrogKind::GRAY : FrogKind::COLOR;
}

template <class Rules>
FrogKind::TYPE SortAim(const Rules& rules, bool right)
{
    const int lowest = std::max(rules.Lowest(), 0);
    const FrogKind::TYPE type = rules.Frogs()[lowest].Type;
    return right ? type : Other(type);
}

template <size_t N>
std::array<FrogKind::Face, N> Column()
{
    std::array<FrogKind::Face, N> column{};
    for (size_t i = 0; i < N; ++i)
        column[i] = {i % 2 ? FrogKind::GRAY : FrogKind::COLOR, static_cast<int>(i) + 1};
    return column;
}

FrogKind::Face Draw()
{
    return {FrogKind::GRAY, 9};
}

enum Game { kTapRace, kTapArcade, kSortRace, kSortArcade, kGames };
const char* const kGameNames[kGames] = {"tap race", "tap arcade", "sorting race", "sorting arcade"};

std::unique_ptr<Player> Make(Game game)
{
    switch (game) {
    case kTapRace: return std::make_unique<PlayerOf<CRaceRules, eng::Vec2>>(CRaceRules(Seeded(7)), &TapAim);
    case kTapArcade: return std::make_unique<PlayerOf<CArcadeRules, eng::Vec2>>(CArcadeRules(Seeded(7)), &TapAim);
    case kSortRace:
        return std::make_unique<PlayerOf<Play2RaceRules, FrogKind::TYPE>>(
            Play2RaceRules(Column<Play2RaceRules::kFrogs>(), Draw), &SortAim<Play2RaceRules>);
    default:
        return std::make_unique<PlayerOf<Play2ArcadeRules, FrogKind::TYPE>>(
            Play2ArcadeRules(Column<Play2ArcadeRules::kFrogs>(), Draw), &SortAim<Play2ArcadeRules>);
    }
}

/// Plays the script; the verdicts as letters (Right, Wrong, Ignored), then
/// what the rules and the sum of their steps' events say.
std::string Play(Player& player, const std::vector<Act>& script)
{
    std::string verdicts;
    int shifted = 0, ticks = 0, ended = 0;
    for (const Act& act : script) {
        if (act.What != Act::Wait) {
            const Verdict v = player.Press(act.What == Act::Right);
            verdicts += v == Verdict::Right ? 'R' : v == Verdict::Wrong ? 'W' : 'I';
            continue;
        }
        for (int frame = 0; frame < act.Frames; ++frame) {
            const StepEvents events = player.Rules().Step(kFrame);
            shifted += events.Shifted;
            ticks += events.Ticked;
            ended += events.Ended;
        }
    }
    const PlayRules& rules = player.Rules();
    char left[16];
    std::snprintf(left, sizeof left, "%.1f", rules.LeftTime());
    return verdicts + " score=" + std::to_string(rules.Score()) + " over=" + std::to_string(rules.IsOver()) +
           " ended=" + std::to_string(ended) + " shifted=" + std::to_string(shifted) +
           " ticks=" + std::to_string(ticks) + " left=" + left;
}

constexpr int kLong = 31 * 60; // past any race and any arcade left alone after a press

TEST(GameRules, EveryGamePlaysTheSameScriptsThroughTheOneContract)
{
    const struct {
        const char* what;
        std::vector<Act> script;
        std::array<const char*, kGames> expected; // tap race, tap arcade, sorting race, sorting arcade
    } cases[] = {
        {"a right press scores and the game moves on",
         {R, Wait(63)},
         {"R score=1 over=0 ended=0 shifted=1 ticks=10 left=29.0",
          "R score=1 over=0 ended=0 shifted=1 ticks=0 left=30.0",
          "R score=1 over=0 ended=0 shifted=0 ticks=5 left=29.0",
          "R score=1 over=0 ended=0 shifted=1 ticks=0 left=30.0"}},
        {"a losing press at the very start: the tap game takes it for the last dialog's",
         {W},
         {"I score=0 over=0 ended=0 shifted=0 ticks=0 left=30.0",
          "I score=0 over=0 ended=0 shifted=0 ticks=0 left=30.0",
          "W score=0 over=1 ended=0 shifted=0 ticks=0 left=30.0",
          "W score=0 over=1 ended=0 shifted=0 ticks=0 left=30.0"}},
        {"a wrong press loses, stops the clock, and every later press is ignored",
         {Wait(40), W, R, Wait(63)},
         {"WI score=0 over=1 ended=0 shifted=0 ticks=0 left=30.0",
          "WI score=0 over=1 ended=0 shifted=0 ticks=0 left=30.0",
          "WI score=0 over=1 ended=0 shifted=0 ticks=3 left=29.4",
          "WI score=0 over=1 ended=0 shifted=0 ticks=0 left=30.0"}},
        {"left alone: only the sorting race's clock runs from the start",
         {Wait(kLong)},
         {" score=0 over=0 ended=0 shifted=0 ticks=0 left=30.0", " score=0 over=0 ended=0 shifted=0 ticks=0 left=30.0",
          " score=0 over=1 ended=1 shifted=0 ticks=150 left=0.0",
          " score=0 over=0 ended=0 shifted=0 ticks=0 left=30.0"}},
        {"after one press, the clock runs out or a frog is missed, once; then nothing counts",
         {R, Wait(kLong), R},
         {"RI score=1 over=1 ended=1 shifted=1 ticks=300 left=0.0",
          "RI score=1 over=1 ended=1 shifted=2 ticks=0 left=30.0",
          "RI score=1 over=1 ended=1 shifted=0 ticks=150 left=0.0",
          "RI score=1 over=1 ended=1 shifted=1 ticks=0 left=30.0"}},
    };
    for (const auto& c : cases)
        for (int game = 0; game < kGames; ++game) {
            const std::unique_ptr<Player> player = Make(static_cast<Game>(game));
            EXPECT_EQ(Play(*player, c.script), c.expected[game]) << kGameNames[game] << ": " << c.what;
        }
}

} // namespace
