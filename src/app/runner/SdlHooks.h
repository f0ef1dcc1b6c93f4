#pragma once
// Header only: the runner library is built without SDL, and only programs that link the SDL
// backend include this.
#include <SDL.h>

#include <string>

#include "app/runner/Options.h"
#include "app/runner/ScriptRunner.h"
#include "app/runner/ScriptedHost.h"
#include "platform/sdl/SdlApp.h"

namespace mz {

// A script played in the real window: each frame is drawn and presented, but lasts the time
// the script gives it, not the time the machine took.
class SdlHooks final : public ScriptHooks {
  public:
    SdlHooks(SdlApp& app, ScriptedHost& host) : app_(app), host_(host) {}

    void step(float dt) override {
        // The script is the only pointer and keyboard: a mouse, finger or key on the window
        // would make the replay depend on who is watching it.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FINGERDOWN, SDL_MULTIGESTURE);
        SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
        SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
        if (!app_.pumpEvents()) {
            // The window was closed: the script ends here, as when the game quits.
            app_.engine().quit();
            return;
        }
        app_.stepAndPresent(dt);
    }
    void setOnline(bool online) override { host_.online = online; }
    void screenshot(const std::string& path) override {
        if (!app_.screenshot(path)) throw ScriptError("screenshot: cannot write " + shown(path));
    }
    void resize(int width, int height) override {
        app_.resize(width, height);
        app_.pumpEvents();
        const Engine& e = app_.engine();
        // A window manager or a small display may refuse the size; pictures taken at another
        // size would be mislabelled, so that is the script's fault to hear about.
        if (e.screenWidth() != width || e.screenHeight() != height)
            throw ScriptError("size: the window is " + std::to_string(e.screenWidth()) + " x " +
                              std::to_string(e.screenHeight()) + " pixels, not " +
                              std::to_string(width) + " x " + std::to_string(height));
    }

  private:
    SdlApp& app_;
    ScriptedHost& host_;
};

}  // namespace mz
