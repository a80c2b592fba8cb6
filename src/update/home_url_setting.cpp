/*
 * Reads the update page address from the settings store, checks it and hands it to a TWebFileInfo.
 * An empty or unusable address shows a warning box and gives false, and the info object is left
 * unchanged.
 */
#include "home_url_setting.h"

#include "prompter.h"
#include "settings_store.h"
#include "web_file_info.h"
#include "web_transfer.h"

namespace tq {

const QString kUpdateSection = QStringLiteral("Update");
const QString kHomeURLValue = QStringLiteral("Home URL");

namespace {

const QString kCaption = QStringLiteral("Check for Update");

// Why the check can not use `address`, or empty.
QString UnusableReason(const QString& address) {
    // The scheme test runs first, so an address of the wrong kind gets the scheme message and not
    // the refusal text.
    if (!TWebFileInfo::IsAcceptedHomeURL(address)) {
        return QStringLiteral(
            "It must start with https:// (or file:/// for a page on this "
            "computer)");
    }
    return AddressRefusal(address, true);
}

}  // namespace

bool ApplyHomeURLSetting(TWebFileInfo& info, const TSettingsStore& store) {
    const QString address = store.ReadText(kUpdateSection, kHomeURLValue).trimmed();
    if (address.isEmpty()) {
        Prompter().Warning(
            QStringLiteral("No update page is set.\rTo check for updates, enter the address of "
                           "the update page as the value \"%1\" in the section \"%2\" of the "
                           "settings (%3).")
                .arg(kHomeURLValue, kUpdateSection, store.Location()),
            kCaption);
        return false;
    }
    const QString reason = UnusableReason(address);
    if (!reason.isEmpty()) {
        Prompter().Warning(QStringLiteral("The update page address \"%1\" can not be used.\r%2.")
                               .arg(address, reason),
                           kCaption);
        return false;
    }
    // SetHomeURL also clears the active flag, so the next Retrieve reads the page again.
    if (address != info.HomeURL()) info.SetHomeURL(address);
    return true;
}

}  // namespace tq
