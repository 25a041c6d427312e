// The save file: header, game data and statistics as one 2072-byte file.
#include "gstoragedata.h"

#include "memorystream.h"

#include "eng/check.h"
#include "eng/messagebox.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Anything but a file in the save's place is worth a line: the next save replaces it.
void LogIfNotAFile(const std::string& path)
{
    std::error_code ec;
    const auto type = std::filesystem::symlink_status(path, ec).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular)
        std::fprintf(stderr, "pondaria: %s: not a regular file, read as damaged\n", path.c_str());
}

// A failed write in the player's words.
std::string DescribeSaveError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "the storage is full";
    case EROFS: return "the storage is read-only";
    case EACCES:
    case EPERM: return "the storage may not be written";
    default: return std::strerror(error);
    }
}

template <typename T>
OStreamProxy& WriteRecord(OStreamProxy& out, const T& record)
{
    out.Write(&record, static_cast<int>(sizeof record));
    return out;
}

template <typename T>
bool ReadRecord(IStreamProxy& in, T& record)
{
    const int len = static_cast<int>(sizeof record);
    if (in.Read(&record, len) == len)
        return true;
    in.SetState(false);
    return false;
}

} // namespace

OStreamProxy& operator<<(OStreamProxy& out, const CVersion& v)
{
    return WriteRecord(out, v);
}
OStreamProxy& operator<<(OStreamProxy& out, const CGameData& d)
{
    return WriteRecord(out, d);
}
OStreamProxy& operator<<(OStreamProxy& out, const CStatistics& s)
{
    return WriteRecord(out, s);
}

IStreamProxy& operator>>(IStreamProxy& in, CVersion& v)
{
    if (ReadRecord(in, v) && !v.Check())
        in.SetState(false);
    return in;
}

IStreamProxy& operator>>(IStreamProxy& in, CGameData& d)
{
    ReadRecord(in, d);
    return in;
}

IStreamProxy& operator>>(IStreamProxy& in, CStatistics& s)
{
    ReadRecord(in, s);
    return in;
}

int CGameData::Checked(int slot)
{
    ENG_CHECK(slot >= 0 && slot < kSlots, "no such best-score slot in the save file");
    return slot;
}

CGStorageData& CGStorageData::Instance()
{
    static CGStorageData data;
    return data;
}

bool CGStorageData::Load()
{
    if (FileName_.empty()) {
        Reset();
        return false;
    }
    // A longer file is damaged: read no more than the format holds.
    IFStream file(FileName_.c_str(), sizeof(CVersion) + sizeof(CGameData) + sizeof(CStatistics));
    IStreamProxy in(file);
    CVersion version;
    in >> version >> GameData_ >> Statistics_;
    if (file.GetState())
        return true;
    LogIfNotAFile(FileName_);
    Reset();
    return false;
}

bool CGStorageData::RecordScore(int slot, int32_t score)
{
    if (Best(slot) >= score)
        return false;
    GameData_.SetBest(slot, score);
    if (!Save() && !PlayerToldOfFailure_ && !SaveFailure_.empty()) {
        PlayerToldOfFailure_ = true;
        eng::showMessageBox("Pondaria", "Your best could not be saved: " + SaveFailure_);
    }
    return true;
}

void CGStorageData::MarkTipsSeen()
{
    Statistics_.TipsSeen_ = 1;
    Save();
}

void CGStorageData::CountReviewPrompt()
{
    ++Statistics_.ReviewCount_;
    Save();
}

void CGStorageData::AcceptReview()
{
    Statistics_.ReviewCount_ = CStatistics::kReviewAccepted;
    Save();
}

void CGStorageData::AddPlayTime(int64_t seconds)
{
    // A clock set far ahead must not wrap the saved total round to a negative time.
    const int64_t sum = static_cast<int64_t>(Statistics_.PlayTime_) + std::max<int64_t>(seconds, 0);
    Statistics_.PlayTime_ = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

bool CGStorageData::Save()
{
    if (FileName_.empty())
        return false;
    OFStream file(FileName_.c_str());
    OStreamProxy out(file);
    out << CVersion() << GameData_ << Statistics_;
    // A write that did not reach the disk is a failure, not a success.
    if (file.GetState() && file.Commit())
        return true;
    SaveFailure_ = DescribeSaveError(file.GetError());
    std::fprintf(stderr, "pondaria: cannot save %s: %s\n", FileName_.c_str(), std::strerror(file.GetError()));
    return false;
}
