// The floor of a page's start-up: a bare SDL page built as the game's page is
// (same libraries, same flags), drawing one picture; bench_web.mjs times it
// beside the game.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <emscripten.h>

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "page_peer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 1280,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_Texture* picture = renderer ? IMG_LoadTexture(renderer, "/picture.png") : nullptr;
    if (!picture) {
        std::fprintf(stderr, "page_peer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    emscripten_run_script("window.peerDrawn()");
    return 0;
}
