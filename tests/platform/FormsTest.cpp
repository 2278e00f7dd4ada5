// The window layer: layout, controls' states and events, the centring rule.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Forms.h"
#include "platform/ScriptedUser.h"

using namespace platform;

namespace {

struct TestForm : TForm {
    TestForm() : TForm("TestForm") {}
};

TEST(CenteredPosition, HalvesTheDifferenceTowardZero) {
    struct Case {
        int screenW, screenH, w, h, left, top;
    };
    // In the first case (1280 - 676) / 2 = 302 and (1024 - 584) / 2 = 220. In the last, -3 halves
    // to -1 and -1 to 0. A right shift would round down and give -2 and -1 instead.
    const Case cases[] = {
        {1280, 1024, 676, 584, 302, 220},
        {1280, 1024, 676, 1057, 302, -16},  // -33 halves to -16, not -17
        {800, 600, 800, 600, 0, 0},
        {800, 600, 803, 601, -1, 0},
    };
    for (const Case& c : cases) {
        const TPoint at = CenteredPosition(c.screenW, c.screenH, c.w, c.h);
        EXPECT_EQ(at.X, c.left) << c.w;
        EXPECT_EQ(at.Y, c.top) << c.h;
    }
}

TEST(Form, CentringTakesTheOuterSizeFrameIncluded) {
    // Declared before the form, so it is destroyed after it. The tests below that make a form keep
    // this order.
    ScriptedUser user;
    struct Case {
        int width, height;
    };
    // The second is larger than the screen and odd in both directions:
    // negative differences halve toward zero.
    const Case cases[] = {{300, 200}, {Screen->Width() + 1, Screen->Height() + 3}};
    for (const Case& c : cases) {
        TestForm form;
        form.SetClientSize(c.width, c.height);
        form.CenterOnScreen();
        form.Show();
        // Without a frame the outer and client sizes would be equal, and centring by the wrong one
        // would go unnoticed.
        ASSERT_GT(form.OuterWidth(), form.Width());  // the window has a frame
        ASSERT_GT(form.OuterHeight(), form.Height());
        const TPoint at = CenteredPosition(Screen->Width(), Screen->Height(), form.OuterWidth(),
                                           form.OuterHeight());
        EXPECT_EQ(form.Left(), at.X) << c.width;
        EXPECT_EQ(form.Top(), at.Y) << c.width;

        // Centred over that window, by both outer sizes.
        TestForm over;
        over.SetClientSize(120, 70);
        over.CenterOver(form);
        over.Show();
        // The same halving as on the screen, but measured from the other window's corner. The
        // offset is negative when the upper window is the larger one.
        EXPECT_EQ(over.Left(), form.Left() + (form.OuterWidth() - over.OuterWidth()) / 2);
        EXPECT_EQ(over.Top(), form.Top() + (form.OuterHeight() - over.OuterHeight()) / 2);
    }
    // A window the program moves after centring keeps its place.
    TestForm moved;
    moved.SetClientSize(300, 200);
    moved.CenterOnScreen();
    // Set after centring and before the first Show(), so the test fails if showing the window
    // centres it again.
    moved.SetLeft(7);
    moved.SetTop(9);
    moved.Show();
    EXPECT_EQ(moved.Left(), 7);
    EXPECT_EQ(moved.Top(), 9);
}

TEST(AlignLayout, BandsThenSidesThenClient) {
    ScriptedUser user;
    TestForm form;
    form.SetClientSize(400, 300);
    auto* right = new TGroupBox(&form, "Right", u"Control");
    right->SetWidth(100);
    right->SetAlign(TAlign::alRight);
    auto* bottom = new TPanel(&form, "Bottom");
    bottom->SetHeight(50);
    bottom->SetAlign(TAlign::alBottom);
    auto* client = new TPanel(&form, "Client");
    client->SetAlign(TAlign::alClient);
    form.Realign();

    // The right box was made first, yet the bottom panel takes the full width of 400: bands are
    // placed before sides whatever the order of creation. That leaves 300 - 50 = 250 in height for
    // the right box, and 400 - 100 = 300 by 250 for the client.
    EXPECT_EQ(bottom->Top(), 250);
    EXPECT_EQ(bottom->Width(), 400);
    EXPECT_EQ(right->Left(), 300);
    EXPECT_EQ(right->Height(), 250);
    EXPECT_EQ(client->Width(), 300);
    EXPECT_EQ(client->Height(), 250);
}

// Inside a hidden window: a hidden band gives its room back, a nested
// container lays out its own children when it is placed, and a scroll box's
// content grows to its farthest unaligned control.
TEST(AlignLayout, HiddenBandsGiveRoomAndNestedContainersFollow) {
    ScriptedUser user;
    TestForm form;
    form.SetClientSize(400, 300);
    auto* top = new TPanel(&form, "Top");
    top->SetHeight(40);
    top->SetAlign(TAlign::alTop);
    auto* hidden = new TPanel(&form, "Hidden");
    hidden->SetHeight(30);
    hidden->SetAlign(TAlign::alTop);
    auto* left = new TGroupBox(&form, "Left", u"Files");
    left->SetWidth(120);
    left->SetAlign(TAlign::alLeft);
    auto* inner = new TPanel(left, "Inner");
    inner->SetAlign(TAlign::alClient);
    auto* box = new TScrollBox(&form, "Box");
    box->SetAlign(TAlign::alClient);
    auto* far = new TPanel(box, "Far");
    far->SetBounds(500, 600, 20, 10);
    hidden->SetVisible(false);

    // Only the 40-pixel band still counts, so the left box starts at 40 and is 300 - 40 = 260
    // high. No Realign() is called here: hiding the band is enough to lay the window out again.
    EXPECT_EQ(left->Top(), 40);
    EXPECT_EQ(left->Height(), 260);
    EXPECT_EQ(inner->Width(), left->ClientWidth());
    EXPECT_EQ(inner->Height(), left->ClientHeight());
    // The box gets what the left group leaves, 400 - 120 = 280. Its content is larger than the box
    // itself, because the far panel ends at 500 + 20 = 520 and 600 + 10 = 610.
    EXPECT_EQ((std::pair{box->Left(), box->Width()}), (std::pair{120, 280}));
    EXPECT_EQ((std::pair{box->ClientWidth(), box->ClientHeight()}), (std::pair{520, 610}));

    hidden->SetVisible(true);
    // The band returns to its old place under the first one and not to the end, which pushes the
    // left box to 40 + 30 = 70. The nested panel has to follow its container again.
    EXPECT_EQ(hidden->Top(), 40);
    EXPECT_EQ(left->Top(), 70);
    EXPECT_EQ(inner->Height(), left->ClientHeight());
}

TEST(ListBox, ExchangeKeepsTheSelectionOnTheMovedItem) {
    ScriptedUser user;
    TestForm form;
    auto* list = new TListBox(&form, "List");
    for (const char16_t* text : {u"a", u"b", u"c"}) list->Items().Add(text);
    list->SetItemIndex(1);
    // The list goes from a, b, c to a, c, b, and the selection follows "b" from 1 to 2. The next
    // exchange gives b, c, a and takes it to 0.
    list->Items().Exchange(1, 2);
    EXPECT_EQ(list->Items().Strings(2), u"b");
    EXPECT_EQ(list->ItemIndex(), 2);
    list->Items().Exchange(0, 2);
    EXPECT_EQ(list->ItemIndex(), 0);
    // The last item is followed by a line end as well.
    EXPECT_EQ(list->Items().Text(), u"b\r\nc\r\na\r\n");
}

TEST(ListBox, OutOfRangeIndexRaisesTheListError) {
    ScriptedUser user;
    TestForm form;
    auto* list = new TListBox(&form, "List");
    // An empty list has no index 0. The call throws instead of returning an empty text, and the
    // failed calls leave the selection at -1.
    EXPECT_THROW(list->Items().Strings(0), Exception);
    EXPECT_THROW(list->Items().Delete(-1), Exception);
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST(ComboBox, TypedTextLeavesNoItemSelected) {
    ScriptedUser user;
    TestForm form;
    auto* combo = new TComboBox(&form, "Combo");
    for (const char16_t* text : {u"R5G6B5", u"R8G8B8", u"Black_White"}) combo->Items().Add(text);
    combo->SetItemIndex(0);
    EXPECT_EQ(combo->Text(), u"R5G6B5");
    int changes = 0;
    combo->OnChange = [&] { ++changes; };
    // Typing replaces the whole text here, unlike in TEdit, where it is added to what is there.
    // The result is the beginning of the first item, but only the full text of an item could stand
    // for it, so nothing is selected.
    combo->TypeText(u"R5G6");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), u"R5G6");
    combo->SelectItem(2);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), u"Black_White");
    // One change comes from the typing and one from SelectItem(). The SetItemIndex() call above
    // ran before the handler was attached.
    EXPECT_EQ(changes, 2);
    combo->Items().Add(u"more");
    EXPECT_EQ(combo->Text(), u"Black_White");
}

