// The outbox's files: "player.txt" (id and key) and "outbox/NUMBER-RUN.json",
// each the JSON body of one POST /v1/runs.
#include "runoutbox.h"

#include "hex.h"
#include "json.h"
#include "outsidetext.h"
#include "playername.h"

#include "eng/fileutils.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

std::string randomHex(size_t bytes)
{
    std::random_device device;
    std::string raw;
    for (size_t i = 0; i < bytes; ++i)
        raw.push_back(char(device() & 0xff));
    return hexEncode(raw);
}

bool write(const std::string& path, const std::string& text)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    return eng::FileUtils::writeFileAtomically(path, text.data(), text.size());
}

} // namespace

std::string worldBoardsDir(const Settings& s)
{
    return s.privateDir() + "leaderboard/";
}

void recordForWorldBoards(Settings& s)
{
    if (s.leaderboardUrl.empty() || !s.recordFile.empty())
        return;
    std::error_code ec;
    fs::create_directories(worldBoardsDir(s), ec);
    s.recordFile = worldBoardsDir(s) + "session.rec";
}

RunOutbox::RunOutbox(std::string folder, const std::string& playerName) : folder_(std::move(folder))
{
    loadOrMakePlayer();
    playerName_ = playerName.empty() ? defaultPlayerName(playerId_) : playerName;
}

// "player-<hex> <hex>": the id the boards show, and the key that owns it.
void RunOutbox::loadOrMakePlayer()
{
    std::string path = folder_ + "player.txt";
    // The file is the private folder's, anyone's input: what is longer than an id and a key is no player.
    constexpr size_t kMaxPlayerFileBytes = 256;
    std::vector<std::string> words = splitWords(readWholeFile(path, kMaxPlayerFileBytes));
    if (words.size() >= 2 && words[0].rfind("player-", 0) == 0 && words[0].size() == 23 && words[1].size() == 32) {
        playerId_ = words[0], key_ = words[1];
        return;
    }
    playerId_ = "player-" + randomHex(8);
    key_ = randomHex(16);
    write(path, playerId_ + " " + key_ + "\n");
}

bool RunOutbox::add(const std::string& board, long long score, const std::string& recording)
{
    if (recording.empty())
        return false;
    std::string run = "run-" + randomHex(12);
    // The time first, so the names sort oldest first.
    auto now = std::chrono::system_clock::now().time_since_epoch();
    std::string name = std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "-" + run;
    std::string body = "{\"run\":" + jsonString(run) + ",\"board\":" + jsonString(board) +
                       ",\"score\":" + std::to_string(score) + ",\"player\":" + jsonString(playerId_) +
                       ",\"key\":" + jsonString(key_) + ",\"name\":" + jsonString(playerName_) +
                       ",\"recording\":" + jsonString(recording) + "}";
    return write(folder_ + "outbox/" + name + ".json", body);
}

std::vector<std::string> RunOutbox::waiting() const
{
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder_ + "outbox", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec))
            files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}
