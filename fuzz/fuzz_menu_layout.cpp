// Reads any bytes as a menu layout file. Damaged input must be refused with a reason; a layout
// that reads must write and read back the same, and must build the menu bar, the toolbar and
// its popup menus of a window whose commands it may or may not name.

#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <memory>

#include "action_bars.h"
#include "fuzz_input.h"
#include "fuzz_qt.h"

namespace {

using tq::TLayoutItem;

// The window lives as long as the application, which is never destroyed.
tq::TActionBars& Bars() {
    static const std::vector<tq::TCommand> commands = {
        {QStringLiteral("NewAction"), QStringLiteral("&New"), QStringLiteral("Ctrl+N"),
         QStringLiteral("New|Starts a new gradebook"), QStringLiteral("document-new")},
        {QStringLiteral("ExitAction"), QStringLiteral("E&xit"), {}, QStringLiteral("Exit"), {}},
        {QStringLiteral("CurveAction"),
         QStringLiteral("&Curve"),
         {},
         QStringLiteral("Curve"),
         {},
         true},
    };
    static tq::TActionBars* const bars = new tq::TActionBars(
        new QMainWindow, commands,
        tq::TActionLayout{
            {TLayoutItem::Menu(
                QStringLiteral("&File"),
                {TLayoutItem::CommandItem(QStringLiteral("NewAction")), TLayoutItem::Separator(),
                 TLayoutItem::CommandItem(QStringLiteral("ExitAction"))})},
            {TLayoutItem::CommandItem(QStringLiteral("CurveAction"))},
            {}});
    return *bars;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tq::fuzz::StartOffscreenApplication(argc, argv);
    // The window, its fonts and icons are made before the first input, not within its time.
    Bars();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tq::fuzz::Check;
    tq::TActionLayout layout;
    QString error;
    if (!tq::LayoutFromJson(tq::fuzz::InputBytes(data, size), layout, error)) {
        Check(!error.isEmpty(), "a layout was refused without a reason");
        return 0;
    }
    tq::TActionLayout again;
    Check(tq::LayoutFromJson(tq::LayoutToJson(layout), again, error),
          "a written layout did not read back");
    Check(again == layout, "a written layout read back otherwise");

    tq::TActionBars& bars = Bars();
    bars.SetLayout(layout);
    // The program opens popups by title; menus sharing a title show the first one's entries.
    QSet<QString> titles;
    for (const TLayoutItem& menu : bars.Layout().Menus)
        if (!titles.contains(menu.Caption)) {
            titles.insert(menu.Caption);
            std::unique_ptr<QMenu>(bars.CreatePopupMenu(menu.Caption, nullptr));
        }
    bars.SetLayout(bars.BuiltInLayout());
    return 0;
}
