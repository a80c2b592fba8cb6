/*
 * Maps band kinds to their engine names and back, and tells the cross kinds apart, using one name
 * table that follows the enum's order.
 */
#include "report_types.h"

#include <array>

namespace tq {

namespace {

// One entry per kind with "None" last, so an enum value indexes the table directly; the order must
// match TBandKind.
constexpr std::array<const char*, kBandKindCount + 1> kBandKindNames = {
    "PageHeader",  "PageFooter",   "GroupHeader",   "GroupFooter", "MasterHeader",
    "MasterData",  "MasterFooter", "ReportSummary", "CrossHeader", "CrossData",
    "CrossFooter", "Overlay",      "None",
};

}  // namespace

bool IsCrossKind(TBandKind kind) {
    return kind == TBandKind::bkCrossHeader || kind == TBandKind::bkCrossData ||
           kind == TBandKind::bkCrossFooter;
}

QString BandKindName(TBandKind kind) {
    const int index = static_cast<int>(kind);
    if (index < 0 || index > kBandKindCount) return QStringLiteral("None");
    return QString::fromLatin1(kBandKindNames[static_cast<std::size_t>(index)]);
}

// The loop stops before "None", so that name and any unknown or differently cased name all give
// bkNone.
TBandKind BandKindFromName(const QString& name) {
    for (int i = 0; i < kBandKindCount; ++i)
        if (name == QLatin1String(kBandKindNames[static_cast<std::size_t>(i)]))
            return static_cast<TBandKind>(i);
    return TBandKind::bkNone;
}

}  // namespace tq
