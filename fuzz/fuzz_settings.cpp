// Reads any bytes as the settings file and loads every row of the editor's settings from it,
// the default letter tables included. Nothing may stop the load: a damaged letter table is
// reported, every other bad value falls back to its default. What loaded must save, and
// loading and saving that again must write the same file.

#include <QDir>
#include <QFile>

#include "editor_settings.h"
#include "fuzz_input.h"
#include "fuzz_qt.h"
#include "gbglobals.h"
#include "settings_store.h"

namespace {

using tq::fuzz::Check;

QString ScratchPath(const QString& name) { return tq::fuzz::ScratchFolder().filePath(name); }

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    return file.readAll();
}

// Loads the settings file at `from` and saves what loaded as the file at `to`; returns the
// bytes written.
QByteArray LoadAndSave(const QString& from, const QString& to) {
    // No letter file lies in the program folder: the letters come from the settings only.
    const QString programFolder = ScratchPath(QStringLiteral("program"));
    QDir().mkpath(programFolder);
    tq::EditorSettings editor;
    tq::TDataSettings data;
    tq::TViewSettings view;
    tq::TRecentFiles recent;
    const tq::TEditorSettingsParts parts{editor, data, view, recent};
    tq::LoadEditorSettings(tq::TSettingsStore(from), programFolder, parts);
    tq::TSettingsStore saved(to);
    Check(tq::SaveEditorSettings(saved, parts,
                                 {QString(), data.DefaultLetterValues, data.DefaultLetterScale}),
          "the settings could not be saved");
    return ReadFile(to);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tq::fuzz::StartOffscreenApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Settings objects share what they read of a file by its path; each run has paths of its
    // own so that none sees an earlier run's file.
    static int run = 0;
    const QString prefix = QStringLiteral("run%1-").arg(++run);
    const QString input = ScratchPath(prefix + QStringLiteral("input.ini"));
    const QString first = ScratchPath(prefix + QStringLiteral("first.ini"));
    const QString second = ScratchPath(prefix + QStringLiteral("second.ini"));
    tq::fuzz::WriteScratchFile(input, tq::fuzz::InputBytes(data, size));
    const QByteArray saved = LoadAndSave(input, first);
    Check(LoadAndSave(first, second) == saved,
          "loading and saving the saved settings changed them");
    for (const QString& path : {input, first, second}) QFile::remove(path);
    return 0;
}
