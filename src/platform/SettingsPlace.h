#pragma once

namespace travonix {

// Where the current user's settings live, as the system's programs keep
// them: on Windows in the user's registry area
// (HKEY_CURRENT_USER\Software\<product>), elsewhere in an INI file under the
// user's configuration folder (<product>/<product>.ini). The settings store
// maps this onto its own formats; the sections and keys are the same in both.
enum class SettingsPlace { CurrentUserRegistry, UserIniFile };

[[nodiscard]] SettingsPlace currentUserSettingsPlace();

} // namespace travonix
