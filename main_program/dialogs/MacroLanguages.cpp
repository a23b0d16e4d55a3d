/*
 * Keeps a language per macro engine, preferring one set here over the stored setting.
 */
#include "MacroLanguages.h"

#include <string>

#include <zemtra/ZemtraSettings.h>

#include "shell/MacroEngine.h"

namespace orvdesk::dialogs {

bool StoredMacroLanguages::Exists(int set) const {
    return set == 1 || set == 2;
}

std::int32_t StoredMacroLanguages::Language(int set) const {
    if (!Exists(set))
        return 0;
    // Set 1 is element 0. Until a language is set, each call reads the settings again.
    if (const auto& value = set_[static_cast<std::size_t>(set - 1)])
        return *value;
    return settings_.ReadNumber(1, "MacroLanguage" + std::to_string(set),
                                MacroEngine::kDefaultLanguage);
}

void StoredMacroLanguages::SetLanguage(int set, std::int32_t language) {
    // Only memory changes; nothing is written to the settings.
    if (Exists(set))
        set_[static_cast<std::size_t>(set - 1)] = language;
}

}  // namespace orvdesk::dialogs
