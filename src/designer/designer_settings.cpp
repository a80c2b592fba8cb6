/*
 * Moves the designer's settings between a TSettingsStore and the two settings structs. Every read
 * passes the field's present value as its default, so a missing key leaves that field untouched.
 * LoadWindowPlace and ReadCustomColors follow the same rule for the window's place and the colour
 * list. SaveDesignerSettings writes the same sections and keys back, except the snap grid, which
 * is only read.
 */
#include "designer_settings.h"

#include <QColor>

#include "report_list.h"
#include "settings_store.h"

namespace tq {

namespace {

const QString kReport = QStringLiteral("Report");
const QString kColors = QStringLiteral("Colors");
const QString kSnapGrid = QStringLiteral("Snap Grid");
const QString kStartUp = QStringLiteral("Start Up");
// Used both as the section that holds the bounds and as the key under kStartUp that holds the
// window state.
const QString kWindowState = QStringLiteral("Window State");

// The colour dialog has 16 custom colours; more lines in the store are ignored.
constexpr int kMaxCustomColors = 16;

// Lines that are blank after trimming or are not a valid colour name are dropped and do not count
// towards the limit; for example, 20 lines of which 3 are invalid yield the first 16 valid ones.
QStringList ReadCustomColors(const TSettingsStore& store) {
    QStringList colors;
    const QStringList lines = store.ReadText(kColors, QStringLiteral("Custom"))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // Checked before appending, so the list stops at exactly kMaxCustomColors entries.
        if (colors.size() == kMaxCustomColors) break;
        const QString name = line.trimmed();
        if (QColor::isValidColorName(name)) colors.append(name);
    }
    return colors;
}

void LoadWindowPlace(const TSettingsStore& store, TDesignerWindowSettings& window) {
    window.WindowState = store.ReadInteger(kStartUp, kWindowState, window.WindowState);
    // old refers to window.Bounds itself; all four reads run before the assignment, so each
    // missing coordinate falls back to the bounds held before loading.
    const QRect& old = window.Bounds;
    window.Bounds = QRect(store.ReadInteger(kWindowState, QStringLiteral("Left"), old.left()),
                          store.ReadInteger(kWindowState, QStringLiteral("Top"), old.top()),
                          store.ReadInteger(kWindowState, QStringLiteral("Width"), old.width()),
                          store.ReadInteger(kWindowState, QStringLiteral("Height"), old.height()));
}

}  // namespace

TDesignerSettings& DesignerSettings() {
    // Built on the first call; every caller shares this one object.
    static TDesignerSettings settings;
    return settings;
}

void LoadDesignerSettings(const TSettingsStore& store, TDesignerSettings& settings,
                          TDesignerWindowSettings& window) {
    settings.MillimeterUnits =
        store.ReadBool(kReport, QStringLiteral("Millimeter Units"), settings.MillimeterUnits);
    window.ShowHints = store.ReadBool(kReport, QStringLiteral("Show Hints"), window.ShowHints);
    settings.AutoResizeEdges =
        store.ReadBool(kReport, QStringLiteral("Auto Resize Edges"), settings.AutoResizeEdges);
    settings.AutoConstrain =
        store.ReadBool(kReport, QStringLiteral("Auto Constrain"), settings.AutoConstrain);
    // Without the key the present list is kept; with it the list is replaced, even by an empty
    // list when no line is valid.
    if (store.ValueExists(kColors, QStringLiteral("Custom"))) {
        window.CustomColors = ReadCustomColors(store);
    }
    window.LastReport =
        UnquotedPath(store.ReadText(kFilesSection, kLastReportValue, window.LastReport));
    window.LastGradebook = store.ReadText(kFilesSection, kLastGradebookValue, window.LastGradebook);
    // A stored 0 or 200, for example, is ignored and GridSize keeps its present value (4 by
    // default); 91 is still accepted.
    const int grid = store.ReadInteger(kSnapGrid, QStringLiteral("Size"), window.GridSize);
    // A step of zero or less would stall snapping; a huge one makes the page unusable.
    if (grid >= 1 && grid <= kMaxGridSize) window.GridSize = grid;
    window.SnapToGrid = store.ReadBool(kSnapGrid, QStringLiteral("Enabled"), window.SnapToGrid);
    LoadWindowPlace(store, window);
}

void SaveDesignerSettings(TSettingsStore& store, const TDesignerSettings& settings,
                          const TDesignerWindowSettings& window) {
    store.WriteBool(kReport, QStringLiteral("Millimeter Units"), settings.MillimeterUnits);
    store.WriteBool(kReport, QStringLiteral("Show Hints"), window.ShowHints);
    store.WriteBool(kReport, QStringLiteral("Auto Resize Edges"), settings.AutoResizeEdges);
    store.WriteBool(kReport, QStringLiteral("Auto Constrain"), settings.AutoConstrain);
    store.WriteInteger(kStartUp, kWindowState, window.WindowState);
    store.WriteInteger(kWindowState, QStringLiteral("Left"), window.Bounds.left());
    store.WriteInteger(kWindowState, QStringLiteral("Top"), window.Bounds.top());
    store.WriteInteger(kWindowState, QStringLiteral("Width"), window.Bounds.width());
    store.WriteInteger(kWindowState, QStringLiteral("Height"), window.Bounds.height());
    // One colour per line, the format ReadCustomColors splits back.
    store.WriteText(kColors, QStringLiteral("Custom"), window.CustomColors.join(QLatin1Char('\n')));
    store.WriteText(kFilesSection, kLastReportValue, window.LastReport);
    store.WriteText(kFilesSection, kLastGradebookValue, window.LastGradebook);
}

}  // namespace tq
