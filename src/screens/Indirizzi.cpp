/*
 * Returns the two outside addresses fixed when this library is compiled.
 */
#include "Indirizzi.h"

namespace mz {

const char* indirizzoPrivacy() {
    return MZ_PRIVACY_URL;
}
const char* indirizzoStore() {
    return MZ_STORE_URL;
}

}  // namespace mz
