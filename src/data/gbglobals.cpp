/*
 * Keeps one TDataSettings, made on first use; resetting assigns fresh defaults.
 */
#include "gbglobals.h"

namespace tq {

TDataSettings& DataSettings() {
    static TDataSettings settings;
    return settings;
}

void ResetDataSettings() { DataSettings() = TDataSettings{}; }

}  // namespace tq