// An editable combo box builds its edit part when first shown: the same
// steps give the same texts whether its window is already shown or opens
// only afterwards, and the box works the same once it is shown.
TEST(ComboBox, EditTextIsTheSameBeforeAndAfterTheWindowFirstShows) {
    ScriptedUser user;
    using Step = std::function<void(TComboBox&)>;
    const std::vector<Step> steps = {
        [](TComboBox& c) {
            c.Items().Assign({u"R5G6B5", u"R8G8B8", u"Black_White"});
        },
        [](TComboBox& c) { c.SetText(u"typed"); },
        [](TComboBox& c) { c.Items().Insert(0, u"first"); },
        [](TComboBox& c) { c.SetItemIndex(2); },
        [](TComboBox& c) { c.Items().Put(2, u"renamed"); },
        [](TComboBox& c) { c.Items().Delete(2); },
        [](TComboBox& c) { c.SetText(u"Black_White"); },
        [](TComboBox& c) { c.TypeText(u"R5"); },
        [](TComboBox& c) { c.Items().Clear(); },
        [](TComboBox& c) { c.SetItemIndex(-1); },
    };
    // Texts and selections after each step; the form is shown before the
    // steps or after them.
    auto run = [&](bool shownFirst) {
        // Each run gets its own form and combo box, so the two runs share nothing but the list of
        // steps.
        TestForm form;
        auto* combo = new TComboBox(&form, "Combo");
        if (shownFirst) form.Show();
        std::vector<std::pair<UnicodeString, int>> seen;
        for (const Step& step : steps) {
            step(*combo);
            seen.emplace_back(combo->Text(), combo->ItemIndex());
        }
        // For the run that began hidden this is the first show, and the entry recorded next proves
        // that it alters nothing. The steps have emptied the list by then, so "after" becomes item
        // 0.
        form.Show();
        seen.emplace_back(combo->Text(), combo->ItemIndex());
        combo->Items().Add(u"after");
        combo->SelectItem(0);
        seen.emplace_back(combo->Text(), combo->ItemIndex());
        return seen;
    };
    const auto shownFirst = run(true);
    // Two runs that are wrong in the same way would still be equal, so a few texts are also
    // checked outright. Entry 4 follows Put(2) on the selected item: renaming it changes the edit
    // text too.
    EXPECT_EQ(run(false), shownFirst);
    EXPECT_EQ(shownFirst[1].first, u"typed");
    EXPECT_EQ(shownFirst[4].first, u"renamed");
    EXPECT_EQ(shownFirst.back().first, u"after");
}

