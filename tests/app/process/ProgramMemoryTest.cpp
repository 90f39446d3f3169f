#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/MainForm.h"
#include "tests/app/process/DesktopSupport.h"
#include "tests/app/process/MemorySearch.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EnvironmentVariable.h"

// The built program as a person uses it, on a display of the test's own
// (Xvfb with a window manager), with its freed blocks kept from reuse: a key
// is selected with a double click and copied with Ctrl+C, and pasted in
// another program (the test, through the X server, as any program pastes);
// then a new wallet comes, by "Generate new wallet..." or a coin picked with
// the keyboard. What was pasted is how the test learns every key. After the
// last wallet the program's memory holds no earlier key, whole or a piece of
// 8 or more characters (the length from which a text on the clipboard counts
// as the wallet's), as ASCII or UTF-16 text, while the keys of the wallet on
// screen are found: the search sees where the fields keep their texts.

namespace qn {
namespace {

using namespace test;

// Where a person points in the window (app/MainForm's fixed layout, in the
// window's own pixels): "Generate new wallet...", and the fields of the
// address and of the two keys, which lie below the tool bar 73 pixels high.
constexpr int GenerateX = 90, GenerateY = 20;
constexpr int FieldX = 300, AddressY = 73 + 34, Key1Y = 73 + 58, Key2Y = 73 + 82;

// The shortest piece of a key searched for, in characters.
constexpr std::size_t PieceLength = 8;

std::string Utf16(const std::string& text) {
    std::string wide;
    for (const char c : text)
        wide += {c, '\0'};
    return wide;
}

bool IsKey(const std::string& text) {
    static const std::string Alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    return text.size() >= 51 && text.size() <= 52 && text.find_first_not_of(Alphabet) == std::string::npos;
}

// A key that was on screen, as the person got it by pasting.
struct TLearnedKey {
    std::string name; // "key 1 of wallet 2"
    std::string text;
};

// The forms searched for: every piece of PieceLength characters of each key,
// as ASCII and as UTF-16 text.
struct TPiece {
    std::size_t key;
    bool utf16;
    std::size_t start; // in characters
};

class TPersonAtTheProgram {
  public:
    TPersonAtTheProgram(std::string display, std::string window)
        : FDisplay(std::move(display)), FWindow(std::move(window)) {}

    // Points at x, y of the window and then runs xdotool's commands (words
    // split at blanks) there, through the X server's own input.
    void At(int x, int y, const std::string& then) const {
        std::vector<std::string> arguments = {"xdotool", "mousemove",       "--window",
                                              FWindow,   std::to_string(x), std::to_string(y)};
        std::istringstream words(then);
        for (std::string word; words >> word;)
            arguments.push_back(word);
        RunToEnd(arguments, {{"DISPLAY", FDisplay}});
    }
    // Selects the text of the field at y with a double click (the primary
    // selection) and, with copy, copies it with Ctrl+C (the clipboard).
    void Select(int y, bool copy) const {
        At(FieldX, y, std::string("click --repeat 2 --delay 30 1") + (copy ? " key ctrl+c" : ""));
    }
    // Pastes what the selection or the clipboard holds once it is a key not
    // learned before, waiting at most 5 s; empty when it did not become one.
    std::string Paste(QClipboard::Mode mode, const std::vector<TLearnedKey>& learned) const {
        std::string text;
        const auto isNew = [&] {
            text = QGuiApplication::clipboard()->text(mode).toStdString();
            return IsKey(text) && std::none_of(learned.begin(), learned.end(),
                                               [&text](const TLearnedKey& key) { return key.text == text; });
        };
        return QTest::qWaitFor(isNew, 5000) ? text : std::string();
    }

