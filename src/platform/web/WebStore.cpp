#include "WebStore.h"

#include <emscripten.h>

namespace mz {

namespace {
// The page's script (web/pagina.js) does the copying, which is asynchronous in the browser.
EM_JS(void, mz_web_persist, (), { Module.mzPagina.salva(); });
EM_JS(int, mz_web_persist_failed, (), { return Module.mzPagina.salvataggioFallito ? 1 : 0; });
}  // namespace

void WebStore::write(const std::string& key, std::int32_t value) {
    inner_->write(key, value);
    mz_web_persist();
}

std::int32_t WebStore::increment(const std::string& key) {
    const std::int32_t v = inner_->increment(key);
    mz_web_persist();
    return v;
}

bool WebStore::savingFailed() const {
    return inner_->savingFailed() || mz_web_persist_failed() != 0;
}

}  // namespace mz