TEST(Edit, DigitsOnlyStyleRefusesTypedLettersNotSetText) {
    ScriptedUser user;
    TestForm form;
    auto* edit = new TEdit(&form, "Edit", u"");
    edit->TypeText(u"1a");
    EXPECT_EQ(edit->Text(), u"1a");
    edit->SetText(u"");
    edit->AddNumbersOnlyStyle();
    // The style drops characters one by one and not the whole input: "x" is lost, while the "0"
    // after it is kept, giving "150".
    edit->TypeText(u"15x0");
    EXPECT_EQ(edit->Text(), u"150");
    edit->SetText(u"pasted");
    EXPECT_EQ(edit->Text(), u"pasted");
}

// An edit in a hidden window hands its text to the line edit when first
// shown or typed into: the same steps give the same texts and changes
// whether the window is already shown or opens only afterwards.
TEST(Edit, TextAndChangesAreTheSameBeforeAndAfterTheWindowFirstShows) {
    ScriptedUser user;
    using Step = std::function<void(TEdit&)>;
    const std::vector<Step> steps = {
        [](TEdit& e) { e.SetText(u"汉字"); }, [](TEdit& e) { e.SetText(u"汉字"); },  // no change
        [](TEdit& e) { e.SetText(u""); },     [](TEdit& e) { e.SetText(u"12"); },
        [](TEdit& e) { e.TypeText(u"3"); },   [](TEdit& e) { e.PressKey(VK_BACK); },
        [](TEdit& e) { e.SetText(u"last"); },
    };
    auto run = [&](bool shownFirst) {
        TestForm form;
        auto* edit = new TEdit(&form, "Edit", u"first");
        int changes = 0;
        edit->OnChange = [&] { ++changes; };
        if (shownFirst) form.Show();
        std::vector<std::pair<UnicodeString, int>> seen{{edit->Text(), changes}};
        for (const Step& step : steps) {
            step(*edit);
            seen.emplace_back(edit->Text(), changes);
        }
        form.Show();
        // The typed character lands after "last", so the text set by the program leaves the caret
        // at its end in both runs.
        edit->TypeText(u"!");
        seen.emplace_back(edit->Text(), changes);
        return seen;
    };
    const auto shownFirst = run(true);
    EXPECT_EQ(run(false), shownFirst);
    // Entry 0 is the state before any step, so entry 5 follows the typed "3". The changes up to
    // there are the Chinese text, the empty text, "12" and "123"; setting the same text twice
    // counts once. Backspace, "last" and "!" bring the count to 7.
    EXPECT_EQ(shownFirst[5], (std::pair<UnicodeString, int>{u"123", 4}));
    EXPECT_EQ(shownFirst.back(), (std::pair<UnicodeString, int>{u"last!", 7}));
}

