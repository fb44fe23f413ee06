#include "framepreview.h"

#include "CommandLine.h"

#include "AppResources.h"
#include "DVDUtils.h"
#include "ExecProcBase.h"
#include "FFmpegConverter.h"
#include "FileNames.h"
#include "FileStamp.h"
#include "PlainText.h"
#include "Toolkit.h"
#include "WindowPlacement.h"
#include "ProcLauncherBase.h"
#include "Prompts.h"
#include "TakenNames.h"
#include "TempFiles.h"
#include "Utils.h"
#include "ffmpegwt.h"
#include "frmmain.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

wxIMPLEMENT_CLASS(framePreview, wxFrame);

wxBEGIN_EVENT_TABLE(framePreview, wxFrame)
    EVT_CLOSE(framePreview::OnCloseWindow)
    EVT_COMMAND_SCROLL_TOP(ID_SLIDER, framePreview::OnSliderPosScroll)
    EVT_COMMAND_SCROLL_BOTTOM(ID_SLIDER, framePreview::OnSliderPosScroll)
    EVT_COMMAND_SCROLL_LINEUP(ID_SLIDER, framePreview::OnSliderPosScroll)
    EVT_COMMAND_SCROLL_LINEDOWN(ID_SLIDER, framePreview::OnSliderPosScroll)
    EVT_COMMAND_SCROLL_PAGEUP(ID_SLIDER, framePreview::OnSliderPosScroll)
    EVT_COMMAND_SCROLL_PAGEDOWN(ID_SLIDER, framePreview::OnSliderPosScroll)
    EVT_COMMAND_SCROLL_THUMBTRACK(ID_SLIDER, framePreview::OnSliderPosScroll)
    EVT_COMMAND_SCROLL_THUMBRELEASE(ID_SLIDER, framePreview::OnSliderPosScroll)
    EVT_COMMAND_SCROLL_CHANGED(ID_SLIDER, framePreview::OnSliderPosScroll)
    EVT_BUTTON(ID_BUTTON_SAVE_IMAGE, framePreview::OnButtonSaveImageClick)
    EVT_BUTTON(ID_BUTTON_UPDATE_IMAGE, framePreview::OnButtonUpdateImageClick)
    EVT_BUTTON(wxID_OK, framePreview::OnOkClick)
wxEND_EVENT_TABLE()

namespace {

const char* const kSaveFilter = "JPEG File (*.jpg)|*.jpg|BMP File (*.bmp)|*.bmp";

// Loads the snapshot, quietly: a half-written or foreign file simply
// counts as not loadable.
bool LoadSnapshot(wxImage* image)
{
    const wxString path = framePreview::SnapshotPath();
    if (!wxFileName::FileExists(path))
        return false;
    wxLogNull quiet;
    return image->LoadFile(path, wxBITMAP_TYPE_JPEG) && image->IsOk();
}

// The picture at the shape a player shows it: the tool gives a snapshot
// of pixels that are not square their shape as its JFIF density, in no
// unit (8:9 for a DVD's 4:3 picture at 720x480), and so does the file it
// is taken from; the picture is drawn that much wider (or higher).
void ShowAsShown(wxImage* image)
{
    if (!image->HasOption(wxIMAGE_OPTION_RESOLUTIONUNIT) ||
        image->GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT) != wxIMAGE_RESOLUTION_NONE)
        return;
    const int across = image->GetOptionInt(wxIMAGE_OPTION_RESOLUTIONX);
    const int down = image->GetOptionInt(wxIMAGE_OPTION_RESOLUTIONY);
    if (across <= 0 || down <= 0 || across == down)
        return;
    const double shape = static_cast<double>(across) / down;
    const int width = shape > 1 ? static_cast<int>(std::lround(image->GetWidth() * shape)) : image->GetWidth();
    const int height = shape < 1 ? static_cast<int>(std::lround(image->GetHeight() / shape)) : image->GetHeight();
    if (width > 0 && height > 0 && width <= 16384 && height <= 16384)
        image->Rescale(width, height, wxIMAGE_QUALITY_HIGH);
}

}  // namespace

