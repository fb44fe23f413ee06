// The shipped DVD format file and language list: they load, every template
// is well formed, and every conversion template really converts a small
// DVD-Video folder with Debian's mencoder.
#include "CommandLine.h"
#include "ReadTranscoding.h"
#include "TestEnv.h"
#include "Utils.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <set>

#include <unistd.h>

namespace {

wxString DataFile(const wxString& name)
{
    return SourceDir() + "/data/" + name;
}

// The default macros that the DVD window fills, each only at its first
// occurrence, and the plain ones that it replaces everywhere.
const char* const kDefaultMacros[] = {"<%b=", "<%ab=", "<%ar=", "<%ac=", "<%scale=", "<%dsize=", "<%volume="};
const char* const kPlainMacros[] = {"<%CoresPath%>", "<%output%>", "<%input%>"};

// The text after the first "<%output%>" up to the next double quote.
wxString OutputExtension(const wxString& command)
{
    const int at = command.Find("<%output%>");
    if (at == wxNOT_FOUND)
        return wxString();
    const wxString rest = command.Mid(at + wxStrlen("<%output%>"));
    const int quote = rest.Find('"');
    return quote == wxNOT_FOUND ? rest : rest.Left(quote);
}

// One default macro: the value, or the macro's own default when the value
// is empty.
wxString FillDefault(const wxString& text, const wxString& begin, const wxString& value)
{
    const size_t p = text.find(begin);
    if (p == wxString::npos)
        return text;
    const size_t q = text.find("%>", p);
    if (q == wxString::npos)
        return text;
    const wxString replacement = value.empty() ? text.substr(p + begin.length(), q - p - begin.length()) : value;
    return text.substr(0, p) + replacement + text.substr(q + 2);
}

struct Format
{
    unsigned int index;
    wxString title;
    wxString command0;
    wxString command1;
};

std::vector<Format> ShippedFormats()
{
    ReadTransCoding reader(DataFile("Transcoding_dvd.ini"));
    std::vector<Format> formats;
    for (unsigned int i = 0; i < reader.Count(); ++i)
        formats.push_back({i, reader.GetValueString(i, "Title"), reader.GetValueString(i, "Command0").Strip(wxString::trailing),
                           reader.GetValueString(i, "Command1").Strip(wxString::trailing)});
    return formats;
}

TEST(DvdFormatFile, EveryFormatHasTitleAndWellFormedTemplates)
{
    const std::vector<Format> formats = ShippedFormats();
    ASSERT_GE(formats.size(), 3u);
    std::set<wxString> titles;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.title.utf8_str());
        EXPECT_FALSE(f.title.empty()) << "section " << f.index;
        EXPECT_TRUE(titles.insert(f.title).second) << "title twice";
        ASSERT_FALSE(f.command0.empty());
        EXPECT_TRUE(f.command0.StartsWith("<%CoresPath%>/mencoder <%input%> ")) << f.command0.utf8_str();

        // The output is written quoted, as "<%output%>" + extension.
        const wxString ext = OutputExtension(f.command0);
        EXPECT_TRUE(ext.StartsWith(".") && ext.length() > 1) << ext.utf8_str();
        EXPECT_NE(f.command0.Find("\"<%output%>" + ext + "\""), wxNOT_FOUND);

        // Only the macros that the window fills; a default macro that stood
        // twice would reach the tool unfilled the second time.
        for (const wxString& command : {f.command0, f.command1}) {
            wxString rest = command;
            for (const char* plain : kPlainMacros)
                rest.Replace(plain, "");
            for (const char* macro : kDefaultMacros) {
                const size_t first = rest.find(macro);
                if (first == wxString::npos)
                    continue;
                EXPECT_EQ(rest.find(macro, first + 1), wxString::npos) << macro << " twice";
                const size_t end = rest.find("%>", first);
                ASSERT_NE(end, wxString::npos) << macro << " not closed";
                rest.erase(first, end + 2 - first);
            }
            EXPECT_EQ(rest.Find("<%"), wxNOT_FOUND) << "unknown macro in " << rest.utf8_str();
            EXPECT_EQ(rest.Find("%>"), wxNOT_FOUND) << rest.utf8_str();
        }
    }
}

TEST(DvdFormatFile, LanguageListParses)
{
    wxTextFile file;
    ASSERT_TRUE(file.Open(DataFile("lang.txt")));
    ASSERT_GT(file.GetLineCount(), 50u);
    std::set<wxString> codes;
    wxString english;
    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        const wxString line = file.GetLine(i);
        SCOPED_TRACE(line.utf8_str());
        const int blank = line.Find(' ');
        ASSERT_NE(blank, wxNOT_FOUND) << "line " << i + 1;
        const wxString code = line.Left(blank);
        const wxString name = line.Mid(blank + 1);
        EXPECT_EQ(code.length(), 2u);
        EXPECT_TRUE(code.IsAscii() && code.Lower() == code);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name, name.Strip(wxString::both));
        EXPECT_TRUE(codes.insert(code).second) << "code twice";
        if (code == "en")
            english = name;
    }
    EXPECT_EQ(english, "English");
    for (const char* code : {"de", "fr", "es", "ja", "zh"})
        EXPECT_EQ(codes.count(code), 1u) << code;
}