TEST(Edit, KeyDownSeesEnterAndTab) {
    ScriptedUser user;
    TestForm form;
    auto* edit = new TEdit(&form, "Edit", u"");
    std::vector<Word> keys;
    // The key is passed by reference; this handler only records it. Enter and Tab often go to
    // default buttons and focus changes, and here they must reach the handler first.
    edit->OnKeyDown = [&](Word& key, TShiftState) { keys.push_back(key); };
    edit->PressKey(VK_RETURN);
    edit->PressKey(VK_TAB);
    EXPECT_EQ(keys, (std::vector<Word>{VK_RETURN, VK_TAB}));
}

// A keyboard user tabs through a memo as through any other control: Tab
// and Shift+Tab move on and type nothing into it.
TEST(Memo, TabAndShiftTabMoveOnAndLeaveItsLinesAlone) {
    ScriptedUser user;
    TestForm form;
    auto* before = new TEdit(&form, "Before", u"");
    auto* memo = new TMemo(&form, "Memo");
    auto* after = new TButton(&form, "After", u"OK");
    before->SetBounds(5, 5, 80, 21);
    memo->SetBounds(5, 30, 200, 80);
    after->SetBounds(5, 120, 80, 25);
    form.SetClientSize(300, 200);
    form.Show();
    memo->Lines().Add(u"0x000000,");
    memo->Lines().Add(u"0x00A000,");
    // Focus may arrive some time after Show(), so the event loop runs until some control has it,
    // for at most 2 seconds.
    ASSERT_TRUE(user.RunUntil([&] { return !user.FocusedControl().empty(); }, 2000));
    // A click gives a known starting point, whichever control got the focus at first.
    user.PressMouse(*before);
    user.ReleaseMouse();
    ASSERT_EQ(user.FocusedControl(), u"Before");

    // The true in braces sets the Shift flag. The focus goes from Before to Memo to After, then
    // back through Memo to Before, so the memo is both entered and left in each direction.
    const std::vector<std::pair<TShiftState, const char16_t*>> steps = {
        {{}, u"Memo"}, {{}, u"After"}, {{true}, u"Memo"}, {{true}, u"Before"}};
    for (const auto& [shift, reached] : steps) {
        user.TypeKey(VK_TAB, shift);
        EXPECT_EQ(user.FocusedControl(), reached) << (shift.Shift ? "Shift+Tab" : "Tab");
    }
    // A Tab typed into the memo would show in the text of a line, so the texts are compared as
    // well as the count.
    EXPECT_EQ(memo->Lines().Count(), 2);
    EXPECT_EQ(memo->Lines().Strings(0), u"0x000000,");
    EXPECT_EQ(memo->Lines().Strings(1), u"0x00A000,");
}

