// The Win32 layer's own texts and key names, without a display: what the window shows beside its
// menu items, the error box's title and text, and how a line is drawn.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "conversion/SourceFile.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/ListBox.h"

namespace zindle::platform {
namespace {

TEST(Win32Shortcuts, KeysAndTheirFrenchNames) {
  struct Case {
    const char* shortcut;
    BYTE modifiers;
    WORD key;
    const char* shown;
  };
  for (const Case& c : {Case{"Ctrl+F12", FCONTROL, VK_F12, "Ctrl+F12"},
                        Case{"Shift+F12", FSHIFT, VK_F12, "Maj+F12"},
                        Case{"Ctrl+Shift+S", FCONTROL | FSHIFT, 'S', "Ctrl+Maj+S"},
                        Case{"Alt+F4", FALT, VK_F4, "Alt+F4"}}) {
    ACCEL key{};
    // ShortcutKey fills an ACCEL whose flags always include FVIRTKEY, with a letter key given as
    // its capital character code. ShortcutText shows Shift as Maj.
    ASSERT_TRUE(ShortcutKey(c.shortcut, key)) << c.shortcut;
    EXPECT_EQ(key.fVirt, c.modifiers | FVIRTKEY) << c.shortcut;
    EXPECT_EQ(key.key, c.key) << c.shortcut;
    EXPECT_EQ(ShortcutText(c.shortcut), c.shown);
  }
  ACCEL key{};
  // An unknown key name gives false, while an unknown modifier throws invalid_argument.
  EXPECT_FALSE(ShortcutKey("Ctrl+F25", key));
  EXPECT_THROW(ShortcutKey("Hyper+F1", key), std::invalid_argument);
}

TEST(Win32Application, TitleFromTheProgramFile) {
  // Both kinds of path separator are accepted, the name ends at its first full stop, and
  // everything after the first letter is lowered.
  EXPECT_EQ(TApplication::TitleFrom("C:\\Program Files\\Zindle\\ZindlePr.exe"), "Zindlepr");
  EXPECT_EQ(TApplication::TitleFrom("Z:/tmp/ZINDLEPR.EXE"), "Zindlepr");
  EXPECT_EQ(TApplication::TitleFrom("ZINDLE.v3.exe"), "Zindle");
  EXPECT_EQ(TApplication::TitleFrom("zindlepr.exe"), "zindlepr");  // the first letter as it is
}

TEST(Win32Application, ErrorTexts) {
  const auto text = [](auto error) { return ErrorText(std::make_exception_ptr(error)); };
  const std::string io = text(IoError(5, "C:\\a.abp", "Cannot open file"));
  EXPECT_NE(io.find("C:\\a.abp"), std::string::npos) << io;
  // The I/O text holds the path and, on a line of its own, the French code line with its full
  // stop.
  EXPECT_NE(io.find("\nErreur d'E/S 5."), std::string::npos) << io;
  EXPECT_EQ(text(std::bad_alloc()), "M\xE9moire insuffisante.");
  EXPECT_EQ(text(std::runtime_error("Done.")), "Done.");
  EXPECT_EQ(text(std::runtime_error("(x)")), "(x)");  // ')' sorts before '.'
}

TEST(Win32Application, FirstShowFollowsHowTheProgramWasStarted) {
  struct Case {
    DWORD flags;
    WORD showWindow;
    int command;
  };
  // Without STARTF_USESHOWWINDOW, wShowWindow is ignored. SW_SHOWDEFAULT and SW_HIDE also give a
  // normal window, and SW_MINIMIZE and SW_FORCEMINIMIZE become SW_SHOWMINNOACTIVE. The other
  // values keep their command.
  for (const Case& c : {Case{0, SW_SHOWMAXIMIZED, SW_SHOWNORMAL},  // no show state given
                        Case{STARTF_USESHOWWINDOW, SW_SHOWNORMAL, SW_SHOWNORMAL},
                        Case{STARTF_USESHOWWINDOW, SW_SHOWDEFAULT, SW_SHOWNORMAL},
                        Case{STARTF_USESHOWWINDOW, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
                        Case{STARTF_USESHOWWINDOW, SW_SHOWMINIMIZED, SW_SHOWMINIMIZED},
                        Case{STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE},
                        Case{STARTF_USESHOWWINDOW, SW_MINIMIZE, SW_SHOWMINNOACTIVE},
                        Case{STARTF_USESHOWWINDOW, SW_FORCEMINIMIZE, SW_SHOWMINNOACTIVE},
                        Case{STARTF_USESHOWWINDOW, SW_HIDE, SW_SHOWNORMAL}}) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = c.flags;
    startup.wShowWindow = c.showWindow;
    EXPECT_EQ(FirstShowCommand(startup), c.command) << c.flags << " " << c.showWindow;
  }
}

TEST(Win32ListBox, TheThumbNamesRowsBeyondSixteenBits) {
  struct Case {
    int track;
    WORD message;
    int row;
  };
  // ThumbRow takes message as the low 16 bits of the row and picks the row with those bits nearest
  // to track. With track 65530 and message 3 that is 65539; with track 65540 and message 0xFFFE it
  // is 65534. With track 0 and message 0xFFFF the nearest, -1, is raised to 0.
  for (const Case& c :
       {Case{72711, 72711 & 0xFFFF, 72711},  // the tracking position as it is
        Case{1000, 1000, 1000}, Case{72700, 72711 & 0xFFFF, 72711},  // a stale one, near the drop
        Case{65530, 3, 65539},                                       // across a 64 Ki boundary
        Case{65540, 0xFFFE, 65534}, Case{6000000, 6000000 & 0xFFFF, 6000000},
        Case{0, 0xFFFF, 0}}) {  // never before the first row
    EXPECT_EQ(ThumbRow(c.track, c.message), c.row) << c.track << " " << c.message;
  }
}

TEST(Win32ListBox, DisplayText) {
  // A tab from column 1 pads to column 8, control bytes become caret pairs, and bytes above 0x7F
  // pass through unchanged for drawing.
  EXPECT_EQ(DisplayText("a\tb", 512), "a       b");
  EXPECT_EQ(DisplayText(std::string("x\0y\n\x7F", 5), 512), "x^@y^J^?");
  EXPECT_EQ(DisplayText("caf\xE9", 512), "caf\xE9");  // Windows-1252, drawn as it is
  // The width cuts the text, and a tab is cut to the columns left, so one tab at width 3 is three
  // spaces.
  EXPECT_EQ(DisplayText("abcdef", 4), "abcd");
  EXPECT_EQ(DisplayText("\t", 3), "   ");
}

}  // namespace
}  // namespace zindle::platform
