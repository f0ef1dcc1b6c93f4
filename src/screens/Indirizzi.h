#pragma once

// The two outside addresses are build settings (CMake passes them to the game library), so a
// fork or a new store listing changes them without touching code.
#ifndef MZ_PRIVACY_URL
#define MZ_PRIVACY_URL "https://mazzetti.example.org/privacy"
#endif
#ifndef MZ_STORE_URL
#define MZ_STORE_URL "https://mazzetti.example.org/store"
#endif

namespace mz {

// Compiled in the game library, so every caller (tests included) sees the build's values.
const char* indirizzoPrivacy();  // the privacy-policy page
const char* indirizzoStore();    // the app's page in the store

}  // namespace mz
