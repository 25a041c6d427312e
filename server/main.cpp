// pondaria-server: the world's leaderboards over HTTP. Every run it is sent
// is replayed by the game's own code before it is ranked.
#include "api.h"
#include "numbers.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string host = "127.0.0.1";
    int64_t port = 8090;
    std::string data = "pondaria-server";
    std::string database; // empty: SQLite in the data folder
    std::string resources = PONDARIA_RESOURCES_DIR;
    std::string verifier; // empty: pondaria-verify beside this program
    std::string page;     // the browser version's folder, served beside the API (empty: none)
    int64_t workers = std::max(1u, std::thread::hardware_concurrency() / 2);
    int64_t threads = 16;
    WorkerLimits limits;
    ApiLimits api;
};

const char kUsage[] = "usage: pondaria-server [FLAGS]\n"
                      "  --host ADDR         address to listen on (127.0.0.1)\n"
                      "  --port N            port to listen on, 0 for any free one (8090)\n"
                      "  --data DIR          the SQLite database and the replays' scratch folders (./pondaria-server)\n"
                      "  --database URL      a postgresql:// address instead of SQLite\n"
                      "  --resources DIR     the content runs are replayed with (the build's Resources/)\n"
                      "  --verifier PROGRAM  the replay workers (pondaria-verify beside this one)\n"
                      "  --page DIR          also serve the browser version's files of DIR, on the API's own origin\n"
                      "  --workers N         replay workers, one run at a time each (half the cores)\n"
                      "  --threads N         requests at the same time (16)\n"
                      "  --cpu-seconds N     CPU time of one replay (10)\n"
                      "  --memory-mb N       address space of one replay (512)\n"
                      "  --max-frames N      frames of one replay (216000, an hour)\n"
                      "  --max-recording N   bytes of one recording (4194304)\n"
                      "  --burst N           runs one player or address may send at once (10)\n"
                      "  --player-rate N     runs a minute from one player, after the burst (10)\n"
                      "  --address-rate N    runs a minute from one address, after the burst (30)\n";

// Flags into `o`; false with `error`.
bool parseOptions(int argc, char** argv, Options& o, std::string& error)
{
    int64_t cpu = o.limits.cpuSeconds, memoryMb = o.limits.memoryBytes >> 20, recording = int64_t(o.api.maxRecording);
    const std::vector<std::pair<const char*, std::string*>> texts = {
        {"--host", &o.host},           {"--data", &o.data},         {"--database", &o.database},
        {"--resources", &o.resources}, {"--verifier", &o.verifier}, {"--page", &o.page},
    };
    const std::vector<std::tuple<const char*, int64_t*, int64_t, int64_t>> numbers = {
        {"--port", &o.port, 0, 65535},
        {"--workers", &o.workers, 1, 256},
        {"--threads", &o.threads, 1, 1024},
        {"--cpu-seconds", &cpu, 1, 3600},
        {"--memory-mb", &memoryMb, 64, 1 << 20},
        {"--max-frames", &o.limits.maxFrames, 1, int64_t(24) * 60 * 60 * 60},
        {"--max-recording", &recording, 1024, int64_t(64) << 20},
        {"--burst", &o.api.submitBurst, 1, 1000000},
        {"--player-rate", &o.api.playerRunsPerMinute, 1, 1000000},
        {"--address-rate", &o.api.addressRunsPerMinute, 1, 1000000},
    };
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (i + 1 >= argc) {
            error = "unknown flag or missing value: " + flag;
            return false;
        }
        std::string value = argv[++i];
        auto text = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return flag == t.first; });
        auto number =
            std::find_if(numbers.begin(), numbers.end(), [&](const auto& n) { return flag == std::get<0>(n); });
        if (text != texts.end()) {
            *text->second = value;
        } else if (number == numbers.end()) {
            error = "unknown flag: " + flag;
            return false;
        } else if (!parseInt(value, std::get<2>(*number), std::get<3>(*number), *std::get<1>(*number))) {
            error = flag + " takes a whole number from " + std::to_string(std::get<2>(*number)) + " to " +
                    std::to_string(std::get<3>(*number));
            return false;
        }
    }
    o.limits.cpuSeconds = int(cpu);
    o.limits.memoryBytes = memoryMb << 20;
    // Time waiting on nothing is bounded too, at a few times the CPU allowed.
    o.limits.wallSeconds = int(cpu) * 3;
    o.api.maxRecording = size_t(recording);
    if (o.verifier.empty())
        o.verifier = (fs::read_symlink("/proc/self/exe").parent_path() / "pondaria-verify").string();
    return true;
}

