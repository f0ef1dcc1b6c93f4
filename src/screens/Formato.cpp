#include "Formato.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mz {

namespace {
std::string separatoreCorrente() {
    const std::lconv* lc = std::localeconv();
    return (lc && lc->decimal_point && *lc->decimal_point) ? lc->decimal_point : ".";
}
}  // namespace

std::string formatoGenerale(float v) {
    char buf[64];
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e7f) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        // "-0" reads oddly for an empty count.
        if (v == 0) return "0";
    } else {
        // printf already writes the current locale's separator here.
        std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    }
    return buf;
}

std::string formatoDueDecimali(float v, std::string_view separatore) {
    // Whole hundredths, rounded half away from zero, then split around the separator.
    const long long c = std::llround(static_cast<double>(v) * 100.0);
    const long long a = c < 0 ? -c : c;
    std::string out = c < 0 ? "-" : "";
    out += std::to_string(a / 100);
    out += separatore;
    const long long frac = a % 100;
    if (frac < 10) out += '0';
    out += std::to_string(frac);
    return out;
}

std::string formatoDueDecimali(float v) {
    return formatoDueDecimali(v, separatoreCorrente());
}

void usaSeparatoreDiSistema() {
    std::setlocale(LC_NUMERIC, "");
}

}  // namespace mz
