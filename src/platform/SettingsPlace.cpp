/*
 * Chooses at compile time: the user's registry on Windows, an INI file elsewhere.
 */
#include "platform/SettingsPlace.h"

namespace travonix {

SettingsPlace currentUserSettingsPlace() {
#ifdef _WIN32
    return SettingsPlace::CurrentUserRegistry;
#else
    return SettingsPlace::UserIniFile;
#endif
}

} // namespace travonix
