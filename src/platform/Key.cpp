/*
 * Translates keys to script names and back by scanning one shared table, which also supplies the
 * list of names.
 */
#include "Key.h"

namespace mz {

namespace {
struct KeyName {
    Key key;
    const char* name;
};
// A key added to the enum needs a row here, or keyName gives "?" and keyNamed never returns it.
constexpr KeyName kNames[] = {
    {Key::Back, "back"},   {Key::Tab, "tab"},     {Key::BackTab, "shift-tab"},
    {Key::Up, "up"},       {Key::Down, "down"},   {Key::Left, "left"},
    {Key::Right, "right"}, {Key::Enter, "enter"}, {Key::Space, "space"},
    {Key::Digit1, "1"},    {Key::Digit2, "2"},    {Key::Digit3, "3"},
    {Key::Digit4, "4"},    {Key::D, "d"},         {Key::R, "r"},
    {Key::U, "u"},         {Key::H, "h"},
};
}  // namespace

const char* keyName(Key key) {
    for (const KeyName& k : kNames)
        if (k.key == key) return k.name;
    return "?";
}

// The match is exact and case-sensitive: "tab" gives Key::Tab, "Tab" gives nullopt.
std::optional<Key> keyNamed(std::string_view name) {
    for (const KeyName& k : kNames)
        if (name == k.name) return k.key;
    return std::nullopt;
}

std::string keyNames() {
    std::string all;
    for (const KeyName& k : kNames) all += (all.empty() ? "" : ", ") + std::string(k.name);
    return all;
}

}  // namespace mz
