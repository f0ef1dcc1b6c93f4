// The scripted headless runner: plays a script against the game without a window or sound card
// and prints the state on request; or lets the bot play whole games; or solves a deal.
#include <fstream>
#include <iostream>
#include <memory>

#include "app/runner/Bot.h"
#include "app/runner/Monkey.h"
#include "app/runner/Options.h"
#include "app/runner/ScriptRunner.h"
#include "app/runner/SettingsFile.h"
#include "app/runner/Soluzione.h"
#include "content/Contenuto.h"
#include "platform/Engine.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/Formato.h"
#include "table/PartitaScelta.h"

namespace {

int runScript(const mz::HeadlessOptions& o) {
    std::ifstream file;
    if (!o.script.empty()) {
        if (const std::string wrong = mz::ScriptRunner::openScript(o.script, file);
            !wrong.empty()) {
            std::cerr << wrong << '\n';
            return mz::ScriptRunner::kScriptFault;
        }
    }
    std::istream& script = o.script.empty() ? std::cin : file;

    // A file named with --store that is not the game's is refused, as a bad argument is.
    const std::unique_ptr<mz::KeyValueStore> store =
        mz::openSettings(o.store, std::cerr, mz::ForeignSettings::Refuse);
    if (!store) return 2;

    mz::HeadlessHost host;
    mz::HeadlessAudio audio;
    if (o.clock) host.clock = *o.clock;
    host.online = !o.offline;
    mz::Engine engine(host, audio, *store);
#ifdef NDEBUG
    // A player's build tells of a missing picture or sound and plays on.
    engine.setUnknownNames(mz::Engine::UnknownNames::Log);
#endif
    engine.setRecordEvents(true);
    mz::registraContenuto(engine);
    engine.random().seed(o.seed);
    if (o.deal) mz::PartitaScelta::chiedi(engine, *o.deal);

    mz::HeadlessHooks hooks(engine, host);
    mz::ScriptRunner runner(engine, hooks, std::cout);
    return runner.run(script, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // The statistics show the player's decimal separator, as the window program does.
    mz::usaSeparatoreDiSistema();
    const mz::ParsedOptions parsed =
        mz::parseHeadlessOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << mz::headlessUsage();
        return 0;
    }
    if (parsed.version) {
        std::cout << "mazzetti-headless " << mz::version() << '\n';
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "mazzetti-headless: " << parsed.error << '\n' << mz::headlessUsage();
        return 2;
    }
    if (parsed.options.monkey) {
        const mz::MonkeyResult r = mz::runMonkey(parsed.options.monkeyOptions, std::cout);
        return r.violations == 0 ? 0 : 1;
    }
    if (parsed.options.bot) return mz::runBot(parsed.options.botOptions, std::cout);
    if (parsed.options.solve) return mz::runSolve(parsed.options.solveOptions, std::cout);
    try {
        return runScript(parsed.options);
    } catch (const std::exception& e) {
        // Building the content itself failed, before any line of the script.
        std::cerr << "mazzetti-headless: " << e.what() << '\n';
        return 3;
    }
}
