// The builder window's command steps of "Make Bin": the order check, whose
// report goes to the error window, and the compiler, whose trace lines go to
// the window's hidden memo.
#include <algorithm>
#include <span>

#include "tool/flashimage/CommandCompiler.h"
#include "tool/flashimage/CommandErrorWindow.h"
#include "tool/flashimage/CommandOrderCheck.h"
#include "tool/flashimage/FlashImageBuilderWindow.h"

namespace pixmodo {

int TForm8::CheckCommandOrder() {
    TForm10& errorWindow = ErrorWindow();
    platform::TStrings& report = errorWindow.Memo1->Lines();
    // Emptied on every check, also when it finds nothing to report.
    report.Clear();
    const CommandOrderResult result = pixmodo::CheckCommandOrder(CommandListLines());
    for (const platform::AnsiString& line : result.Report)
        report.Add(platform::AnsiToUnicode(line));
    if (!result.Report.empty()) errorWindow.Show();
    return result.Result;
}

void TForm8::CompileCommands() {
    const std::span<std::uint8_t> image(
        InfoImage.data(), std::min(InfoImage.size(), static_cast<std::size_t>(ImageSize)));
    pixmodo::CompileCommands(CommandListLines(), Sets, image, RecordsEnd(),
                             [this](const platform::AnsiString& line) {
                                 Memo1->Lines().Add(platform::AnsiToUnicode(line));
                             });
}

}  // namespace pixmodo