  private:
    std::string FDisplay;
    std::string FWindow;
};

// What is left of the earlier keys in memory, by key and form: how many
// copies, whole or in part, and the longest of them in characters, with its
// place. Pieces of PieceLength characters that follow each other in the key
// and in memory alike are one longer piece.
struct TLeftPiece {
    std::size_t longest = 0;
    std::string where;
    std::size_t count = 0;
};

std::map<std::pair<std::size_t, bool>, TLeftPiece> LeftPieces(const std::vector<TFound>& found,
                                                              const std::vector<TPiece>& pieces) {
    // Pieces of one copy lie on one line: their address less their start.
    std::map<std::tuple<std::size_t, bool, std::uint64_t>, std::vector<std::pair<std::size_t, std::string>>>
        lines;
    for (const TFound& place : found) {
        const TPiece& piece = pieces[place.pattern];
        const std::uint64_t line = place.address - piece.start * (piece.utf16 ? 2 : 1);
        lines[{piece.key, piece.utf16, line}].push_back({piece.start, place.where});
    }
    std::map<std::pair<std::size_t, bool>, TLeftPiece> left;
    for (auto& [line, starts] : lines) {
        std::sort(starts.begin(), starts.end());
        TLeftPiece& piece = left[{std::get<0>(line), std::get<1>(line)}];
        for (std::size_t first = 0; first < starts.size();) {
            std::size_t last = first;
            while (last + 1 < starts.size() && starts[last + 1].first == starts[last].first + 1)
                ++last;
            const std::size_t length = starts[last].first - starts[first].first + PieceLength;
            ++piece.count;
            if (length > piece.longest) {
                piece.longest = length;
                piece.where = starts[first].second;
            }
            first = last + 1;
        }
    }
    return left;
}

// Searches the program's memory for every piece of the earlier keys (those
// before current) and for the keys on screen (from current on), and fails
// for each earlier key found, or key on screen not found.
void ExpectOnlyTheKeysOnScreen(pid_t pid, const std::vector<TLearnedKey>& keys, std::size_t current) {
    std::vector<TPattern> patterns;
    std::vector<TPiece> pieces;
    for (std::size_t k = 0; k < current; ++k)
        for (std::size_t start = 0; start + PieceLength <= keys[k].text.size(); ++start)
            for (const bool utf16 : {false, true}) {
                const std::string piece = keys[k].text.substr(start, PieceLength);
                patterns.push_back({keys[k].name, utf16 ? Utf16(piece) : piece});
                pieces.push_back({k, utf16, start});
            }
    const std::size_t controls = patterns.size();
    for (std::size_t k = current; k < keys.size(); ++k)
        patterns.push_back({keys[k].name, Utf16(keys[k].text)});
    TMemorySearch search(patterns);
    const std::vector<TFound> found = search.In(pid);
    std::vector<TFound> earlier;
    std::vector<bool> seen(patterns.size() - controls);
    for (const TFound& place : found)
        if (place.pattern < controls)
            earlier.push_back(place);
        else
            seen[place.pattern - controls] = true;
    std::cout << "searched " << search.bytesRead / (1 << 20) << " MiB in " << search.mappings
              << " mappings for " << current << " earlier keys\n";
    for (const auto& [key, piece] : LeftPieces(earlier, pieces))
        ADD_FAILURE() << keys[key.first].name << " (" << keys[key.first].text.size()
                      << " characters) is in the program's memory as " << (key.second ? "UTF-16" : "ASCII")
                      << " text: " << piece.count << " piece(s) of " << PieceLength
                      << " or more characters, the longest of " << piece.longest << " in " << piece.where;
    for (std::size_t k = current; k < keys.size(); ++k)
        EXPECT_TRUE(seen[k - current]) << keys[k].name
                                       << " on screen was not found as UTF-16 text: the search misses the "
                                          "fields' texts";
}

TEST(ProgramMemory, TheProgramUsedAsAPersonDoesKeepsNoPieceOfAnEarlierKey) {
    if (!BuiltWithTheWipe)
        GTEST_SKIP() << NoWipe;
    const TVirtualDisplay display;
    TChildProcess manager({"openbox"},
                          {{"DISPLAY", display.Name()}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
    ASSERT_TRUE(WindowManagerRuns(display.Name())) << manager.Errors();
    // The test's own end of the clipboard, where it pastes: a program of the
    // display, as the person's editor would be.
    const TEnvironmentVariable displayVariable{"DISPLAY", display.Name()};
    const TEnvironmentVariable platformVariable{"QT_QPA_PLATFORM", "xcb"};
    const TEnvironmentVariable busVariable{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    int argc = 1;
    char name[] = "editor";
    char* argv[] = {name, nullptr};
    QGuiApplication editor(argc, argv);
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());

    TChildProcess program({QN_QUILLNEST}, KeepingFreedMemory(ProgramEnvironment(display.Name())));
    const std::vector<std::string> windows = WaitForWindows(display.Name(), TMainForm::Caption, 30s);
    ASSERT_EQ(windows.size(), 1u) << program.Errors();
    const TPersonAtTheProgram person(display.Name(), windows.front());
    RunToEnd({"xdotool", "windowactivate", "--sync", windows.front()}, {{"DISPLAY", display.Name()}});

    // Each wallet in turn: how it comes, and whether its coin has a second key.
    enum class EComes { AtStart, Generate, NextCoin, PreviousCoin };
    const struct {
        const char* what;
        EComes comes;
        bool secondKey;
    } steps[] = {
        {"the wallet at start", EComes::AtStart, true},
        {"Generate new wallet...", EComes::Generate, true},
        {"the next coin, picked with the keyboard", EComes::NextCoin, true},
        {"the coin after it, with one key", EComes::NextCoin, false},
        {"the coin before it, picked again", EComes::PreviousCoin, true},
    };
    std::vector<TLearnedKey> keys;
    std::size_t current = 0; // the first of the keys on screen
    for (std::size_t w = 0; w < std::size(steps); ++w) {
        const auto& step = steps[w];
        switch (step.comes) {
        case EComes::AtStart:
            break;
        case EComes::Generate:
            person.At(GenerateX, GenerateY, "click 1");
            break;
        case EComes::NextCoin:
        case EComes::PreviousCoin:
            // From the address field the coin list is one step back.
            person.At(FieldX, AddressY,
                      step.comes == EComes::NextCoin ? "click 1 key shift+Tab Down"
                                                     : "click 1 key shift+Tab Up");
            break;
        }
        current = keys.size();
        const std::string wallet = " of wallet " + std::to_string(w + 1) + " (" + step.what + ")";
        person.Select(Key1Y, true);
        keys.push_back({"key 1" + wallet, person.Paste(QClipboard::Clipboard, keys)});
        ASSERT_FALSE(keys.back().text.empty()) << keys.back().name << ": no new key came to paste";
        if (step.secondKey) {
            person.Select(Key2Y, false);
            keys.push_back({"key 2" + wallet, person.Paste(QClipboard::Selection, keys)});
            ASSERT_FALSE(keys.back().text.empty()) << keys.back().name << ": no new key came to paste";
        }
    }

    ExpectOnlyTheKeysOnScreen(program.Pid(), keys, current);
    program.Kill();
}

} // namespace
} // namespace qn
