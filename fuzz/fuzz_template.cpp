// Reads any bytes as a report template: the XML with its pictures, then the settings trailer,
// from a stream and from a file. Damaged input must fail with a report error only; what loads
// must save and load again, and from then on saving and loading change nothing.

#include <QBuffer>

#include "fuzz_input.h"
#include "fuzz_qt.h"
#include "gb_report.h"
#include "template_format.h"

namespace {

using tq::fuzz::Check;

QByteArray Saved(const tq::TGBReport& report) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(buffer);
    return buffer.data();
}

// Loads the bytes of a template the program saved, which must succeed.
void LoadSaved(tq::TGBReport& report, QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        report.LoadFromStream(buffer);
    } catch (const tq::TReportError& e) {
        std::fprintf(stderr, "reloading a saved template failed: %s\n", e.what());
        std::abort();
    }
}

void CheckSaveAndReload(const tq::TGBReport& loaded) {
    tq::TGBReport again;
    LoadSaved(again, Saved(loaded));
    Check(again.Settings() == loaded.Settings(), "the settings block changed on saving");
    const QByteArray second = Saved(again);
    tq::TGBReport third;
    LoadSaved(third, second);
    Check(Saved(third) == second, "saving the reloaded template gave other bytes");
}

// The readers that take a path: the whole file, the title at its head, the block at its end.
void ReadAsFile(const QByteArray& input) {
    const QString path = tq::fuzz::ScratchFolder().filePath(QStringLiteral("input.tqr"));
    tq::fuzz::WriteScratchFile(path, input);
    tq::ReadTemplateTitle(path);
    tq::TReportSettingsBlock block{};
    tq::ReadTemplateSettings(path, block);
    tq::TGBReport report;
    try {
        report.LoadFromFile(path);
    } catch (const tq::TReportError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tq::fuzz::StartOffscreenApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray input = tq::fuzz::InputBytes(data, size);
    ReadAsFile(input);
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    tq::TGBReport report;
    try {
        report.LoadFromStream(buffer);
    } catch (const tq::TReportError&) {
        return 0;
    }
    CheckSaveAndReload(report);
    return 0;
}
