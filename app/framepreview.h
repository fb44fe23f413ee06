// The preview window: one frame of the current input, grabbed at a chosen
// position with the current settings. Made once by the main window, hidden;
// closing it only hides it.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <cstdint>

class wxStaticText;
class wxScrolledWindow;
class wxSlider;
class wxButton;
class wxPaintEvent;
class wxScrollEvent;
class wxMouseEvent;
class wxKeyEvent;

#define SYMBOL_FRAMEPREVIEW_STYLE (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)

class framePreview : public wxFrame
{
    wxDECLARE_CLASS(framePreview);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_FRAMEPREVIEW = 10053,
        ID_SLIDER = 10000,
        ID_POSITION_LABEL = 10010,
        ID_BUTTON_SAVE_IMAGE = 10021,
        ID_BUTTON_UPDATE_IMAGE = 10022,
        ID_FILE_NAME_LABEL = 10091,
        ID_IMAGE_PANEL = 10092,
    };
    enum { SLIDER_MAX = 1000 };

    framePreview();
    framePreview(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                 const wxSize& size, long style);
    ~framePreview() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void Init();
    void CreateControls();
    // The window is made without its controls; they are built (and the
    // window fitted to them) when the first request comes, or the window is
    // first shown (once; later calls do nothing).
    void BuildControls();
    bool ControlsBuilt() const { return m_controlsBuilt; }
    bool Show(bool show = true) override;

    // Stores the next request: the preview command (with "$ARG[preview1]"
    // and "$ARG[preview2]" still in it), the clip length in whole seconds
    // and the input's file name. Another file name puts the slider back to 0.
    // The input's path, and hasPicture false when the media probe found no
    // picture in it, tell why a grab finds no picture.
    void SetParam(wxString command, int seconds, wxString fileName, wxString inputPath = wxString(),
                  bool hasPicture = true);
    // Grabs the frame at the slider position and shows the window. A call
    // that comes while a grab is under way (the grab keeps the event loop
    // running) is kept: when the running grab ends, the frame is grabbed
    // again with the request stored last, so the picture shown is always
    // that of the last request. Another way of seeking (after the input,
    // then the clip's last picture) is tried only when a run ended well
    // without a picture; a tool that cannot start or ends with a failure
    // runs once. After a failed grab the window shows no picture, and the
    // message says why when that is known; after a successful one the
    // window is shown and raised.
    void ShowPreview();
    bool IsGrabbing() const { return m_grabbing; }
    // A request came during the running grab and waits for it to end.
    bool IsGrabPending() const { return m_grabPending; }

    // The window shows a picture (one that Save Image can save).
    bool HasPicture() const;

    // Loads the snapshot into m_bitmap and fits the window to it.
    void load_bitmap();
    // The part of the display that the window may take.
    wxRect DisplayArea() const;

    // The snapshot file the preview commands write.
    static wxString SnapshotPath();
    // Slider value to milliseconds of a clip of durationMs, without overflow.
    static int64_t PositionMs(int sliderValue, int64_t durationMs);
    // The seek text for a position: seconds with two decimals and "." as
    // the decimal mark, whatever the locale.
    static wxString SeekText(int64_t positionMs);
    // The runs of a grab: the template with the preview placeholders filled
    // for seeking before the input (run 1) or after it (run 2), or for the
    // last picture of the clip (LAST_PICTURE_RUN, seekText unused).
    // Placeholders are replaced only where they stand as words of the
    // command, never inside a quoted file name.
    enum { LAST_PICTURE_RUN = 3 };
    static wxString GrabCommand(const wxString& command, const wxString& seekText, int run);
    // The command that reads every packet of the clip's first video stream
    // (cover art aside) and drops them: the time it reaches is that of the
    // clip's last picture.
    static wxString LastPictureCommand(const wxString& inputPath);
    // When the clip's last picture comes, in milliseconds, by that command;
    // -1 when that cannot be found.
    static int64_t LastPictureOf(const wxString& inputPath);

    void OnCloseWindow(wxCloseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSliderPosScroll(wxScrollEvent& event);
    void OnButtonSaveImageClick(wxCommandEvent& event);
    void OnButtonUpdateImageClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);

    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);
    static bool ShowToolTips();

    wxBitmap m_bitmap;
    int m_imageWidth;
    int m_imageHeight;
    int64_t m_durationMs;
    wxString m_command;
    wxString m_fileName;
    wxStaticText* m_fileNameLabel;
    wxScrolledWindow* m_imagePanel;
    wxSlider* m_slider;
    wxStaticText* m_positionLabel;
    wxButton* m_saveButton;
    wxButton* m_okButton;
    wxStaticText* m_hintText;

private:
    void SetPositionLabel();
    // After a failed grab: no picture, the window drawn anew.
    void ShowNoPicture();
    // Fits the window to the picture and keeps it on the display.
    void FitToPicture();
    enum GrabResult { GRAB_PICTURE, GRAB_NO_PICTURE, GRAB_TOOL_FAILED, GRAB_NOT_STARTED };
    // A run of the tool; one that failed leaves why in m_toolFailure.
    GrabResult RunGrab(const wxString& command);
    // Why the grab at positionMs that ended with result found no picture,
    // for the message; empty when that is not known.
    wxString NoPictureReason(GrabResult result, int64_t positionMs);
    // When the input's last picture comes, in milliseconds; -1 when that
    // cannot be found.
    int64_t LastPictureMs();

    wxString m_inputPath;
    bool m_inputHasPicture = true;
    wxString m_toolFailure;
    bool m_controlsBuilt = false;
    bool m_grabbing = false;
    bool m_grabPending = false;
    // The slider got the press of the key now held: only its release grabs
    // (the release of a key pressed elsewhere, such as the Return that
    // closed a message box, does not).
    bool m_keyPressedOnSlider = false;
    bool m_bitmapErrorLogged = false;
};
