#pragma once
// The designer's settings: the program-wide switches the design view and the report options
// dialog read, and the window's own values kept in the per-user settings store (read when the
// window is first shown, written whenever the program loses the activation and at close).

#include <QRect>
#include <QString>
#include <QStringList>

namespace tq {

class TSettingsStore;

// Program-wide designer switches.
struct TDesignerSettings {
    // Lengths are shown in millimetres instead of inches.
    bool MillimeterUnits = false;
    // Framed text ending at a band's edge follows that edge when the band is resized.
    bool AutoResizeEdges = true;
    // After a band or margin drag all framed text is confined to the bands.
    bool AutoConstrain = true;
};

// The program's one copy.
TDesignerSettings& DesignerSettings();

enum TDesignerWindowState { dwsNormal = 0, dwsMinimized = 1, dwsMaximized = 2 };

// The designer window's values in the settings store. Before loading, the fields hold the
// defaults (WindowState: the window's present state).
struct TDesignerWindowSettings {
    bool ShowHints = true;
    // The colour dialog's custom colours ("#rrggbb"), one per entry.
    QStringList CustomColors;
    QString LastReport;
    QString LastGradebook;
    int GridSize = 4;
    bool SnapToGrid = true;
    int WindowState = dwsNormal;
    QRect Bounds{20, 20, 600, 440};
};

// The largest grid step accepted from the store (one inch); other values read as the default.
constexpr int kMaxGridSize = 91;

// Reads every designer value; missing or damaged values keep the field's present value.
// "Last Report" loses the double quotes the editor puts around it.
void LoadDesignerSettings(const TSettingsStore& store, TDesignerSettings& settings,
                          TDesignerWindowSettings& window);
// Writes the values back (the grid values are only read).
void SaveDesignerSettings(TSettingsStore& store, const TDesignerSettings& settings,
                          const TDesignerWindowSettings& window);

}  // namespace tq
