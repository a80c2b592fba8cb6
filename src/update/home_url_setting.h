#pragma once
// Where the update check looks: the address of the product page kept in the settings store
// (section "Update", value "Home URL"), so that a school can point the check at its own page.

#include <QString>

namespace tq {

class TSettingsStore;
class TWebFileInfo;

extern const QString kUpdateSection;
extern const QString kHomeURLValue;

// Gives `info` the address kept in `store`. It is assigned only when it differs from the one
// `info` has, so a page already read in this run is not read again. When no address is set,
// or the check can not use it, a message says so and the result is false.
bool ApplyHomeURLSetting(TWebFileInfo& info, const TSettingsStore& store);

}  // namespace tq