// Edits, lists and memos made in a hidden window build their widgets when it
// is first shown: what was set before is kept, and the tab order is the
// order the controls were made in.
TEST(Controls, StateSetBeforeTheFirstShowIsKept) {
    ScriptedUser user;
    TestForm form;
    auto* first = new TEdit(&form, "First", u"one");
    auto* button = new TButton(&form, "Button", u"OK");
    auto* list = new TListBox(&form, "List");
    auto* memo = new TMemo(&form, "Memo");
    auto* hidden = new TEdit(&form, "Hidden");
    auto* off = new TEdit(&form, "Off");
    first->SetBounds(5, 6, 70, 21);
    list->SetBounds(10, 40, 120, 90);
    memo->SetAlign(TAlign::alBottom);
    hidden->SetVisible(false);
    off->SetEnabled(false);
    form.SetClientSize(300, 200);
    form.Show();

    using Bounds = std::vector<int>;
    EXPECT_EQ((Bounds{first->Left(), first->Top(), first->Width(), first->Height()}),
              (Bounds{5, 6, 70, 21}));
    EXPECT_EQ((Bounds{list->Left(), list->Top(), list->Width(), list->Height()}),
              (Bounds{10, 40, 120, 90}));
    // Bottom alignment stretches the memo to the client width of 300. Its height was never set, so
    // the expected top is worked out from whatever height it has.
    EXPECT_EQ(memo->Width(), 300);
    EXPECT_EQ(memo->Top(), 200 - memo->Height());
    EXPECT_EQ(list->Name(), u"List");
    EXPECT_FALSE(hidden->Visible());
    EXPECT_TRUE(first->Visible());
    EXPECT_FALSE(off->Enabled());
    EXPECT_TRUE(first->Enabled());

    // The window may not be active yet right after Show(), when a single SetFocus() could be lost.
    // The request is therefore repeated on each check until it holds.
    ASSERT_TRUE(user.RunUntil(
        [&] {
            first->SetFocus();
            return first->Focused();
        },
        2000));
    // The button was made second, after this edit, so it is the next stop.
    first->PressKey(VK_TAB);
    EXPECT_TRUE(button->Focused());
}

TEST(Edit, ReadOnlySetInAHiddenWindowRefusesTyping) {
    ScriptedUser user;
    TestForm form;
    auto* edit = new TEdit(&form, "Edit", u"fixed");
    edit->SetReadOnly(true);
    // Read-only refuses typed text even though the window has never been shown, and lifting it
    // makes the same call work.
    edit->TypeText(u"x");
    EXPECT_EQ(edit->Text(), u"fixed");
    edit->SetReadOnly(false);
    edit->TypeText(u"x");
    EXPECT_EQ(edit->Text(), u"fixedx");
}

// The same steps give the same items, selection and clicks whether the list's
// window is already shown or opens only afterwards.
TEST(ListBox, ItemsAndClicksAreTheSameBeforeAndAfterTheWindowFirstShows) {
    ScriptedUser user;
    using Step = std::function<void(TListBox&)>;
    const std::vector<Step> steps = {
        [](TListBox& l) { l.SetItemIndex(0); },   [](TListBox& l) { l.SetTopIndex(0); },
        [](TListBox& l) { l.Items().Clear(); },   [](TListBox& l) { l.ClickItem(0); },
        [](TListBox& l) { l.Items().Add(u"a"); }, [](TListBox& l) { l.Items().Insert(0, u"b"); },
        [](TListBox& l) { l.ClickItem(1); },      [](TListBox& l) { l.Items().Exchange(0, 1); },
        [](TListBox& l) { l.Items().Delete(0); }, [](TListBox& l) { l.Items().Clear(); },
    };
    auto run = [&](bool shownFirst) {
        TestForm form;
        auto* list = new TListBox(&form, "List");
        int clicks = 0;
        list->OnClick = [&] { ++clicks; };
        if (shownFirst) form.Show();
        std::vector<std::vector<int>> seen;
        auto look = [&] {
            seen.push_back({list->Items().Count(), list->ItemIndex(), list->TopIndex(), clicks});
        };
        // Recorded once before any step, so entry n shows the state after n steps.
        look();
        for (const Step& step : steps) {
            step(*list);
            look();
        }
        form.Show();
        list->Items().Add(u"after");
        list->ClickItem(0);
        look();
        return seen;
    };
    const auto shownFirst = run(true);
    EXPECT_EQ(run(false), shownFirst);
    // Adding "a", inserting "b" before it and clicking item 1 selects "a"; the exchange then takes
    // it to index 0. The two clicks are that one and the earlier ClickItem(0) on the empty list,
    // which counts although there is nothing to select.
    EXPECT_EQ(shownFirst[8], (std::vector<int>{2, 0, 0, 2}));  // exchanged with its selection
    EXPECT_EQ(shownFirst.back(), (std::vector<int>{1, 0, 0, 3}));
}

