#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace mz {

// The keys the game answers to. Backends map the physical keys onto them: Escape and the Back key
// of phones and remotes are both Back, Shift+Tab is BackTab, the keypad's keys are their twins.
enum class Key {
    Back,
    Tab,
    BackTab,
    Up,
    Down,
    Left,
    Right,
    Enter,
    Space,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    D,
    R,
    U,
    H,
};

// The name a script uses for a key ("back", "tab", "shift-tab", "1", "d"...), and back.
const char* keyName(Key key);
std::optional<Key> keyNamed(std::string_view name);
// Every name, comma-separated, for a message.
std::string keyNames();

}  // namespace mz
