// The API's handler on a stand-in replay and a SQLite file: what is verified
// once and answered from the store after, and whose fault a refusal is.
#include <gtest/gtest.h>

#include "api.h"
#include "tempdir.h"

#include <nlohmann/json.hpp>

namespace {

// A replay that scores what it is told, and counts its calls.
class StandInVerifier : public Verifier {
public:
    Verdict verify(const std::string&) override
    {
        ++calls;
        return verdict;
    }
    Verdict verdict;
    int calls = 0;
};

class ApiTest : public ::testing::Test {
protected:
    ApiResponse send(const std::string& run, int64_t score, const std::string& recording = "pondaria-recording 1\n")
    {
        nlohmann::json body = {{"run", run},
                               {"board", "b.one"},
                               {"score", score},
                               {"player", "player-0001"},
                               {"key", "key-0123456789abcdef"},
                               {"name", "Frog 0001"},
                               {"recording", recording}};
        return api.handle({"POST", "/v1/runs", body.dump(), {}, "127.0.0.1"});
    }
    static nlohmann::json json(const ApiResponse& r) { return nlohmann::json::parse(r.body); }

    TempDir dir;
    RunStore store{[this] { return openSqlite(dir.file("runs.db")); }, 2};
    StandInVerifier verifier;
    Api api{store, verifier, {}, [] { return 1e9; }, [](const std::string&) {}};
};

TEST_F(ApiTest, ARunSentAgainIsAnsweredFromTheStoreWithoutAnotherReplay)
{
    verifier.verdict.scores = {{"b.one", 7}};
    for (int attempt = 0; attempt < 3; ++attempt) {
        ApiResponse r = send("run-00000001", 7);
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(json(r)["rank"], 1);
    }
    EXPECT_EQ(verifier.calls, 1);
    ApiResponse other = send("run-00000001", 7, "pondaria-recording 1\nscreen 1x1\n");
    EXPECT_EQ(other.status, 409);
    EXPECT_EQ(verifier.calls, 1);
}

TEST_F(ApiTest, ARefusalSaysWhoseFaultItIs)
{
    const std::vector<std::tuple<Verdict, int, std::string>> cases = {
        {{{}, "made with another version"}, 422, "made with another version"},
        {{{}, "the server cannot verify runs now", true}, 503, "the server cannot verify runs now"},
        {{{{"b.two", 7}}, ""}, 422, "the replay submitted no score for b.one"},
        {{{{"b.one", 6}}, ""}, 422, "the claimed score 7 is not the replay's 6"},
    };
    int run = 0;
    for (const auto& [verdict, status, reason] : cases) {
        verifier.verdict = verdict;
        ApiResponse r = send("run-0000000" + std::to_string(++run), 7);
        EXPECT_EQ(r.status, status) << reason;
        EXPECT_EQ(json(r)["reason"], reason);
    }
    EXPECT_EQ(json(api.handle({"GET", "/v1/boards/b.one", "", {}, ""}))["top"].size(), 0u);
}

} // namespace
