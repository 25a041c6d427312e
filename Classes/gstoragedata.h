// The save file: best scores, statistics and the tips-seen flag, kept in
// memory and written whole as little-endian records after every change.
#pragma once

#include <cstdint>
#include <string>

class IStreamProxy;
class OStreamProxy;

/// The 8-byte file header.
struct CVersion {
    static constexpr uint32_t kMagic = 0x93E170A2;
    uint32_t Version_ = 1;
    uint32_t Magic_ = kMagic;
    /// The version number is not tested.
    bool Check() const { return Magic_ == kMagic; }
};

/// The best scores, 1032 bytes on disk: one slot for each mode of each game,
/// named by the game's row in the games table. The first four slots are the
/// tap game's race and arcade, then the sorting game's; the others start at 0.
class CGameData {
public:
    /// The slots that fill the record.
    static constexpr int kSlots = 258;
    int32_t Best(int slot) const { return Best_[Checked(slot)]; }
    void SetBest(int slot, int32_t score) { Best_[Checked(slot)] = score; }
    /// All 1032 bytes to zero.
    void Reset() { *this = CGameData(); }

private:
    static int Checked(int slot);

    int32_t Best_[kSlots] = {};
};

/// Counters kept across plays, 1032 bytes on disk.
struct CStatistics {
    /// The review count once the player accepted.
    static constexpr int32_t kReviewAccepted = 255;
    /// Review prompts shown; kReviewAccepted once the player accepted.
    int32_t ReviewCount_ = 0;
    /// Total play time in seconds.
    int32_t PlayTime_ = 0;
    unsigned char Reserved1_[12] = {};
    /// 1 once the tap game's first-play hint was completed.
    int32_t TipsSeen_ = 0;
    unsigned char Reserved2_[1008] = {};
};

static_assert(sizeof(CVersion) == 8, "save header is 8 bytes");
static_assert(sizeof(CGameData) == 1032, "game data is 1032 bytes on disk");
static_assert(sizeof(CStatistics) == 1032, "statistics are 1032 bytes on disk");

OStreamProxy& operator<<(OStreamProxy& out, const CVersion& v);
/// Clears the state on a short read or a wrong magic.
IStreamProxy& operator>>(IStreamProxy& in, CVersion& v);
OStreamProxy& operator<<(OStreamProxy& out, const CGameData& d);
IStreamProxy& operator>>(IStreamProxy& in, CGameData& d);
OStreamProxy& operator<<(OStreamProxy& out, const CStatistics& s);
IStreamProxy& operator>>(IStreamProxy& in, CStatistics& s);

/// The single owner of the save data.
class CGStorageData {
public:
    static CGStorageData& Instance();

    /// The full path of the save file.
    void SetFileName(const char* fileName) { FileName_ = fileName ? fileName : ""; }
    /// True when the whole file was read; otherwise the scores are zeroed.
    bool Load();
    /// Writes the file whole (replacing it atomically); false without a file
    /// name or when the write failed (then the old file stays whole and the
    /// failure is logged).
    bool Save();
    /// Zeroes the scores; the statistics stay.
    void Reset() { GameData_.Reset(); }
    const CGameData& GameData() const { return GameData_; }
    const CStatistics& Statistics() const { return Statistics_; }
    /// Puts a record in place as a load would; nothing is saved.
    void Set(const CGameData& data) { GameData_ = data; }
    void Set(const CStatistics& statistics) { Statistics_ = statistics; }

    // The game's changes, each saved at once unless it says otherwise.
    int32_t Best(int slot) const { return GameData_.Best(slot); }
    /// Keeps `score` when it beats the best in `slot`; true then. A best that cannot be
    /// saved is told to the player, once a run; the next save tries again.
    bool RecordScore(int slot, int32_t score);
    /// The tap game's first-play hint was completed.
    void MarkTipsSeen();
    /// The review prompt was shown once more.
    void CountReviewPrompt();
    /// The player went to the store to review: the prompt never comes back.
    void AcceptReview();
    /// Adds to the total play time, which stops at the largest it can hold; not saved.
    void AddPlayTime(int64_t seconds);

private:
    CGameData GameData_;
    CStatistics Statistics_;
    std::string FileName_;
    std::string SaveFailure_; // why the last save failed, for the player
    bool PlayerToldOfFailure_ = false;
};
