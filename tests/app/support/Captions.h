// Checks the captions a window shows: the texts of its static texts,
// buttons, check boxes, radio buttons and group boxes. Each shows its whole
// text as the program means it, stands apart from the captions beside it and
// from the edges of the window (or page) that holds it.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <sstream>
#include <string>
#include <vector>

// The least room, in pixels, between two captions and between a caption and
// the edge of the window or page that holds it.
constexpr int kCaptionRoom = 4;

namespace captions_detail {

inline bool ShowsCaption(wxWindow* w)
{
    if (dynamic_cast<wxBitmapButton*>(w))
        return false;
    return dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxButton*>(w) || dynamic_cast<wxCheckBox*>(w) ||
           dynamic_cast<wxRadioButton*>(w) || dynamic_cast<wxStaticBox*>(w);
}

// The shown controls below the window: those of a notebook's page in view
// only.
inline void Collect(wxWindow* parent, std::vector<wxWindow*>* out)
{
    if (auto* book = dynamic_cast<wxNotebook*>(parent)) {
        if (book->GetCurrentPage())
            Collect(book->GetCurrentPage(), out);
        return;
    }
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        out->push_back(child);
        Collect(child, out);
    }
}

// The text the control shows, keyboard markers taken out.
inline wxString ShownText(wxWindow* w)
{
    return wxControl::RemoveMnemonics(w->GetLabel());
}

inline std::string Name(wxWindow* w)
{
    return (wxString(w->GetClassInfo()->GetClassName()) + " \"" + w->GetLabel() + "\"").utf8_string();
}

// A "&" that the toolkit would take for a keyboard marker: any in a static
// text, which has no keyboard marker to show; in a button, box or check box
// one that marks no letter (a blank, a sign, the end).
inline bool HasStrayMarker(wxWindow* w)
{
    const wxString label = w->GetLabel();
    for (size_t i = 0; i < label.length(); ++i) {
        if (label[i] != '&')
            continue;
        if (i + 1 < label.length() && label[i + 1] == '&') {
            ++i;
            continue;
        }
        if (dynamic_cast<wxStaticText*>(w))
            return true;
        if (i + 1 >= label.length() || !wxIsalnum(label[i + 1]))
            return true;
    }
    return false;
}

}  // namespace captions_detail

// What is wrong with the captions of the window as it is laid out now, one
// line for each fault; none when every caption shows whole and apart.
inline std::vector<std::string> CaptionFaults(wxTopLevelWindow* window)
{
    using namespace captions_detail;
    std::vector<wxWindow*> shown;
    Collect(window, &shown);
    std::vector<wxWindow*> captions;
    for (wxWindow* w : shown) {
        if (ShowsCaption(w) && !ShownText(w).empty())
            captions.push_back(w);
    }

    std::vector<std::string> faults;
    auto fault = [&faults](wxWindow* w, const std::string& what) {
        faults.push_back(Name(w) + ": " + what);
    };
    for (wxWindow* w : captions) {
        const wxSize size = w->GetSize();
        if (HasStrayMarker(w))
            fault(w, "an \"&\" that is taken for a keyboard marker");

        // The whole text within the control.
        wxCoord width = 0, height = 0;
        const wxFont font = w->GetFont();
        w->GetTextExtent(ShownText(w), &width, &height, nullptr, nullptr, &font);
        const bool box = dynamic_cast<wxStaticBox*>(w) != nullptr;
        if (width > size.x - (box ? 2 * kCaptionRoom : 0) || (!box && height > size.y)) {
            std::ostringstream text;
            text << "text of " << width << "x" << height << " in a control of " << size.x << "x" << size.y;
            fault(w, text.str());
        }
        w->InvalidateBestSize();
        const wxSize best = w->GetBestSize();
        if (size.x < best.x || size.y < best.y) {
            std::ostringstream text;
            text << "given " << size.x << "x" << size.y << " of a best size of " << best.x << "x" << best.y;
            fault(w, text.str());
        }

        // Within its window or notebook page, off its edges (a control made
        // of others may put a caption at its own edge).
        wxWindow* holder = w->GetParent();
        while (!holder->IsTopLevel() && !dynamic_cast<wxNotebook*>(holder->GetParent()))
            holder = holder->GetParent();
        const wxRect rect(holder->ScreenToClient(w->GetScreenPosition()), size);
        const wxSize room = holder->GetClientSize();
        if (rect.x < kCaptionRoom || rect.y < kCaptionRoom || rect.GetRight() >= room.x - kCaptionRoom ||
            rect.GetBottom() >= room.y - kCaptionRoom) {
            std::ostringstream text;
            text << "at " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << " in "
                 << room.x << "x" << room.y;
            fault(w, text.str());
        }
    }

    // Apart from each other; a group box holds captions, so only its title
    // is compared with the captions beside it.
    for (size_t a = 0; a < captions.size(); ++a) {
        for (size_t b = a + 1; b < captions.size(); ++b) {
            wxWindow* first = captions[a];
            wxWindow* second = captions[b];
            if (first->GetParent() != second->GetParent())
                continue;
            wxRect ra = first->GetRect();
            wxRect rb = second->GetRect();
            for (wxRect* r : {&ra, &rb}) {
                if (r == &ra ? dynamic_cast<wxStaticBox*>(first) : dynamic_cast<wxStaticBox*>(second))
                    r->height = std::min(r->height, first->GetCharHeight());
            }
            ra.Inflate(kCaptionRoom / 2);
            rb.Inflate(kCaptionRoom - kCaptionRoom / 2);
            if (ra.Intersects(rb))
                fault(first, "runs into " + Name(second));
        }
    }
    return faults;
}
