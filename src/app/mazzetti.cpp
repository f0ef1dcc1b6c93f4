// The game in a window.
//   mazzetti [--store PATH] [--seed N] [--scene NAME] [--frames N] [--screenshot PATH]
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/Contenuto.h"
#include "platform/MemoryStore.h"
#include "platform/SqliteStore.h"
#include "platform/sdl/SdlApp.h"
#include "screens/Formato.h"

namespace {

constexpr const char* kUsage =
    "usage: mazzetti [--store PATH] [--seed N] [--scene NAME] [--frames N] [--screenshot PATH]";

int usage() {
    std::cerr << kUsage << "\n";
    return 2;
}

template <class T>
std::optional<T> parseNumber(std::string_view s) {
    T value{};
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (err != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

struct Arguments {
    std::filesystem::path store;
    std::optional<std::uint32_t> seed;
    std::string scene;
    long long frames = -1;  // run until quit
    std::string screenshot;
};

// Fills `out`; false on anything it does not understand.
bool parse(int argc, char** argv, Arguments& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc) return false;  // every flag takes a value
        const std::string_view value = argv[++i];
        if (value.empty()) return false;
        if (flag == "--store") {
            out.store = std::filesystem::path(std::string(value));
        } else if (flag == "--seed") {
            out.seed = parseNumber<std::uint32_t>(value);
            if (!out.seed) return false;
        } else if (flag == "--scene") {
            out.scene = value;
        } else if (flag == "--frames") {
            const auto n = parseNumber<long long>(value);
            if (!n || *n <= 0) return false;
            out.frames = *n;
        } else if (flag == "--screenshot") {
            out.screenshot = value;
        } else {
            return false;
        }
    }
    return true;
}

std::uint32_t clockSeed() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    const auto t = static_cast<std::uint64_t>(ticks);
    return static_cast<std::uint32_t>(t ^ (t >> 32));
}

}  // namespace

int main(int argc, char** argv) {
    // The statistics show the player's decimal separator.
    mz::usaSeparatoreDiSistema();
    Arguments args;
    if (!parse(argc, argv, args)) return usage();

    std::filesystem::path storePath = args.store.empty() ? mz::defaultStorePath() : args.store;
    std::unique_ptr<mz::KeyValueStore> store;
    if (storePath.empty()) {
        std::cerr << "mazzetti: no home folder; settings will not be kept\n";
        store = std::make_unique<mz::MemoryStore>();
    } else {
        store = mz::SqliteStore::open(storePath, std::cerr);
    }

    try {
        mz::SdlApp app(*store);
        mz::Engine& engine = app.engine();
        mz::registraContenuto(engine);
        engine.random().seed(args.seed ? *args.seed : clockSeed());

        std::string scene = args.scene;
        if (scene.empty()) scene = engine.hasScene("Splash") ? "Splash" : "Prova";
        if (!engine.hasScene(scene)) {
            std::cerr << "mazzetti: there is no scene \"" << scene << "\"\n";
            return 2;
        }
        engine.loadSceneNow(scene);
        app.run(args.frames);
        if (!args.screenshot.empty() && !app.screenshot(args.screenshot)) return 1;
    } catch (const std::exception& e) {
        std::cerr << "mazzetti: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
