// Textures by file name, loaded at once or decoded on worker threads.
#pragma once

#include "eng/scheduler.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace eng {

class Image;
class Texture;

/// Textures are cached under the full path of their file name, and remember
/// it as their source file (see Texture). Everything but the worker threads
/// runs on the main thread.
///
/// Asynchronous loads read and decode on worker threads (one fewer than the
/// machine has cores, at the lowest priority, started on first use; on a
/// platform without threads, the main thread in the next update). The texture is made, and the
/// handler called, on the main thread during the scheduler's update: exactly
/// once per request, in any order, with null when the file could not be read
/// or decoded. A request for a texture already cached is answered the same
/// way, in the next update. The cache registers itself with the running
/// scheduler while requests are outstanding.
///
/// With decoding deferred (a host whose frames do not rasterise), textures of
/// files read only their header, on the main thread, and decode their pixels
/// when first drawn or asked for (see Texture); asynchronous loads then need
/// no worker. Text labels likewise draw their glyphs only when first drawn.
class TextureCache : public Updatable {
public:
    using Handler = std::function<void(Texture*)>;

    static TextureCache& instance();

    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    /// Stops the workers; handlers still pending are dropped.
    ~TextureCache() override;

    /// The cached texture of `file`, loaded now when missing; null (and one
    /// log line) when it cannot be read or decoded.
    Texture* addImage(const std::string& file);
    /// Caches `texture` under `key` (a name no file needs to have).
    void addTexture(Texture* texture, const std::string& key);
    /// Loads `file` off the frame and hands its texture (null on failure) to
    /// `handler` in a later update; a file still arriving (FileUtils) is
    /// loaded once it is there.
    void addImageAsync(const std::string& file, Handler handler);
    /// Null when nothing is cached under `file`.
    Texture* getTextureForKey(const std::string& file) const;

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();
    /// Drops every texture nothing but the cache holds (a later addImage
    /// reads its file again). The scene runner calls it when a scene has ended.
    void removeUnusedTextures();
    /// Drops the renderer's copy of every cached texture; each is rebuilt when
    /// next drawn, from its file read again then (textures of files keep no
    /// pixels once drawn) or from the pixels it keeps.
    void reloadAllTextures();

    /// Blocks until every asynchronous read and decode requested so far has
    /// finished, so the next update delivers them all (for hosts that need
    /// frames to replay exactly); loads of files still arriving go on waiting.
    void waitForAsyncLoads();

    /// Off by default; affects textures loaded from then on.
    void setDecodingDeferred(bool on) { deferred_ = on; }

    void update(float dt) override;

private:
    struct Request {
        std::string path;
        Handler handler;
        Image* image = nullptr; // retained once decoded; null on failure
    };

    static Texture* decoded(const std::string& path);
    static Image* decodedImage(const std::string& path); // null on failure
    void enqueue(Request request);
    void admitArrived();
    void decodeQueued();
    void startWorkers();
    void work();
    void deliver(Request& request);

    std::unordered_map<std::string, Texture*> textures_; // retained

    std::mutex mutex_;
    std::condition_variable wake_;  // workers: a request arrived or stopping
    std::condition_variable idle_;  // waiters: a request was decoded
    std::deque<Request> queued_;    // waiting for a worker
    std::vector<Request> decoded_;  // waiting for the main thread
    std::vector<Request> arriving_; // waiting for their files (main thread)
    int busy_ = 0;                  // requests in workers' hands
    bool stopping_ = false;
    bool deliverAll_ = false; // the next update waits for the lock
    std::vector<std::thread> workers_;
    int outstanding_ = 0;   // requested, not yet delivered (main thread)
    bool deferred_ = false; // main thread
};

} // namespace eng
