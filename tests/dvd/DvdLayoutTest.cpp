// The DVD window's layout on a display of 1024 x 768 pixels with the
// toolkit's default theme: every text fits its control, and the window with
// all its groups shown stays on the display, with and without a window
// manager's frame around it.
#include "DvdWindowSupport.h"
#include "WindowFit.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DvdLayoutTest : public DvdWindowTest
{
protected:
    // What a control needs to show its text whole: for a label the extent
    // of its text, for the others the size the toolkit gives a fresh
    // control of the same kind, font and texts.
    wxSize Needed(wxWindow* control)
    {
        // Made without its text, given the font, then the text, so that
        // nothing of the default font stays in its measure.
        // A label needs the width of its text in its font.
        if (dynamic_cast<wxStaticText*>(control))
            return control->GetTextExtent(control->GetLabel());
        std::unique_ptr<wxControl> fresh;
        if (dynamic_cast<wxCheckBox*>(control))
            fresh.reset(new wxCheckBox(window, wxID_ANY, wxEmptyString));
        else if (dynamic_cast<wxButton*>(control))
            fresh.reset(new wxButton(window, wxID_ANY, wxEmptyString));
        else if (dynamic_cast<wxComboBox*>(control))
            fresh.reset(new wxComboBox(window, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                       nullptr, control->GetWindowStyleFlag() & wxCB_READONLY));
        else if (dynamic_cast<wxListBox*>(control))
            fresh.reset(new wxListBox(window, wxID_ANY));
        else
            return wxSize(0, 0);
        fresh->SetFont(control->GetFont());
        if (auto* list = dynamic_cast<wxListBox*>(control)) {
            static_cast<wxListBox*>(fresh.get())->Append(list->GetStrings());
        } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
            auto* freshCombo = static_cast<wxComboBox*>(fresh.get());
            freshCombo->Append(combo->GetStrings());
            freshCombo->SetValue(combo->GetValue());
        } else {
            fresh->SetLabel(control->GetLabel());
        }
        fresh->InvalidateBestSize();
        const wxSize needed = fresh->GetBestSize();
        fresh.release()->Destroy();
        return needed;
    }

    static wxString Describe(wxWindow* control)
    {
        return wxString(control->GetClassInfo()->GetClassName()) + " \"" + control->GetLabel() + "\"";
    }
};

