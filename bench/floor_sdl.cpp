// The floor under the window program's figures: SDL alone opens the window the game opens and
// clears it to the table's green, N frames (one by default) or, with --run, at 60 frames a
// second until the window is closed. No game, no pictures, no text, no sound (unless --mixer
// opens the mixer as the game does). --renderer gl or software chooses SDL's renderer as the game
// would with that renderer (the software one straight into the window's image); by default, SDL's
// first choice.
//   mz_floor_sdl [--size W H] [--frames N | --run] [--mixer] [--renderer gl|software]
// mz_floor_bare is the same program linked with SDL alone (no --mixer): what any SDL game must
// load, without the mixer's own libraries.
#include <SDL.h>
#ifndef MZ_FLOOR_BARE
#include <SDL_mixer.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main(int argc, char** argv) {
    int w = 540, h = 960, frames = 1;
    bool mixer = false, run = false;
    const char* renderer = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 2 < argc) {
            w = std::atoi(argv[++i]);
            h = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--mixer") == 0) {
            mixer = true;
        } else if (std::strcmp(argv[i], "--run") == 0) {
            run = true;
        } else if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "gl") == 0 ||
                    std::strcmp(argv[i + 1], "software") == 0)) {
            renderer = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: mz_floor_sdl [--size W H] [--frames N | --run] [--mixer] "
                         "[--renderer gl|software]\n");
            return 2;
        }
    }
    if (w <= 0 || h <= 0 || frames <= 0) return 2;
    // As the game starts SDL (src/platform/sdl/SdlApp.cpp).
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "SDL cannot start: %s\n", SDL_GetError());
        return 1;
    }
    if (mixer) {
#ifdef MZ_FLOOR_BARE
        std::fprintf(stderr, "this floor has no mixer\n");
        return 2;
#else
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0)
            std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
#endif
    }
    SDL_Window* window =
        SDL_CreateWindow("Mazzetti", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* r = nullptr;
    if (renderer && std::strcmp(renderer, "software") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else if (renderer) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    } else {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    bool quit = false;
    const Uint64 period = SDL_GetPerformanceFrequency() / 60;
    Uint64 deadline = SDL_GetPerformanceCounter();
    for (int f = 0; run ? !quit : f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(r, 12, 58, 34, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        if (f == 0 && std::getenv("MZ_FIRST_FRAME_CLOCK")) {
            // As the game prints it: nanoseconds of the wall clock since 1970.
            timespec t{};
            clock_gettime(CLOCK_REALTIME, &t);
            std::fprintf(stderr, "first frame at %lld\n",
                         static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
        }
        if (!run) continue;
        // Paced as the game paces its loop.
        deadline += period;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < deadline)
            SDL_Delay(static_cast<Uint32>((deadline - now) * 1000 / SDL_GetPerformanceFrequency()));
        else
            deadline = now;
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
#ifndef MZ_FLOOR_BARE
    if (mixer) Mix_CloseAudio();
#endif
    SDL_Quit();
    return 0;
}