// How each connection of the store is opened.
RunStore::Opener databaseOpener(const Options& o)
{
    if (o.database.rfind("postgresql://", 0) == 0 || o.database.rfind("postgres://", 0) == 0)
        return [url = o.database] { return openPostgres(url); };
    if (!o.database.empty())
        throw DatabaseError("--database takes a postgresql:// address");
    return [path = (fs::path(o.data) / "pondaria.db").string()] { return openSqlite(path); };
}

double secondsSince1970()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void log(const std::string& line)
{
    std::fprintf(stderr, "pondaria-server: %s\n", line.c_str());
}

// What replays of a server that was killed left (each server has a data folder of its own).
void removeLeftScratch(const fs::path& scratch)
{
    std::error_code ec;
    for (fs::directory_iterator it(scratch, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("verify-", 0) == 0)
            fs::remove_all(it->path(), ec);
}

// JSON escapes a recording's quotes and backslashes: at most twice its size, and the other fields.
size_t requestCap(const Options& o)
{
    return 2 * o.api.maxRecording + 64 * 1024;
}

// The HTTP request as the API's, and its answer back.
void serve(Api& api, const httplib::Request& in, httplib::Response& out)
{
    ApiRequest request{in.method, in.path, in.body, {}, in.remote_addr};
    for (const auto& [name, value] : in.params)
        request.query.emplace(name, value);
    ApiResponse response = api.handle(request);
    out.status = response.status;
    out.set_content(response.body, response.contentType.c_str());
}

int run(const Options& o)
{
    std::error_code ec;
    fs::path scratch = fs::path(o.data) / "scratch";
    fs::create_directories(scratch, ec);
    if (ec) {
        log(scratch.string() + ": " + ec.message());
        return 1;
    }
    removeLeftScratch(scratch);
    // Stop signals are taken by one thread, which stops the server; every other thread blocks them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    RunStore store(databaseOpener(o), int(o.threads));
    WorkerVerifier verifier(o.verifier, o.resources, scratch.string(), o.limits, int(o.workers));
    if (verifier.content().empty()) {
        log(o.resources + ": no content to replay runs with");
        return 1;
    }
    if (verifier.confinement() == 0)
        log("this kernel has no Landlock: replays are bounded, but not kept from writing outside their folder");
    Api api(store, verifier, o.api, secondsSince1970, log);
    httplib::Server http;
    int64_t threads = o.threads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    http.set_payload_max_length(requestCap(o));
    // Headers and body go out as they are written, not after the client's delayed acknowledgement.
    http.set_tcp_nodelay(true);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    if (!o.page.empty() && !http.set_mount_point("/", o.page)) {
        log(o.page + ": no such folder for the page");
        return 1;
    }
    auto handler = [&api](const httplib::Request& in, httplib::Response& out) { serve(api, in, out); };
    for (auto route : {&httplib::Server::Get, &httplib::Server::Post, &httplib::Server::Put, &httplib::Server::Delete,
                       &httplib::Server::Patch})
        (http.*route)(".*", handler);
    // What the HTTP layer refuses itself (an oversized or unreadable request) gets a reason too.
    std::string tooLarge = "the request is larger than " + std::to_string(requestCap(o)) + " bytes";
    http.set_error_handler([tooLarge](const httplib::Request&, httplib::Response& out) {
        if (out.body.empty())
            out.set_content(
                nlohmann::json{{"reason", out.status == 413 ? tooLarge : "the request cannot be read"}}.dump(),
                "application/json");
    });
    int port =
        o.port == 0 ? http.bind_to_any_port(o.host) : (http.bind_to_port(o.host, int(o.port)) ? int(o.port) : -1);
    if (port < 0) {
        log("cannot listen on " + o.host + ":" + std::to_string(o.port));
        return 1;
    }
    std::thread stopper([&http, stops] {
        int signal = 0;
        sigwait(&stops, &signal);
        http.stop();
    });
    log("content " + verifier.content() + ", schema " + std::to_string(store.schemaVersion()) +
        ", listening on http://" + o.host + ":" + std::to_string(port) + "/");
    bool served = http.listen_after_bind();
    if (stopper.joinable()) {
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return served ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        log(error);
        return 2;
    }
    try {
        return run(options);
    } catch (const DatabaseError& e) {
        log(e.what());
        return 1;
    }
}