framePreview::framePreview()
    : m_imageWidth(0), m_imageHeight(0), m_durationMs(0)
{
    Init();
}

framePreview::framePreview(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                           const wxSize& size, long style)
    : m_imageWidth(0), m_imageHeight(0), m_durationMs(0)
{
    Init();
    Create(parent, id, caption, pos, size, style);
    // The window takes the default colour of a button (its OK button's).
    SetBackgroundColour(ButtonColour());
}

framePreview::~framePreview() = default;

void framePreview::Init()
{
    m_fileNameLabel = nullptr;
    m_imagePanel = nullptr;
    m_slider = nullptr;
    m_positionLabel = nullptr;
    m_saveButton = nullptr;
    m_okButton = nullptr;
    m_hintText = nullptr;
}

bool framePreview::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                          const wxSize& size, long style)
{
    wxFrame::Create(parent, id, caption, pos, size, style);
    SetWindowIconFromFile(this, "Quillfern.ico");
    return true;
}

void framePreview::BuildControls()
{
    if (m_controlsBuilt)
        return;
    m_controlsBuilt = true;
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre();
}

bool framePreview::Show(bool show)
{
    if (show)
        BuildControls();
    return wxFrame::Show(show);
}

void framePreview::CreateControls()
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    // The file name is shown over the picture and labels no control.
    m_fileNameLabel = new PlainText(this, ID_FILE_NAME_LABEL, wxEmptyString);
    top->Add(m_fileNameLabel, 0, wxLEFT | wxRIGHT | wxTOP, 5);

    m_imagePanel = new wxScrolledWindow(this, ID_IMAGE_PANEL, wxDefaultPosition, wxSize(100, 100),
                                        wxSUNKEN_BORDER | wxHSCROLL | wxVSCROLL);
    m_imagePanel->SetScrollbars(1, 1, 0, 0);
    Toolkit::SetAccessibleName(m_imagePanel, _("Preview"));
    top->Add(m_imagePanel, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 5);

    m_slider = new wxSlider(this, ID_SLIDER, 0, 0, SLIDER_MAX, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
    top->Add(m_slider, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    Toolkit::SetAccessibleName(m_slider, _("Position"));

    m_positionLabel = new wxStaticText(this, ID_POSITION_LABEL, _("0ms"));
    top->Add(m_positionLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_saveButton = new wxButton(this, ID_BUTTON_SAVE_IMAGE, _("Save Image"));
    if (ShowToolTips())
        m_saveButton->SetToolTip(_("Save Image"));
    buttons->Add(m_saveButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxButton* updateButton = new wxButton(this, ID_BUTTON_UPDATE_IMAGE, _("Update"));
    if (ShowToolTips())
        updateButton->SetToolTip(_("Update"));
    buttons->Add(updateButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_okButton = new wxButton(this, wxID_OK, _("OK"));
    if (ShowToolTips())
        m_okButton->SetToolTip(_("OK"));
    buttons->Add(m_okButton, 1, wxEXPAND | wxALL, 5);

    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    m_hintText = new wxStaticText(this, wxID_STATIC, _("Moving the slider bar may takes a while."));
    top->Add(m_hintText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // The frame is drawn by the panel that shows it, in the panel's own
    // paint handler; painting never changes the layout.
    m_imagePanel->Bind(wxEVT_PAINT, &framePreview::OnPaint, this);
    m_slider->Bind(wxEVT_LEFT_UP, &framePreview::OnLeftUp, this);
    m_slider->Bind(wxEVT_KEY_DOWN, &framePreview::OnKeyDown, this);
    m_slider->Bind(wxEVT_KEY_UP, &framePreview::OnKeyUp, this);
}

// ---------------------------------------------------------------------------
// Requests and grabs

wxString framePreview::SnapshotPath()
{
    return OwnTempDir() + "_snapshot_.jpg";
}

int64_t framePreview::PositionMs(int sliderValue, int64_t durationMs)
{
    if (sliderValue <= 0 || durationMs <= 0)
        return 0;
    if (sliderValue >= SLIDER_MAX)
        return durationMs;
    // Clip lengths stay far below the range where this product overflows
    // 64 bits (about 292 million years).
    return static_cast<int64_t>(sliderValue) * durationMs / SLIDER_MAX;
}

wxString framePreview::SeekText(int64_t positionMs)
{
    // Integer arithmetic: the library's "C" double formatting follows the
    // process locale here and would give "3,33".
    const long long hundredths = (static_cast<long long>(positionMs < 0 ? 0 : positionMs) + 5) / 10;
    return wxString::Format("%lld.%02lld", hundredths / 100, hundredths % 100);
}

wxString framePreview::GrabCommand(const wxString& command, const wxString& seekText, int run)
{
    const wxString seek = " -ss " + seekText + " -vframes 1";
    const wxString image = " -f image2 -an";
    wxString first = run == 1 ? seek : wxString();
    wxString second = run == 1 ? image : seek + image;
    if (run == LAST_PICTURE_RUN) {
        // The last seconds of the clip, each picture written over the one
        // before: the file ends with the last one.
        first = " -sseof -3";
        second = image + " -update 1";
    }
    // One pass that leaves quoted text (the file names) as it is.
    return CommandLine::ReplaceOutsideQuotes(command, {{"$ARG[preview1]", first}, {"$ARG[preview2]", second}});
}

wxString framePreview::LastPictureCommand(const wxString& inputPath)
{
    // The tool of the media probe.
    return ffmpegwt_cmd(FFMpegZr() + " -nostdin -i " + CommandLine::QuotePath(inputPath) +
                        " -map 0:V:0 -c copy -f null -");
}

void framePreview::SetParam(wxString command, int seconds, wxString fileName, wxString inputPath, bool hasPicture)
{
    BuildControls();
    if (fileName != m_fileName)
        m_slider->SetValue(0);
    m_durationMs = seconds > 0 ? static_cast<int64_t>(seconds) * 1000 : 0;
    m_command = std::move(command);
    m_fileName = std::move(fileName);
    m_inputPath = std::move(inputPath);
    m_inputHasPicture = hasPicture;
}

void framePreview::SetPositionLabel()
{
    wxString label;
    label << static_cast<long long>(PositionMs(m_slider->GetValue(), m_durationMs)) << "ms";
    m_positionLabel->SetLabel(label);
}

framePreview::GrabResult framePreview::RunGrab(const wxString& command)
{
    long code;
    wxString out, err;
    int startError = 0;
    {
        wxBusyCursor wait;
        code = SyncExecute(command, &out, &err, true, nullptr, &startError);
    }
    // The snapshot is this copy's (another running copy shares the folder).
    TempFiles::NoteWritten(SnapshotPath());
    m_toolFailure.clear();
    if (wxFileName::FileExists(SnapshotPath()))
        return GRAB_PICTURE;
    if (code == 0)
        return GRAB_NO_PICTURE;
    // A tool that could not be started, or that ended with a failure (the
    // input is gone or unreadable, the command is refused), fails the same
    // way for every seek: only a run that ended well without a picture is
    // worth another way of seeking.
    const bool started = SyncToolRan(code, startError);
    m_toolFailure =
        FFmpegConverter::EndReason(started ? code : EXIT_STATUS_LAUNCH_FAILED, command, err, out, startError);
    return started ? GRAB_TOOL_FAILED : GRAB_NOT_STARTED;
}

int64_t framePreview::LastPictureMs()
{
    if (m_inputPath.empty())
        return -1;
    wxBusyCursor wait;
    return LastPictureOf(m_inputPath);
}

int64_t framePreview::LastPictureOf(const wxString& inputPath)
{
    wxString out, err;
    const long code = SyncExecute(LastPictureCommand(inputPath), &out, &err, true);
    double seconds = 0;
    if (code != 0 || !ReadReachedTime(err, &seconds) || seconds < 0)
        return -1;
    return static_cast<int64_t>(seconds * 1000 + 0.5);
}

wxString framePreview::NoPictureReason(GrabResult result, int64_t positionMs)
{
    // A tool that did not start has seen nothing of the clip.
    if (result == GRAB_NOT_STARTED)
        return m_toolFailure;
    // Of a clip without a picture the tool can only say that there is no
    // stream to make a picture of: the media probe says why.
    if (!m_inputHasPicture)
        return _("the clip has no picture");
    if (result == GRAB_TOOL_FAILED)
        return m_toolFailure;
    // The tool ran well and found no picture at the position. The clip's
    // length counts its sound: where the sound runs on after the picture,
    // the slider reaches past the picture's end.
    const int64_t last = LastPictureMs();
    if (last < 0 || positionMs <= last)
        return wxString();
    return wxString::Format(_("the position %lldms lies after the clip's last picture at %lldms (the clip's "
                              "length counts its sound, which runs on longer)"),
                            static_cast<long long>(positionMs), static_cast<long long>(last));
}

void framePreview::ShowPreview()
{
    // The grab keeps the event loop running. A slider release, a key or an
    // "Update" meanwhile must not start a second grab that would delete the
    // snapshot the running tool is writing; it is kept instead, and once the
    // running grab is over the frame is grabbed again with the last request
    // (the command and the slider position as they are then).
    if (m_grabbing) {
        m_grabPending = true;
        return;
    }
    BuildControls();
    m_grabbing = true;
    // Nor may the main window go away under the grab: a close request
    // meanwhile is carried out once the grab is over.
    std::optional<frmMain::ListOperation> holdMain;
    if (auto* main = dynamic_cast<frmMain*>(GetParent()))
        holdMain.emplace(main);

    GrabResult result = GRAB_NO_PICTURE;
    wxString why;
    do {
        m_grabPending = false;
        const wxString snapshot = SnapshotPath();
        if (wxFileName::FileExists(snapshot)) {
            wxLogNull quiet;
            wxRemoveFile(snapshot);
        }
        SetPositionLabel();
        const int64_t position = PositionMs(m_slider->GetValue(), m_durationMs);
        const wxString seek = SeekText(position);
        const wxString command = m_command;
        // The slider's end is the clip's end, where there is no picture to
        // seek to: the last picture is taken. So it is where a position
        // lies past the clip's last picture (its length was not known).
        const bool atEnd = m_slider->GetValue() >= SLIDER_MAX && position > 0;
        // Each next run only after one that ended well without a picture.
        const auto another = [&result] { return result == GRAB_NO_PICTURE && !SynchronousWait::Ending(); };
        if (atEnd) {
            result = RunGrab(GrabCommand(command, seek, LAST_PICTURE_RUN));
        } else {
            result = RunGrab(GrabCommand(command, seek, 1));
            if (another())
                result = RunGrab(GrabCommand(command, seek, 2));
            if (position > 0 && another())
                result = RunGrab(GrabCommand(command, seek, LAST_PICTURE_RUN));
        }
        // Why there is no picture, unless a request that came meanwhile
        // supersedes this grab (a look at the clip keeps the event loop
        // running too: a request during it is taken as well).
        why.clear();
        if (result != GRAB_PICTURE && !m_grabPending && !SynchronousWait::Ending())
            why = NoPictureReason(result, position);
        // A request that came meanwhile supersedes this frame.
    } while (m_grabPending && !SynchronousWait::Ending());
    m_grabbing = false;

    // A grab ended because the program closes is no failure to tell.
    if (SynchronousWait::Ending())
        return;
    if (result != GRAB_PICTURE) {
        ShowNoPicture();
        wxString message = _("Can't create snapshot image.");
        if (!why.empty())
            message += "\n" + why;
        Prompts::Message(message, _("Message"), wxOK | wxICON_EXCLAMATION);
        // Where the message stood is drawn again with the rest.
        Refresh(true);
        return;
    }
    m_bitmapErrorLogged = false;
    load_bitmap();
    Show(true);
    // The new picture comes to the front, also when another window (the
    // main window the user has just clicked) stands over the preview.
    Raise();
    Refresh(true);
}

void framePreview::ShowNoPicture()
{
    // The picture of an earlier request is not this request's: the window
    // shows none, under the file name and the position that were asked
    // for, all of it drawn anew.
    m_bitmap = wxNullBitmap;
    m_fileNameLabel->SetLabelText(FileNames::Readable(m_fileName));
    Layout();
    Refresh(true);
    Update();
}

void framePreview::load_bitmap()
{
    BuildControls();
    if (!wxFileName::FileExists(SnapshotPath()))
        return;
    // A file name is shown as it is: an "&" in it is no keyboard marker.
    m_fileNameLabel->SetLabelText(FileNames::Readable(m_fileName));
    wxImage image;
    if (!LoadSnapshot(&image)) {
        Layout();
        return;
    }
    ShowAsShown(&image);
    m_imageWidth = image.GetWidth();
    m_imageHeight = image.GetHeight();
    m_bitmap = wxBitmap(image);
    FitToPicture();
    m_imagePanel->Refresh();
}

wxRect framePreview::DisplayArea() const
{
    // The display of the main window while the window is hidden.
    return DisplayAreaOf(IsShown() || !GetParent() ? this : GetParent());
}

void framePreview::FitToPicture()
{
    const wxSize picture(m_imageWidth, m_imageHeight);
    const wxRect area = DisplayArea();

    // The panel's inside is the picture's size; its border comes on top.
    m_imagePanel->SetVirtualSize(picture);
    m_imagePanel->SetMinSize(wxDefaultSize);
    m_imagePanel->SetMinClientSize(picture);
    m_fileNameLabel->SetMinSize(wxDefaultSize);

    // The window stays on the display: a file name wider than the display
    // is cut, and a picture larger than the room it leaves is shown in a
    // smaller panel that scrolls.
    auto excess = [&] {
        const wxSize needed = ClientToWindowSize(GetSizer()->GetMinSize());
        return wxSize(std::max(0, needed.x - area.width), std::max(0, needed.y - area.height));
    };
    const wxSize label = m_fileNameLabel->GetBestSize();
    const int labelRoom = WindowToClientSize(area.GetSize()).x - 10;  // its borders
    if (label.x > labelRoom)
        m_fileNameLabel->SetMinSize(wxSize(std::max(0, labelRoom), label.y));
    const wxSize over = excess();
    if (over.x > 0 || over.y > 0) {
        const wxSize inside(std::max(1, picture.x - over.x), std::max(1, picture.y - over.y));
        m_imagePanel->SetMinSize(wxDefaultSize);
        m_imagePanel->SetMinClientSize(inside);
    }

    SetMinSize(wxDefaultSize);
    GetSizer()->SetSizeHints(this);

    // Opened centred on the main window; moved, when it must be, only so far
    // that all of it lies on the display.
    if (!IsShown())
        Centre();
    const wxPoint place = PlaceInside(GetRect(), area, false).GetPosition();
    if (place != GetPosition())
        Move(place);
}

// ---------------------------------------------------------------------------
// Painting, slider and buttons

void framePreview::OnPaint(wxPaintEvent& event)
{
    wxPaintDC dc(m_imagePanel);
    m_imagePanel->DoPrepareDC(dc);
    // After a failed grab there is no snapshot: the panel is left empty,
    // the whole of what is painted.
    const bool snapshot = wxFileName::FileExists(SnapshotPath());
    if (!snapshot || !m_bitmap.IsOk()) {
        dc.SetBackground(wxBrush(m_imagePanel->GetBackgroundColour()));
        dc.Clear();
    }
    if (!snapshot)
        return;
    if (m_bitmap.IsOk()) {
        dc.DrawBitmap(m_bitmap, 0, 0, false);
    } else if (!m_bitmapErrorLogged) {
        m_bitmapErrorLogged = true;
        wxLogError("m_bitmap error");
    }
}

void framePreview::OnSliderPosScroll(wxScrollEvent& event)
{
    SetPositionLabel();
}

void framePreview::OnLeftUp(wxMouseEvent& event)
{
    // The slider finishes its own handling of the release first; the grab
    // follows from the event loop.
    CallAfter(&framePreview::ShowPreview);
    event.Skip();
}

void framePreview::OnKeyDown(wxKeyEvent& event)
{
    m_keyPressedOnSlider = true;
    event.Skip();
}

void framePreview::OnKeyUp(wxKeyEvent& event)
{
    if (m_keyPressedOnSlider) {
        m_keyPressedOnSlider = false;
        CallAfter(&framePreview::ShowPreview);
    }
    event.Skip();
}

bool framePreview::HasPicture() const
{
    // As the window paints it: the picture of the last grab, while its
    // snapshot is there.
    return m_bitmap.IsOk() && wxFileName::FileExists(SnapshotPath());
}

void framePreview::OnButtonSaveImageClick(wxCommandEvent& event)
{
    // Said before a file name is asked for, which could not be used.
    if (!HasPicture()) {
        Prompts::Message(_("There is no picture to save."), _("Message"), wxOK | wxICON_EXCLAMATION);
        return;
    }
    const wxString path =
        Prompts::ChooseFile(this, _("Save Image file..."), wxEmptyString, wxEmptyString, kSaveFilter, wxFD_SAVE);
    if (path.empty())
        return;
    // Whatever stands at the name (a link too, also one that points
    // nowhere) is asked about.
    if (FileStamp::Of(path).present &&
        !Prompts::AskYesNo(_("File is already exist. over write?"), _("Save Preview Image"),
                           wxYES_NO | wxICON_QUESTION))
        return;

    // The format follows the extension (".jpg" JPEG, ".bmp" BMP). The
    // picture replaces the name as a new file: written into the file that
    // stands there, it would reach what a link there points at, and every
    // other name of that file.
    bool saved = false;
    wxImage image;
    wxImageHandler* handler = wxImage::FindHandler(wxFileName(path).GetExt().Lower(), wxBITMAP_TYPE_ANY);
    if (handler && LoadSnapshot(&image)) {
        wxLogNull quiet;
        wxMemoryOutputStream picture;
        if (image.SaveFile(picture, handler->GetType())) {
            std::string bytes(static_cast<size_t>(picture.GetSize()), '\0');
            picture.CopyTo(&bytes[0], bytes.size());
            saved = WriteAsNewFile(path, bytes);
        }
    }
    if (!saved)
        Prompts::Message(_("Can't save the image."), _("Message"), wxOK | wxICON_EXCLAMATION);
}

void framePreview::OnButtonUpdateImageClick(wxCommandEvent& event)
{
    // The request goes up from the slider to the main window, which builds
    // the command afresh and grabs again.
    wxWindow* slider = FindWindow(ID_SLIDER);
    if (slider)
        wxQueueEvent(slider->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, ID_PREVIEW_REQUEST));
}

void framePreview::OnOkClick(wxCommandEvent& event)
{
    Show(false);
}

void framePreview::OnCloseWindow(wxCloseEvent& event)
{
    Show(false);
}

wxBitmap framePreview::GetBitmapResource(const wxString& name)
{
    return wxNullBitmap;
}

wxIcon framePreview::GetIconResource(const wxString& name)
{
    return wxNullIcon;
}

bool framePreview::ShowToolTips()
{
    return true;
}
