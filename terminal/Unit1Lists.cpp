// The terminal window's command lists: selection, editing and list files.
#include "terminal/Unit1.h"

namespace portscope {

using namespace platform;

void TForm1::WireListAndLoopControls() {}

// The parameters stay unnamed because the bodies read none of them, which avoids warnings about
// unused parameters. Their types must still match the declarations in the class, or these
// definitions no longer compile.
void TForm1::ListBox1MouseDown(TMouseButton, TShiftState, int, int) {}
void TForm1::ListBox2MouseDown(TMouseButton, TShiftState, int, int) {}
void TForm1::ListBox1Click() {}
void TForm1::ListBox2Click() {}
void TForm1::BtnOpenCommandClick() {}
void TForm1::BtnSaveCommandClick() {}
void TForm1::BtnInsertClick() {}
void TForm1::BtnDeleteClick() {}
void TForm1::BtnUPClick() {}
void TForm1::BtnDNClick() {}
void TForm1::Edit1KeyDown(Word&, TShiftState) {}
void TForm1::AddtoLoop1Click() {}
void TForm1::BtnClearClick() {}
void TForm1::LoadListAnsi(const std::uint8_t*, std::size_t) {}
void TForm1::LoadListUtf16BE(const std::uint8_t*, std::size_t) {}
void TForm1::LoadListUtf16LE(const std::uint8_t*, std::size_t) {}
void TForm1::RejectUtf8List() {}
void TForm1::SaveListFile(const UnicodeString&) {}

}  // namespace portscope
