// What a screen reader says of the DVD window's controls, read over the
// accessibility bus as a screen reader reads it: with every group shown,
// each control by its own label or by its purpose, never blank, never by a
// neighbour's label.
#include "DvdWindowSupport.h"

#include "ScreenReader.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace {

// Adds nothing to DvdWindowTest; the test runs on the window and helpers that fixture provides.
class DvdScreenReaderTest : public DvdWindowTest
{
};

}  // namespace

TEST_F(DvdScreenReaderTest, EveryGroupSaysEachControlAsWhatItIs)
{
    // A fatal assertion, so without the bus the test fails at once instead of passing with nothing
    // read; the message names the variable QF_TEST_ACCESSIBILITY for whoever runs it.
    ASSERT_TRUE(OnTheAccessibilityBus()) << "this test needs the accessibility bus (QF_TEST_ACCESSIBILITY)";
    // A fatal failure inside BuildFullLayout ends the test here, so ExpectSaidAs never reads a
    // half-built window.
    ASSERT_NO_FATAL_FAILURE(BuildFullLayout());
    // Each entry pairs a control with what the reader must say: ByOwnLabel for controls read by
    // their own text, Said for the rest. Each grid is listed twice, once for the grid and once for
    // its inner grid window, and both must give the grid's name. The three range buttons are
    // fetched by id with FindWindow.
    ExpectSaidAs(window, {
                             ByOwnLabel(window->buttonOpenDrive),
                             ByOwnLabel(window->buttonOpenFolder),
                             {window->textDvdFolder, {Said("Select VIDEO_TS folder on DVD Drive")}},
                             ByOwnLabel(window->buttonFolderDialog),
                             {window->bitmapbuttonEject, {Said("Eject dvd disk")}},
                             {window->bitmapbuttonMain, {Said("goto main panel")}},
                             {window->gridTitle, {Said("DVD Title")}},
                             {window->gridTitle->GetGridWindow(), {Said("DVD Title")}},
                             {window->listAudio, {Said("Language")}},
                             {window->listSubtitle, {Said("Subtitle")}},
                             {window->sliderPosition, {Said("Position")}},
                             {window->comboboxFormat, {Said("Output Format")}},
                             {window->sliderVolume, {Said("Volume")}},
                             {window->comboboxVideoBitrate, {Said("VBitrate")}},
                             {window->comboboxAudioBitrate, {Said("ABitrate")}},
                             {window->bitmapbuttonStop, {Said("Stop")}},
                             {window->bitmapbuttonConvert, {Said("Convert")}},
                             ByOwnLabel(window->checkboxChapter),
                             {window->gridChapter, {Said("DVD Chapter")}},
                             {window->gridChapter->GetGridWindow(), {Said("DVD Chapter")}},
                             ByOwnLabel(window->FindWindow(frmDVD::ID_BUTTON_RANGE_BEGIN)),
                             {window->textRangeBegin, {Said("Range Begin")}},
                             ByOwnLabel(window->FindWindow(frmDVD::ID_BUTTON_RANGE_END)),
                             {window->textRangeEnd, {Said("Range End")}},
                             ByOwnLabel(window->FindWindow(frmDVD::ID_BUTTON_RANGE_CLEAR)),
                         });
}
