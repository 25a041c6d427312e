// The submission's schema: a table of its fields and the check of each.
#include "submission.h"

#include "playername.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

namespace {

constexpr int64_t kMaxScore = int64_t(1) << 53; // the largest a JSON reader anywhere keeps exact

bool wordOf(const std::string& text, size_t min, size_t max, const char* extra)
{
    return text.size() >= min && text.size() <= max && std::all_of(text.begin(), text.end(), [&](unsigned char c) {
               return std::isalnum(c) || (c != 0 && std::strchr(extra, c));
           });
}

// A recording is lines of printable ASCII (its writer escapes every other byte).
bool isRecordingText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); });
}

struct TextField {
    const char* name;
    std::string Submission::*member;
    std::function<bool(const std::string&)> valid;
    const char* rule;
};

const TextField kTextFields[] = {
    {"run", &Submission::run, isValidId, "8 to 64 letters, digits, '-' or '_'"},
    {"board", &Submission::board, isValidBoard, "1 to 64 letters, digits, '.', '-' or '_'"},
    {"player", &Submission::player, isValidId, "8 to 64 letters, digits, '-' or '_'"},
    {"key", &Submission::key, [](const std::string& k) { return wordOf(k, 16, 128, "-_"); },
     "16 to 128 letters, digits, '-' or '_'"},
    {"name", &Submission::name, isValidPlayerName, "1 to 32 printable characters, no space at either end"},
    {"recording", &Submission::recording, isRecordingText, "lines of printable text"},
};

} // namespace

bool isValidId(const std::string& id)
{
    return wordOf(id, 8, 64, "-_");
}

bool isValidBoard(const std::string& board)
{
    return wordOf(board, 1, 64, ".-_");
}

bool parseSubmission(const std::string& body, size_t maxRecording, Submission& out, Refusal& refusal)
{
    auto refuse = [&](int status, std::string reason) {
        refusal = {status, std::move(reason)};
        return false;
    };
    nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object())
        return refuse(400, "the body is not a JSON object");
    for (const auto& item : json.items()) {
        const std::string& key = item.key();
        if (key != "score" && std::none_of(std::begin(kTextFields), std::end(kTextFields),
                                           [&](const TextField& f) { return key == f.name; }))
            return refuse(400, "unknown field \"" + key.substr(0, 64) + "\"");
    }
    for (const TextField& field : kTextFields) {
        auto it = json.find(field.name);
        if (it == json.end() || !it->is_string())
            return refuse(400, std::string("\"") + field.name + "\" must be a string");
        std::string& text = out.*field.member;
        text = it->get<std::string>();
        if (field.member == &Submission::recording && text.size() > maxRecording)
            return refuse(413, "the recording is larger than " + std::to_string(maxRecording) + " bytes");
        if (!field.valid(text))
            return refuse(400, std::string("\"") + field.name + "\" must be " + field.rule);
    }
    auto score = json.find("score");
    if (score == json.end() || !score->is_number_integer() || score->get<int64_t>() < 0 ||
        score->get<int64_t>() > kMaxScore)
        return refuse(400, "\"score\" must be a whole number from 0 to 2^53");
    out.score = score->get<int64_t>();
    return true;
}