TEST(Memo, LinesEndWithALineEnd) {
    ScriptedUser user;
    TestForm form;
    auto* memo = new TMemo(&form, "Memo");
    EXPECT_EQ(memo->Lines().Count(), 0);
    memo->Lines().Add(u"first");
    memo->Lines().Add(u"");
    memo->Lines().Add(u"third");
    // The empty text is a line of its own, which shows as two line ends in a row in the joined
    // text.
    EXPECT_EQ(memo->Lines().Count(), 3);
    EXPECT_EQ(memo->Lines().Text(), u"first\r\n\r\nthird\r\n");
    memo->Lines().Delete(1);
    memo->Lines().Insert(0, u"zero");
    // Deleting the empty line and inserting "zero" leaves zero, first, third, so index 2 is now
    // "third".
    memo->Lines().Put(2, u"last");
    EXPECT_EQ(memo->Lines().Text(), u"zero\r\nfirst\r\nlast\r\n");
    memo->Lines().Clear();
    EXPECT_EQ(memo->Lines().Count(), 0);
}

// The same edits give the same lines whether the memo's window is already
// shown or opens only afterwards, line breaks inside a line's text included.
TEST(Memo, LinesAreTheSameBeforeAndAfterTheWindowFirstShows) {
    ScriptedUser user;
    using Step = std::function<void(TStrings&)>;
    const std::vector<Step> steps = {
        [](TStrings& l) { l.Clear(); },
        [](TStrings& l) { l.Add(u"a\nb"); },
        [](TStrings& l) { l.Put(0, u"x\r\ny\rz"); },
        [](TStrings& l) { l.Insert(1, u"mid\u2029dle"); },
        [](TStrings& l) { l.Put(l.Count() - 1, u""); },
        [](TStrings& l) { l.Add(u"end"); },
        [](TStrings& l) { l.Delete(l.Count() - 1); },
        [](TStrings& l) { l.Delete(0); },
        [](TStrings& l) { l.Exchange(0, 1); },
        [](TStrings& l) { l.Insert(l.Count(), u"tail"); },
        [](TStrings& l) { l.SetText(u"one\r\ntwo\n"); },
        [](TStrings& l) { l.Put(1, u"2\n"); },
    };
    auto run = [&](bool shownFirst) {
        TestForm form;
        auto* memo = new TMemo(&form, "Memo");
        if (shownFirst) form.Show();
        std::vector<UnicodeString> seen;
        for (const Step& step : steps) {
            step(memo->Lines());
            seen.push_back(memo->Lines().Text());
        }
        form.Show();
        seen.push_back(memo->Lines().Text());
        memo->Lines().Add(u"after");
        seen.push_back(memo->Lines().Text());
        return seen;
    };
    const auto shownFirst = run(true);
    EXPECT_EQ(run(false), shownFirst);
    // There is no entry for the starting state here, so entry 3 follows the fourth step. Add()
    // split "a\nb" into two lines, Put() turned the first into x, y and z, and Insert() broke its
    // text at the paragraph separator U+2029: x, mid, dle, y, z, b.
    EXPECT_EQ(shownFirst[3], u"x\r\nmid\r\ndle\r\ny\r\nz\r\nb\r\n");
    // SetText() takes the final "\n" as the end of "two" and adds no line. Put() keeps the empty
    // piece after "2\n" as a line, hence the blank one before "after".
    EXPECT_EQ(shownFirst.back(), u"one\r\n2\r\n\r\nafter\r\n");
}

