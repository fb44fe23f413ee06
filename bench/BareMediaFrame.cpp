// The yardstick of the start-up benchmark: a bare wxWidgets frame holding one
// media control of the main window's size, with the library's default
// playback back end, shown at once.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/mediactrl.h>
#include <wx/sizer.h>

class BareMediaApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bare frame");
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        frame->SetSizer(sizer);
        wxMediaCtrl* media = new wxMediaCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, 200),
                                             wxNO_BORDER);
        media->SetMinSize(wxSize(240, 259));
        sizer->Add(media, 1, wxEXPAND);
        sizer->SetSizeHints(frame);
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(BareMediaApp);
