// The floor of bench_window.py: a bare SDL window presenting one picture (the
// game's own screenshot of a scene), letterboxed as the game's is, 60 times a
// second, until it is closed or sent SIGTERM.
//
//     window_peer PICTURE WIDTH HEIGHT
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

volatile std::sig_atomic_t ending = 0;

// The largest centred rectangle of the picture's shape inside the output.
SDL_Rect letterbox(SDL_Renderer* renderer, int pictureW, int pictureH)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const double scale = std::min(double(w) / pictureW, double(h) / pictureH);
    const int boxW = int(pictureW * scale), boxH = int(pictureH * scale);
    return {(w - boxW) / 2, (h - boxH) / 2, boxW, boxH};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_peer PICTURE WIDTH HEIGHT\n");
        return 2;
    }
    std::signal(SIGTERM, [](int) { ending = 1; });
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_peer: %s\n", SDL_GetError());
        return 1;
    }
    // As the game opens its window and renderer.
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::atoi(argv[2]),
                                          std::atoi(argv[3]), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    SDL_Surface* picture = renderer ? IMG_Load(argv[1]) : nullptr;
    SDL_Texture* texture = picture ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "window_peer: %s\n", SDL_GetError());
        return 1;
    }
    const int pictureW = picture->w, pictureH = picture->h;
    SDL_FreeSurface(picture);
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    auto due = Clock::now();
    while (!ending) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT)
                ending = 1;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect box = letterbox(renderer, pictureW, pictureH);
        SDL_RenderCopy(renderer, texture, nullptr, &box);
        SDL_RenderPresent(renderer);
        due += interval;
        std::this_thread::sleep_until(due);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