TEST(Events, AnExceptionInAHandlerGoesToTheExceptionBox) {
    ScriptedUser user;
    TestForm form;
    auto* button = new TButton(&form, "Button", u"Go");
    int after = 0;
    button->OnClick = [&] {
        // The text is no whole number, so this throws and the increment below is skipped. The
        // exception must not leave Click(): it ends in the list that the scripted user keeps.
        StrToInt(u"12a");
        ++after;
    };
    button->Click();
    ASSERT_EQ(user.Exceptions().size(), 1u);
    EXPECT_EQ(user.Exceptions()[0], u"'12a' is not a valid integer value");
    EXPECT_EQ(after, 0);
    button->SetEnabled(false);
    // A disabled button does not run its handler, so no second exception is recorded.
    button->Click();
    EXPECT_EQ(user.Exceptions().size(), 1u);
}

TEST(CheckBox, ChangingCheckedClicks) {
    ScriptedUser user;
    TestForm form;
    auto* box = new TCheckBox(&form, "Box", u"ReverseX", false);
    int clicks = 0;
    box->OnClick = [&] { ++clicks; };
    // The first call changes the state and counts as a click, the repeat changes nothing and does
    // not. Click() then turns the box off again, which makes two.
    box->SetChecked(true);
    box->SetChecked(true);
    box->Click();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2);
}