bool Installed(const wxString& tool)
{
    return CommandLine::ResolveProgram(tool) != tool;
}

class DvdConversionTest : public TempEnvTest
{
protected:
    // A DVD-Video folder of one 4 s title with two chapters and one audio
    // stream (aid 128).
    bool MakeDvdFolder(const wxString& folder)
    {
        wxString out, err;
        const wxString mpg = env.Work() + "/in.mpg";
        if (SyncExecute("ffmpeg -v error -y -f lavfi -i testsrc=size=720x576:rate=25:duration=4 -f lavfi -i "
                        "sine=frequency=440:duration=4 -target pal-dvd " + CommandLine::Quote(mpg),
                        &out, &err, true) != 0) {
            ADD_FAILURE() << err.utf8_str();
            return false;
        }
        wxSetEnv("VIDEO_FORMAT", "PAL");
        const long titles = SyncExecute("dvdauthor -o " + CommandLine::Quote(folder) + " -t -c 0,2 " + CommandLine::Quote(mpg),
                                        &out, &err, true);
        const long toc = SyncExecute("dvdauthor -o " + CommandLine::Quote(folder) + " -T", &out, &err, true);
        wxUnsetEnv("VIDEO_FORMAT");
        if (titles != 0 || toc != 0 || !wxFileExists(folder + "/VIDEO_TS/VIDEO_TS.IFO")) {
            ADD_FAILURE() << err.utf8_str();
            return false;
        }
        return true;
    }
};

// Each conversion template, filled as the DVD window fills it (a one-second
// range of title 1, audio stream 128, no subtitle, typed bitrates, a volume
// change, the other macros at their defaults), converts with mencoder into
// a file that ffprobe reads.
TEST_F(DvdConversionTest, EveryConversionTemplateConverts)
{
    for (const char* tool : {"mencoder", "ffmpeg", "ffprobe", "dvdauthor"})
        if (!Installed(tool))
            GTEST_SKIP() << tool << " is not installed";

    // Blanks and a quote in the names: the template must keep them whole.
    const wxString dvd = env.Work() + "/my \"disc\" folder";
    ASSERT_TRUE(MakeDvdFolder(dvd));
    ASSERT_TRUE(wxMkdir(env.Work() + "/cores"));
    ASSERT_EQ(symlink(CommandLine::ResolveProgram("mencoder").utf8_str(), "cores/mencoder"), 0);

    const std::vector<Format> formats = ShippedFormats();
    ASSERT_FALSE(formats.empty());
    for (const Format& f : formats) {
        SCOPED_TRACE(f.title.utf8_str());
        const wxString ext = OutputExtension(f.command0);
        const wxString base = env.Work() + wxString::Format("/out %u 'x'", f.index);

        const wxString input = wxString::Format("%s %s %s %s %s %s", "dvd://1", "-dvd-device " + CommandLine::Quote(dvd),
                                                "-ss 00:00:01", "-endpos 1", "-aid 128", "");
        wxString command = CommandLine::ReplaceOnce(f.command0, {{"<%CoresPath%>", "cores"}});
        command = CommandLine::Fill(command, {{"<%output%>", base}});
        command = CommandLine::ReplaceOnce(command, {{"<%input%>", input}});
        command = FillDefault(command, "<%b=", "900");
        command = FillDefault(command, "<%ab=", "96");
        for (const char* macro : {"<%ar=", "<%ac=", "<%scale=", "<%dsize="})
            command = FillDefault(command, macro, "");
        command = FillDefault(command, "<%volume=", "9");
        ASSERT_EQ(command.Find("<%"), wxNOT_FOUND) << command.utf8_str();

        wxString out, err;
        const long code = SyncExecute(command, &out, &err, true);
        const wxString result = base + ext;
        EXPECT_EQ(code, 0) << command.utf8_str() << "\n" << err.utf8_str();
        ASSERT_TRUE(wxFileExists(result)) << command.utf8_str() << "\n" << err.utf8_str();
        EXPECT_GT(wxFileName::GetSize(result), 1000u);

        ASSERT_EQ(SyncExecute("ffprobe -v error -show_entries stream=codec_type:format=duration -of default=nw=1 " +
                                  CommandLine::Quote(result),
                              &out, &err, true),
                  0)
            << err.utf8_str();
        EXPECT_TRUE(out.Contains("codec_type=audio")) << out.utf8_str();
        if (ext != ".mp3") {
            EXPECT_TRUE(out.Contains("codec_type=video")) << out.utf8_str();
        }
        double seconds = 0;
        const int at = out.Find("duration=");
        ASSERT_NE(at, wxNOT_FOUND) << out.utf8_str();
        ASSERT_TRUE(out.Mid(at + 9).BeforeFirst('\n').ToCDouble(&seconds)) << out.utf8_str();
        EXPECT_GT(seconds, 0.7);
        EXPECT_LT(seconds, 1.5);
    }
}

}  // namespace
