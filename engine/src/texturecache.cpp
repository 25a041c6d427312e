// The texture cache and its pool of decoding workers.
#include "eng/texturecache.h"

#include "workerthreads.h"

#include "eng/fileutils.h"
#include "eng/image.h"
#include "eng/scenerunner.h"
#include "eng/texture.h"

#include <algorithm>
#include <cassert>
#if ENG_WORKER_THREADS
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace eng {

namespace {

// Updates early in the frame, so handlers see their textures before the game's updates.
constexpr int kUpdatePriority = -100;
#if ENG_WORKER_THREADS
constexpr int kWorkerNice = 19;
#endif

} // namespace

TextureCache& TextureCache::instance()
{
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    for (Request& r : decoded_)
        if (r.image)
            r.image->release();
    removeAllTextures();
}

Texture* TextureCache::addImage(const std::string& file)
{
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (Texture* cached = getTextureForKey(path))
        return cached;
    Texture* texture = deferred_ ? Texture::createWithFileHeader(path) : decoded(path);
    if (!texture)
        return nullptr; // the image or texture has said why
    texture->setSourceFile(path);
    addTexture(texture, path);
    return texture;
}

Texture* TextureCache::decoded(const std::string& path)
{
    auto* image = new Image;
    Texture* texture = image->initWithImageFile(path) ? Texture::createWithImage(image) : nullptr;
    image->release();
    return texture;
}

void TextureCache::addTexture(Texture* texture, const std::string& key)
{
    assert(texture && "TextureCache: null texture");
    texture->retain();
    Texture*& slot = textures_[key];
    if (slot)
        slot->release();
    slot = texture;
}

void TextureCache::addImageAsync(const std::string& file, Handler handler)
{
    assert(handler && "TextureCache: an asynchronous load needs a handler");
    Request request{FileUtils::instance().fullPathForFilename(file), std::move(handler)};
    if (FileUtils::instance().isArriving(request.path))
        arriving_.push_back(std::move(request));
    else
        enqueue(std::move(request));
    ++outstanding_;
    Scheduler& scheduler = SceneRunner::instance().getScheduler();
    if (!scheduler.isUpdateScheduled(this))
        scheduler.scheduleUpdate(this, kUpdatePriority, false);
}

void TextureCache::enqueue(Request request)
{
    // A header is quick to read, so a deferred load is answered as if cached.
    if (deferred_)
        addImage(request.path);
    const bool cached = deferred_ || getTextureForKey(request.path) != nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cached)
            decoded_.push_back(std::move(request));
        else
            queued_.push_back(std::move(request));
    }
    if (!cached && ENG_WORKER_THREADS) {
        startWorkers();
        wake_.notify_one();
    }
}

// Loads whose files have arrived since take their turn.
void TextureCache::admitArrived()
{
    for (auto it = arriving_.begin(); it != arriving_.end();) {
        if (FileUtils::instance().isArriving(it->path)) {
            ++it;
            continue;
        }
        Request request = std::move(*it);
        it = arriving_.erase(it);
        enqueue(std::move(request));
    }
}

Texture* TextureCache::getTextureForKey(const std::string& file) const
{
    const auto it = textures_.find(FileUtils::instance().fullPathForFilename(file));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture* texture)
{
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            texture->release();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& file)
{
    const auto it = textures_.find(FileUtils::instance().fullPathForFilename(file));
    if (it == textures_.end())
        return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures()
{
    for (auto& [path, texture] : textures_)
        texture->release();
    textures_.clear();
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::reloadAllTextures()
{
    for (auto& [path, texture] : textures_)
        texture->reload();
}

void TextureCache::waitForAsyncLoads()
{
    if (!ENG_WORKER_THREADS)
        decodeQueued();
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queued_.empty() && busy_ == 0; });
    deliverAll_ = true;
}

void TextureCache::update(float)
{
    admitArrived();
    // A worker holding the lock may have been preempted for a while (it runs
    // at a lower priority); rather than wait for it, the frame goes on and the
    // next one delivers. After waitForAsyncLoads everything is delivered.
    if (!ENG_WORKER_THREADS)
        decodeQueued();
    std::vector<Request> ready;
    {
        std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
        if (deliverAll_)
            lock.lock();
        else if (!lock.try_lock())
            return;
        deliverAll_ = false;
        ready.swap(decoded_);
    }
    for (Request& request : ready)
        deliver(request);
    outstanding_ -= static_cast<int>(ready.size());
    if (outstanding_ == 0)
        SceneRunner::instance().getScheduler().unscheduleUpdate(this);
}

void TextureCache::deliver(Request& request)
{
    Texture* texture = getTextureForKey(request.path);
    if (!texture && request.image) {
        texture = Texture::createWithImage(request.image);
        if (texture) {
            texture->setSourceFile(request.path);
            addTexture(texture, request.path);
        }
    }
    if (request.image)
        request.image->release();
    request.handler(texture);
}

// Without worker threads the main thread decodes what was asked for before
// this update, so a load still completes on a later call than its request.
void TextureCache::decodeQueued()
{
    std::deque<Request> queued;
    queued.swap(queued_);
    for (Request& request : queued) {
        request.image = decodedImage(request.path);
        decoded_.push_back(std::move(request));
    }
}

Image* TextureCache::decodedImage(const std::string& path)
{
    auto* image = new Image;
    if (image->initWithImageFile(path))
        return image;
    image->release();
    return nullptr;
}

void TextureCache::startWorkers()
{
    if (!workers_.empty())
        return;
    // The main thread keeps a core of its own for its frames.
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned count = cores > 1 ? cores - 1 : 1;
    for (unsigned i = 0; i < count; ++i)
        workers_.emplace_back([this] { work(); });
}

void TextureCache::work()
{
#if ENG_WORKER_THREADS
    // Decoding yields to the main thread, which has a frame to finish in time.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kWorkerNice);
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (stopping_) {
            Image::endDecodingThread();
            return;
        }
        Request request = std::move(queued_.front());
        queued_.pop_front();
        ++busy_;
        lock.unlock();
        request.image = decodedImage(request.path);
        lock.lock();
        decoded_.push_back(std::move(request));
        --busy_;
        idle_.notify_all();
    }
}

} // namespace eng