TEST(RadioGroup, ItemIndexAndClicks) {
    ScriptedUser user;
    TestForm form;
    auto* group = new TRadioGroup(&form, "Rotation", u"Rotation",
                                  {u"0 Degree", u"R 90 Degree", u"L 90 Degree"}, 0);
    int clicks = 0;
    group->OnClick = [&] { ++clicks; };
    EXPECT_EQ(group->ItemIndex(), 0);
    group->ClickItem(2);
    EXPECT_EQ(group->ItemIndex(), 2);
    // Selecting by program moves the index without a click, unlike TCheckBox::SetChecked(), so the
    // count stays at the one from ClickItem().
    group->SetItemIndex(1);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

TEST(Timer, FiresWhileTheLoopRunsAndStopsWhenDisabled) {
    ScriptedUser user;
    TestForm form;
    auto* timer = new TTimer(&form, "Timer1", 20, false);
    int ticks = 0;
    timer->OnTimer = [&] {
        // The timer is switched off from inside its own handler, which has to stop the ticks that
        // would follow.
        if (++ticks == 3) timer->SetEnabled(false);
    };
    timer->SetEnabled(true);
    EXPECT_TRUE(user.RunUntil([&] { return ticks == 3; }, 2000));
    // Four more intervals of 20 ms pass, long enough for a timer that had not stopped to tick
    // again.
    user.RunFor(80);
    EXPECT_EQ(ticks, 3);
}

TEST(Timer, NoTickComesBeforeItsInterval) {
    // Lower bounds only: on a busy machine a tick may come late, never early.
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    ScriptedUser user;
    TestForm form;
    // A timer that runs on: its n-th tick comes n intervals after the start.
    auto* running = new TTimer(&form, "Running", 50, false);
    int runningTicks = 0;
    Clock::time_point runningStart;
    running->OnTimer = [&] {
        ++runningTicks;
        // Measured from the common start and not from the previous tick, so small early steps
        // cannot add up unseen: the eighth tick may not come before 400 ms.
        EXPECT_GE(Clock::now() - runningStart, milliseconds(50) * runningTicks) << runningTicks;
        if (runningTicks == 8) running->SetEnabled(false);
    };
    // A timer switched off in its handler and on again with a new interval,
    // as the conversion batches use theirs (200 ms to the first tick, then 50).
    auto* stepped = new TTimer(&form, "Stepped", 200, false);
    int steppedTicks = 0;
    Clock::time_point armed;
    milliseconds due(200);
    stepped->OnTimer = [&] {
        // Switched off first, so the timer stands still while the handler checks this wait and
        // sets up the next.
        stepped->SetEnabled(false);
        ++steppedTicks;
        EXPECT_GE(Clock::now() - armed, due) << steppedTicks;
        if (steppedTicks == 8) return;
        due = milliseconds(50);
        // Taken before the timer is enabled again, so the measured time is never shorter than the
        // timer's own wait. Taken afterwards, a punctual tick could look early.
        armed = Clock::now();
        stepped->SetInterval(50);
        stepped->SetEnabled(true);
    };
    // Both starts are read before either timer is enabled, for the same reason.
    runningStart = armed = Clock::now();
    running->SetEnabled(true);
    stepped->SetEnabled(true);
    // The stepped timer needs at least 200 + 7 * 50 = 550 ms. The limit is far above that, so a
    // slow machine does not fail the test.
    EXPECT_TRUE(user.RunUntil([&] { return runningTicks == 8 && steppedTicks == 8; }, 10000));
}

TEST(Image, AutoSizeTakesThePictureSize) {
    ScriptedUser user;
    TestForm form;
    auto* box = new TScrollBox(&form, "ScrollBox1");
    box->SetAlign(TAlign::alClient);
    auto* image = new TImage(box, "Image1");
    image->SetAutoSize(true);
    TBitmap picture;
    picture.SetSize(37, 21);
    // The window is never shown: the image must take the size when the picture is set, not when it
    // is first painted.
    image->SetPicture(picture);
    EXPECT_EQ(image->Width(), 37);
    EXPECT_EQ(image->Height(), 21);
}

TEST(Form, AnImagePaintsItsPictureAndItsChangesInPlace) {
    ScriptedUser user;
    TestForm form;
    auto* image = new TImage(&form, "Image1");
    image->SetAutoSize(true);
    TBitmap picture;
    picture.SetSize(37, 21);
    for (int y = 0; y < 21; ++y) {
        // Each pixel gets its own value: the lowest byte is 3 * x and the top one is x + 10 * y.
        // The largest, at (36, 20), is 0xEC486C, so nothing overflows 24 bits, and swapped,
        // shifted or mirrored pixels would show.
        for (int x = 0; x < 37; ++x) picture.SetPixel(x, y, 0x010203u * x + 0x0A0000u * y);
    }
    image->SetPicture(picture);
    EXPECT_EQ(image->Painted().Pixels(), picture.Pixels());  // hidden window
    form.Show();
    // The last pixel is changed, where a size that is one too small would be noticed. Invalidate()
    // follows because the edit is made in the picture itself, without another SetPicture().
    image->EditPicture().SetPixel(36, 20, 0x00FF00u);
    image->Invalidate();
    EXPECT_EQ(image->Painted().Pixel(36, 20), 0x00FF00u);
    EXPECT_EQ(image->Painted().Pixel(0, 0), picture.Pixel(0, 0));
}

TEST(Form, ControlsCarryTheirNames) {
    ScriptedUser user;
    TestForm form;
    auto* group = new TGroupBox(&form, "GroupBox1", u"Control");
    // The button's parent is the group box and not the form, so names are checked at both levels.
    auto* button = new TButton(group, "BtnSConvert", u"Single Convert");
    EXPECT_EQ(button->Name(), u"BtnSConvert");
    EXPECT_EQ(group->Name(), u"GroupBox1");
}

TEST(Form, MenuItemsAndModalWindows) {
    ScriptedUser user;
    TestForm form;
    auto* menu = new TMainMenu(&form, "MainMenu1");
    TMenuItem* item = menu->AddItem("File1", u"Exit");
    int chosen = 0;
    item->OnClick = [&] { ++chosen; };
    item->Click();
    EXPECT_EQ(item->Caption(), u"Exit");
    EXPECT_EQ(chosen, 1);

    TestForm dialog;
    auto* ok = new TButton(&dialog, "Button1", u"OK");
    ok->OnClick = [&] { dialog.SetModalResult(TModalResult::mrOk); };
    // The answer has to be registered before ShowModal(), which does not return until the dialog
    // has a result. Clicking OK sets that result, which ends the call and hides the dialog.
    user.AnswerModal([&](TForm&) { ok->Click(); });
    EXPECT_EQ(dialog.ShowModal(), TModalResult::mrOk);
    EXPECT_FALSE(dialog.Visible());
}

TEST(Form, ClosingAToolWindowHidesIt) {
    ScriptedUser user;
    TestForm form;
    auto* edit = new TEdit(&form, "Edit", u"kept");
    int closes = 0;
    form.OnClose = [&](TCloseAction&) { ++closes; };
    form.Show();
    // Closing runs OnClose and hides the window but destroys nothing, so the pointer to the edit
    // stays usable and its text is there on the next Show(). Showing the window again adds no
    // close.
    form.Close();
    EXPECT_FALSE(form.Visible());
    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(edit->Text(), u"kept");
    EXPECT_EQ(closes, 1);
}

}  // namespace
