#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "platform/KeyValueStore.h"

namespace mz {

// What a program does with a file named by --store that holds something other than the game's
// settings (that file is never touched either way): a command-line program refuses to run, the
// window plays on without saving, and says so on screen.
enum class ForeignSettings { Refuse, PlayWithoutSaving };

// The store a program plays on, from its --store option: empty for the game's usual file,
// ":memory:" for one that keeps nothing past the run, else the file it names. Anything to say
// about the file goes to `diagnostics`, in one line. Null only when refused.
std::unique_ptr<KeyValueStore> openSettings(const std::string& option, std::ostream& diagnostics,
                                            ForeignSettings foreign);

}  // namespace mz
