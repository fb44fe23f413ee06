// Where a drawn shape lies in a picture that a conversion or a preview
// made, for the tests of the pictures' shapes.
#pragma once

#include "BatchSupport.h"

#include "framepreview.h"

#include "AspectFixResizeParam.h"
#include "CommandLine.h"
#include "ExecProcBase.h"

#include <gtest/gtest.h>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>

// The box around the pixels of a picture whose green is at least the
// threshold (white of a drawn square: 128; the grey of a picture against
// black pads: 64); an empty box when there are none.
inline wxRect BrightExtent(const wxImage& image, int threshold = 128)
{
    int left = image.GetWidth(), right = -1, top = image.GetHeight(), bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetGreen(x, y) < threshold)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
}

// The first frame of a clip, as a picture (its pixels as they are stored).
inline wxImage FirstFrame(const wxString& clip, const wxString& picture)
{
    wxString out, err;
    const wxString command = "/usr/bin/ffmpeg -v error -y -i " + CommandLine::Quote(clip) +
                             " -frames:v 1 -update 1 " + CommandLine::Quote(picture);
    wxImage image;
    wxLogNull quiet;
    if (SyncExecute(command, &out, &err, true) == 0)
        image.LoadFile(picture);
    return image;
}

// Whether a white square came out square: its width over its height is 1
// within what the sizes' rounding leaves.
inline void ExpectSquare(const wxImage& image, const char* what)
{
    ASSERT_TRUE(image.IsOk()) << what;
    const wxSize white = BrightExtent(image).GetSize();
    ASSERT_GT(white.y, 0) << what;
    EXPECT_NEAR(1.0, double(white.x) / white.y, 0.08) << what << ": the square is " << white.x << "x" << white.y;
}

// Batches of clips whose pictures are shown at another shape than they are
// stored at, through a shipped profile with the aspect fix.
class PictureShapeTest : public BatchTest
{
protected:
    // The shipped profile whose title begins so, with the aspect fix of the
    // method (0 pad margin, 1 cut margin).
    void OpenShippedWithFix(const wxString& title, int method)
    {
        ASSERT_NO_FATAL_FAILURE(OpenShipped(title));
        AspectFixResizeParam* fix = frame->configParam->aspectFixResizeParam;
        fix->SetFixAspect(true);
        fix->SetFixAspectMethod(method);
    }

    // The clips as the rows of the list, added as a user adds them: probed
    // by the real alternative build.
    void AddClips(const std::vector<wxString>& paths)
    {
        ClearRows();
        for (const wxString& path : paths)
            frame->AddFileEntry(path);
        ASSERT_EQ(static_cast<int>(paths.size()), frame->inputFileGrid->GetNumberRows());
    }

    // The row becomes the current input.
    void Choose(int row, const wxString& clip)
    {
        frame->inputFileGrid->SelectRow(row);
        frame->SetInputFilePath();
        ASSERT_EQ(clip, frame->inputFilePath);
    }

    // The preview of the current input, as its snapshot.
    wxImage PreviewPicture()
    {
        frame->Preview();
        const std::vector<wxString> messages = Messages();
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? std::string() : messages[0].utf8_string());
        wxImage preview;
        wxLogNull quiet;
        preview.LoadFile(framePreview::SnapshotPath());
        return preview;
    }

    // Runs Debian's ffmpeg with the arguments (a clip is made).
    static void Ffmpeg(const wxString& arguments)
    {
        wxString out, err;
        ASSERT_EQ(0, SyncExecute("/usr/bin/ffmpeg -v error -y " + arguments, &out, &err, true)) << err.utf8_string();
    }
};