TEST_F(DvdLayoutTest, EveryTextFitsItsControl)
{
    ASSERT_NO_FATAL_FAILURE(BuildFullLayout());
    const wxSize client = window->GetClientSize();
    int checked = 0;
    for (wxWindow* control : window->GetChildren()) {
        if (!control->IsShown() || dynamic_cast<wxBitmapButton*>(control) || dynamic_cast<wxStaticBox*>(control))
            continue;
        SCOPED_TRACE(Describe(control).utf8_str().data());
        const wxSize needed = Needed(control);
        if (needed.x > 0) {
            ++checked;
            EXPECT_GE(control->GetSize().x, needed.x);
        }
        // Nothing reaches beyond the window.
        const wxRect rect = control->GetRect();
        EXPECT_LE(rect.GetRight(), client.x - 1);
        EXPECT_LE(rect.GetBottom(), client.y - 1);
    }
    EXPECT_GE(checked, 20);
    // The stream lists show their entries whole, the number at the end
    // included.
    EXPECT_EQ(window->listAudio->GetString(1), "Scottish Gaelic<129>");
    EXPECT_EQ(window->listSubtitle->GetString(2), "Scottish Gaelic<31>");

    // The grid headings and cells, drawn two pixels in from each side, and
    // the columns inside their grid.
    for (wxGrid* grid : {window->gridTitle, window->gridChapter}) {
        const wxFont labelFont = grid->GetLabelFont();
        const wxFont cellFont = grid->GetDefaultCellFont();
        int columns = grid->GetRowLabelSize();
        for (int col = 0; col < grid->GetNumberCols(); ++col) {
            SCOPED_TRACE(grid->GetColLabelValue(col).ToStdString());
            int width = 0, height = 0;
            grid->GetTextExtent(grid->GetColLabelValue(col), &width, &height, nullptr, nullptr, &labelFont);
            EXPECT_GE(grid->GetColSize(col), width + 4);
            for (int row = 0; row < grid->GetNumberRows(); ++row) {
                SCOPED_TRACE(grid->GetCellValue(row, col).ToStdString());
                grid->GetTextExtent(grid->GetCellValue(row, col), &width, &height, nullptr, nullptr, &cellFont);
                EXPECT_GE(grid->GetColSize(col), width + 4);
            }
            columns += grid->GetColSize(col);
        }
        EXPECT_LE(columns, grid->GetClientSize().x);
    }
    EXPECT_EQ(window->gridChapter->GetCellValue(1, 1), "00:00:04.800");

    // The status line, whatever it says.
    const wxString longer = "mencoder process failed: the output file cannot be read, and a long translation.";
    for (const wxString& status : {wxString("Ready"), wxString("mencoder process started."),
                                   wxString("mencoder 100.0 % Converted"), wxString("mencoder process completed."),
                                   wxString("mencoder process canceled."),
                                   wxString("mencoder process failed: the output file cannot be read."),
                                   wxString("mencoder process failed: the output file is too short."),
                                   wxString("No DVD drive found."), longer}) {
        SCOPED_TRACE(status.ToStdString());
        window->ShowStatus(status);
        ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
        EXPECT_EQ(window->labelStatus->GetLabel(), status);
        EXPECT_GE(window->labelStatus->GetSize().x, Needed(window->labelStatus).x);
        EXPECT_LE(window->labelStatus->GetRect().GetRight(), window->GetClientSize().x - 1);
        EXPECT_GE(window->labelStatus->GetRect().x, window->checkboxChapter->GetRect().GetRight());
    }

    // The volume label, from one end of the slider to the other.
    for (int v : {-50, 0, 50}) {
        window->sliderVolume->SetValue(v);
        wxCommandEvent moved(wxEVT_SLIDER, frmDVD::ID_SLIDER_VOLUME);
        moved.SetInt(v);
        window->GetEventHandler()->ProcessEvent(moved);
        ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
        EXPECT_GE(window->labelVolume->GetSize().x, Needed(window->labelVolume).x) << v;
    }
}

TEST_F(DvdLayoutTest, TheWindowWithTheChapterGroupStaysOnTheDisplay)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(wxDisplay(0u).GetGeometry().GetSize(), wxSize(1024, 768));
    // Wherever the window was before it grew: centred as it was built, or
    // moved by the user to a lower or a right corner.
    const struct {
        const char* name;
        bool move;
        wxPoint place;
    } cases[] = {
        {"centred", false, {}},
        {"low on the display", true, {100, 500}},
        {"in the lower right corner", true, {900, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTool("mplayer", kFullIdentify);
        BuildWithShippedFormats();
        if (c.move) {
            window->Move(c.place);
            Pump();
        }
        OpenFolder("/dvd");
        ShowChapterGroup();
        ASSERT_TRUE(WaitFor([&] { return IsOnScreen(window) && area.Contains(window->GetRect()); }))
            << window->GetRect().x << "," << window->GetRect().y << " " << window->GetRect().width << "x"
            << window->GetRect().height;
        // As the display server shows it, with the frame.
        ExpectWholeOnTheScreen(window);
        delete window;
        window = nullptr;
    }
}

TEST(DvdLayoutOnDisplays, TheWindowStaysWholeWithAWindowManagersFrame)
{
    ExpectPassingOnDisplays("DvdLayoutTest.TheWindowWithTheChapterGroupStaysOnTheDisplay", 1,
                            {{"1024x768", "openbox"}});
}

}  // namespace
