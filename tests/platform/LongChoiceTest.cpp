// The choice that takes long lists: every entry of one Append in one go, a
// long list popping up as a scrolled list, and the control what a choice is
// afterwards (selection, entries, data, events).
#include "LongChoice.h"
#include "OnScreen.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

namespace {

wxArrayString Entries(const wxString& stem, unsigned count)
{
    wxArrayString entries;
    for (unsigned k = 0; k < count; ++k)
        entries.Add(wxString::Format("%s %u", stem, k));
    return entries;
}

class LongChoiceTest : public ::testing::Test
{
protected:
    // A new choice on a frame of its own, shown.
    void MakeChoice()
    {
        TearDown();
        frame = new wxFrame(nullptr, wxID_ANY, "LongChoiceTest");
        choice = new LongChoice(frame, wxID_ANY);
        choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
            ++events;
            chosen = event.GetInt();
        });
        frame->Show();
        events = 0;
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        frame = nullptr;
    }

    void ExpectEntries(const wxArrayString& expected)
    {
        ASSERT_EQ(choice->GetCount(), expected.size());
        for (unsigned k = 0; k < expected.size(); ++k) {
            if (choice->GetString(k) != expected[k]) {
                ADD_FAILURE() << "entry " << k << ": " << choice->GetString(k) << ", not " << expected[k];
                return;
            }
        }
    }

    // Clicks the middle of the control, as the user opens its list.
    void ClickChoice()
    {
        wxUIActionSimulator user;
        const wxRect rect = choice->GetScreenRect();
        user.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        user.MouseClick();
    }

    wxFrame* frame = nullptr;
    LongChoice* choice = nullptr;
    int events = 0;
    int chosen = -1;
};

}  // namespace

TEST_F(LongChoiceTest, TakesEveryEntryAndStaysAChoice)
{
    const struct {
        const char* what;
        unsigned count;
        bool asList;
    } cases[] = {
        {"a short list", 20, false},
        {"a list of just the length of a menu", LongChoice::LONG_LIST, false},
        {"a long list", LongChoice::LONG_LIST + 1, true},
        {"ten thousand entries", 10000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeChoice();
        wxArrayString expected = Entries("Profile", c.count);
        choice->Append(expected);
        ExpectEntries(expected);
        EXPECT_EQ(choice->PopsUpAsList(), c.asList);
        EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);

        // Entries put in before the selected one move it along.
        choice->SetSelection(3);
        const wxArrayString front = Entries("Front", 2);
        choice->Insert(front, 0);
        expected.insert(expected.begin(), front.begin(), front.end());
        ExpectEntries(expected);
        EXPECT_EQ(choice->GetSelection(), 5);
        EXPECT_EQ(choice->GetStringSelection(), "Profile 3");

        // One by one, data and removal as for any choice.
        choice->Append("Last", reinterpret_cast<void*>(7));
        EXPECT_EQ(choice->GetClientData(choice->GetCount() - 1), reinterpret_cast<void*>(7));
        EXPECT_EQ(choice->GetClientData(0), nullptr);
        choice->Delete(0);
        EXPECT_EQ(choice->GetString(0), "Front 1");
        EXPECT_EQ(choice->GetCount(), c.count + 2);
        EXPECT_EQ(choice->GetStringSelection(), "Profile 3");
        EXPECT_EQ(events, 0);

        // A new list in place of the old.
        const wxArrayString other = Entries("Other", c.count);
        choice->Set(other);
        ExpectEntries(other);
        choice->SetSelection(static_cast<int>(c.count) - 1);
        EXPECT_EQ(choice->GetStringSelection(), other.Last());
        EXPECT_EQ(events, 0);
    }
}

// A long list opens as the program's own scrolled list of every entry, at
// the chosen one: keys move in it and Enter chooses as the menu would,
// Escape closes it without a choice, and a click on an entry chooses it.
TEST_F(LongChoiceTest, ALongListOpensAsAListToChooseFrom)
{
    MakeChoice();
    const unsigned count = 10000;
    choice->Append(Entries("Profile", count));
    choice->SetSelection(5000);
    frame->SetSize(400, 200);
    // Clicked where the display shows it (a window manager places it).
    ASSERT_TRUE(WaitUntilOnScreen(frame)) << ScreenState(frame);

    ClickChoice();
    ASSERT_TRUE(WaitUntil([&] { return choice->OpenList() != nullptr; }));
    wxListBox* list = choice->OpenList();
    EXPECT_EQ(list->GetCount(), count);
    EXPECT_EQ(list->GetSelection(), 5000);
    EXPECT_EQ(list->GetString(9999), "Profile 9999");
    ASSERT_TRUE(WaitUntil([&] { return list->HasFocus(); }));
    wxUIActionSimulator user;
    user.Char(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return list->GetSelection() == 5001; }));
    EXPECT_EQ(events, 0);
    user.Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return events == 1; }));
    EXPECT_EQ(chosen, 5001);
    EXPECT_EQ(choice->GetSelection(), 5001);
    EXPECT_TRUE(WaitUntil([&] { return choice->OpenList() == nullptr; }));

    ClickChoice();
    ASSERT_TRUE(WaitUntil([&] { return choice->OpenList() != nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return choice->OpenList()->HasFocus(); }));
    user.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return choice->OpenList() == nullptr; }));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(choice->GetSelection(), 5001);

    // A click on an entry chooses it (one that is chosen already only
    // closes the list).
    ClickChoice();
    ASSERT_TRUE(WaitUntil([&] { return choice->OpenList() != nullptr; }));
    list = choice->OpenList();
    const wxRect rows = list->GetScreenRect();
    user.MouseMove(rows.GetPosition() + wxPoint(rows.width / 2, rows.height / 2));
    user.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return choice->OpenList() == nullptr; }));
    HandlePendingEvents();
    EXPECT_EQ(choice->GetSelection(), list->GetSelection());
    if (choice->GetSelection() == 5001) {
        EXPECT_EQ(events, 1);
    } else {
        EXPECT_EQ(events, 2);
        EXPECT_EQ(chosen, choice->GetSelection());
    }

    // End, Page Up and Home move through the list; nothing is chosen
    // before Enter.
    const int before = events;
    ClickChoice();
    ASSERT_TRUE(WaitUntil([&] { return choice->OpenList() != nullptr; }));
    list = choice->OpenList();
    user.Char(WXK_END);
    ASSERT_TRUE(WaitUntil([&] { return list->GetSelection() == 9999; }));
    user.Char(WXK_PAGEUP);
    ASSERT_TRUE(WaitUntil([&] { return list->GetSelection() < 9999; }));
    EXPECT_GT(list->GetSelection(), 9000);
    user.Char(WXK_HOME);
    ASSERT_TRUE(WaitUntil([&] { return list->GetSelection() == 0; }));
    user.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return choice->OpenList() == nullptr; }));
    EXPECT_EQ(events, before);
}
