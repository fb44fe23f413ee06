// The profile file loader: which files it accepts, what it makes of each
// element, and the safe access to the list.
#include "TestEnv.h"
#include "TranscodingProfile.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Wraps the items in the root element that the loader requires; its name must match in letter case
// as well.
std::string Doc(const std::string& items)
{
    return kHead + "<QuillfernProfile>" + items + "</QuillfernProfile>\n";
}

// One item titled T whose command element holds the given option elements; by default it carries
// the type attribute that makes a system record.
std::string Item(const std::string& command, const std::string& attributes = " type=\"system\"")
{
    return "<item" + attributes + "><title>T</title><command>" + command + "</command></item>";
}

class LoaderTest : public TempEnvTest
{
protected:
    // A failed write fails the test at this point, but the path is still returned, so the load
    // that follows reports its own failure.
    wxString Write(const std::string& name, const std::string& bytes)
    {
        const wxString path = env.Work() + "/" + wxString::FromUTF8(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }

    // Loads one document into a fresh list; the list must hold one record.
    ProfileItem* LoadOne(const std::string& xml)
    {
        // Each call starts a new list, so no earlier load adds to the count. The old list is
        // released here, so a pointer returned by an earlier call must not be used after the next
        // one.
        m_list = std::make_unique<TranscodingProfile>();
        EXPECT_TRUE(m_list->LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, Write("one.xml", xml)));
        EXPECT_EQ(m_list->GetCount(), 1u);
        // On a failed load this is null, because the list is empty, which is why callers check it
        // with ASSERT_NE before using it.
        return m_list->GetProfileItem(0);
    }

    std::unique_ptr<TranscodingProfile> m_list;
};

}  // namespace

TEST_F(LoaderTest, RejectedFilesLeaveTheListAsItWas)
{
    struct Case {
        const char* name;
        std::string bytes;  // empty name below means: no file at all
        // When write is false, nothing is written, and the path of a file that does not exist is
        // loaded instead.
        bool write;
    };
    const Case cases[] = {
        {"missing file", "", false},
        {"empty file", "", true},
        {"not XML", "just some text\n", true},
        {"binary", std::string("\x00\xff\xfe\x01<", 5), true},
        {"unclosed root", kHead + "<QuillfernProfile>" + Item("<exec>x</exec><i>y</i>"), true},
        {"mismatched tags", kHead + "<QuillfernProfile><item></itme></QuillfernProfile>", true},
        {"good items then garbage", Doc(Item("<exec>x</exec>")) + "<trailing/>", true},
        {"two roots", Doc("") + Doc(""), true},
        {"root of another name", kHead + "<Profiles>" + Item("<exec>x</exec>") + "</Profiles>", true},
        {"root in other letter case", kHead + "<quillfernprofile>" + Item("<exec>x</exec>") + "</quillfernprofile>",
         true},
        {"undefined entity", Doc("<item><title>&nosuch;</title></item>"), true},
        {"bad UTF-8", Doc("<item><title>\xc3\x28</title></item>"), true},
    };
    for (const Case& c : cases) {
        // A list of its own for each case, loaded with one good record first, so a count of one
        // shows that the failed load neither cleared nor added anything.
        TranscodingProfile list;
        ASSERT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM,
                                     Write("good.xml", Doc(Item("<exec>keep</exec>")))));
        const wxString path = c.write ? Write("bad.xml", c.bytes) : env.Work() + "/absent.xml";
        // The failed load must give false whatever went wrong: no file, no root, the wrong root,
        // bad bytes, or text after the root.
        EXPECT_FALSE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, path)) << c.name;
        ASSERT_EQ(list.GetCount(), 1u) << c.name;
        EXPECT_EQ(list.GetProfileItem(0)->exec, "keep") << c.name;
    }
}

// A file that is complete but holds what XML cannot hold is refused with
// the place that cannot be read (line and column, counted from 1, the
// column in characters) and what is wrong there. A file that only ends too
// early, or that cannot be read at all, names no place.
TEST_F(LoaderTest, AMalformedFileSaysWhereAndWhatCannotBeRead)
{
    const std::string head = kHead + "<QuillfernProfile>\n" + Item("<exec>x</exec>") + "\n";
    // A line and column of 0 with an empty text mean that no place is named, as for files that end
    // too early, are empty or have another root.
    const struct {
        const char* what;
        std::string bytes;
        unsigned long line;
        unsigned long column;
        const char* said;
    } cases[] = {
        {"a byte that is not UTF-8 in a title", head + "<item><title>caf\xc3\xa9 \xc3\x28</title></item></QuillfernProfile>\n",
         4, 19, "the byte 0xC3 there is not UTF-8"},
        {"a Latin-1 byte", head + "<item>\n  <title>caf\xe9</title></item></QuillfernProfile>\n", 5, 13,
         "the byte 0xE9 there is not UTF-8"},
        {"a NUL byte in a title", head + "<item><title>a" + std::string(1, '\0') + "b</title></item></QuillfernProfile>\n", 4, 15,
         "a NUL byte stands there"},
        {"a control character", head + "<item><title>a\x01</title></item></QuillfernProfile>\n", 4, 15,
         "the control character 0x01 there is not allowed in XML"},
        {"a byte no character of the declared encoding",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<QuillfernProfile><item><title>\x81</title></item>"
         "</QuillfernProfile>",
         2, 32, "the byte 0x81 there is no character of the file's encoding, windows-1252"},
        {"a character of UTF-8 that XML does not allow", head + "<item><title>\xef\xbf\xbe</title></item></QuillfernProfile>",
         4, 14, "the XML reader says \"not well-formed (invalid token)\""},
        {"mismatched tags", head + "<item><title>T</titel></item></QuillfernProfile>\n", 4, 17,
         "the XML reader says \"mismatched tag\""},
        {"an undefined entity", head + "<item><title>&nosuch;</title></item></QuillfernProfile>\n", 4, 14,
         "the XML reader says \"undefined entity\""},
        {"cut short in a tag", head + "<item><title>T</title></it", 0, 0, ""},
        {"cut short after a tag", head + "<item><title>T</title>", 0, 0, ""},
        {"cut short in a character", head + "<item><title>\xe2\x82", 0, 0, ""},
        {"empty", "", 0, 0, ""},
        {"another root", kHead + "<Profiles/>", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TranscodingProfile list;
        EXPECT_FALSE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, Write("bad.xml", c.bytes)));
        // A refused file adds no record, even when items before the fault could be read.
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_EQ(list.LastFault().line, c.line);
        EXPECT_EQ(list.LastFault().column, c.column);
        EXPECT_EQ(list.LastFault().what, c.said);
        // The next load says nothing of the fault before.
        EXPECT_FALSE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, env.Work() + "/absent.xml"));
        EXPECT_EQ(list.LastFault().line, 0u);
        EXPECT_TRUE(list.LastFault().what.empty());
    }
    // A good load after a faulty one also clears the fault, not only a failed load.
    TranscodingProfile list;
    ASSERT_FALSE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, Write("bad.xml", cases[0].bytes)));
    EXPECT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, Write("good.xml", Doc(Item("<exec>x</exec>")))));
    EXPECT_EQ(list.LastFault().line, 0u);
}

TEST_F(LoaderTest, OtherUnusableFiles)
{
    TranscodingProfile list;
    // An empty path and a folder are both refused, not read as an empty list.
    EXPECT_FALSE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, wxString()));
    EXPECT_FALSE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, env.Work()));  // a folder

    const wxString locked = Write("locked.xml", Doc(Item("<exec>x</exec>")));
    // Removing every permission bit should make the file unreadable, but that holds only when the
    // test does not run as root, so the result is checked before the expectation is chosen.
    chmod(locked.fn_str(), 0);
    if (wxFileName::IsFileReadable(locked)) {
        // Running as root: permissions do not stop reading.
        EXPECT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, locked));
    } else {
        EXPECT_FALSE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, locked));
        EXPECT_EQ(list.GetCount(), 0u);
    }
}

// Only elements named item that are direct children of the root make records. Comments, text and
// an item nested inside another element are passed over, and the file still loads.
TEST_F(LoaderTest, RootWithoutItemsIsAnEmptyList)
{
    const std::string docs[] = {
        Doc(""),
        kHead + "<QuillfernProfile/>",
        Doc("<!-- nothing --><other><item><title>nested</title></item></other>text"),
    };
    for (const std::string& xml : docs) {
        TranscodingProfile list;
        EXPECT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, Write("empty.xml", xml))) << xml;
        EXPECT_EQ(list.GetCount(), 0u) << xml;
        EXPECT_EQ(list.GetFirst(), nullptr);
        // Asking for index 0 of an empty list gives null instead of failing.
        EXPECT_EQ(list.GetProfileItem(0), nullptr);
    }
}

// Both ends of the range are checked, negative indexes as well as too large ones, first on an
// empty list and then on a list of two.
TEST_F(LoaderTest, IndexesOutsideTheListGiveNull)
{
    TranscodingProfile list;
    for (int index : {-1, 0, 1, INT_MAX, INT_MIN})
        EXPECT_EQ(list.GetProfileItem(index), nullptr) << index;

    ASSERT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM,
                                 Write("two.xml", Doc("<item><title>A</title></item><item><title>B</title></item>"))));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetProfileItem(0)->title, "A");
    EXPECT_EQ(list.GetProfileItem(1)->title, "B");
    for (int index : {-1, 2, 3, INT_MAX, INT_MIN})
        EXPECT_EQ(list.GetProfileItem(index), nullptr) << index;
}

// Only the exact attribute type="system" gives a system record. Any other value, another letter
// case, an empty value or another attribute name gives other, even though LoadOne asks for the
// system type.
TEST_F(LoaderTest, ItemTypes)
{
    const struct {
        const char* attributes;
        ProfileItem::ProfileType type;
    } cases[] = {
        {" type=\"system\"", ProfileItem::PROFILE_TYPE_SYSTEM},
        {"", ProfileItem::PROFILE_TYPE_OTHER},
        {" type=\"user\"", ProfileItem::PROFILE_TYPE_OTHER},
        {" type=\"System\"", ProfileItem::PROFILE_TYPE_OTHER},
        {" type=\"\"", ProfileItem::PROFILE_TYPE_OTHER},
        {" kind=\"system\"", ProfileItem::PROFILE_TYPE_OTHER},
    };
    for (const auto& c : cases) {
        ProfileItem* p = LoadOne(Doc(Item("", c.attributes)));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->profile_type, c.type) << c.attributes;
    }
}

TEST_F(LoaderTest, OptionElements)
{
    struct Case {
        const char* name;
        std::string command;
        std::function<void(const ProfileItem&)> check;
    };
    const Case cases[] = {
        {"every text option",
         "<exec>e</exec><output>o</output><ext>x</ext><i>in</i><rotate>1</rotate><sharp>2</sharp>"
         "<contrast>3</contrast><gamma>4</gamma><r>25</r><s>320x240</s><aspect>4:3</aspect>"
         "<croptop>5</croptop><cropbottom>6</cropbottom><cropleft>7</cropleft><cropright>8</cropright>"
         "<padtop>9</padtop><padbottom>10</padbottom><padleft>11</padleft><padright>12</padright>"
         "<padcolor>000000</padcolor><vcodec>mpeg4</vcodec><ar>44100</ar><ac>2</ac><acodec>aac</acodec>"
         "<b>512k</b><ab>128k</ab><target>pal-dvd</target><vtag>DIVX</vtag>",
         [](const ProfileItem& p) {
             // Each option element's text is stored unchanged in the field of the same name.
             EXPECT_EQ(p.exec, "e"); EXPECT_EQ(p.output, "o"); EXPECT_EQ(p.ext, "x"); EXPECT_EQ(p.i, "in");
             EXPECT_EQ(p.rotate, "1"); EXPECT_EQ(p.sharp, "2"); EXPECT_EQ(p.contrast, "3"); EXPECT_EQ(p.gamma, "4");
             EXPECT_EQ(p.r, "25"); EXPECT_EQ(p.s, "320x240"); EXPECT_EQ(p.aspect, "4:3");
             EXPECT_EQ(p.croptop, "5"); EXPECT_EQ(p.cropbottom, "6"); EXPECT_EQ(p.cropleft, "7");
             EXPECT_EQ(p.cropright, "8"); EXPECT_EQ(p.padtop, "9"); EXPECT_EQ(p.padbottom, "10");
             EXPECT_EQ(p.padleft, "11"); EXPECT_EQ(p.padright, "12"); EXPECT_EQ(p.padcolor, "000000");
             EXPECT_EQ(p.vcodec, "mpeg4"); EXPECT_EQ(p.ar, "44100"); EXPECT_EQ(p.ac, "2");
             EXPECT_EQ(p.acodec, "aac"); EXPECT_EQ(p.b, "512k"); EXPECT_EQ(p.ab, "128k");
             EXPECT_EQ(p.target, "pal-dvd"); EXPECT_EQ(p.vtag, "DIVX");
             // Fields with no element in the command keep their defaults: false flags and empty
             // texts.
             EXPECT_FALSE(p.y); EXPECT_FALSE(p.psp); EXPECT_TRUE(p.vol.empty()); EXPECT_TRUE(p.f.empty());
         }},
        {"every flag, set by presence whatever the text",
         "<deinterlace/><y>0</y><mirror>false</mirror><vn></vn><sameq>1</sameq><pass2> </pass2><an>no</an>"
         "<disable_change_audio>0</disable_change_audio>",
         [](const ProfileItem& p) {
             // A flag element sets its flag by being there, so texts such as "0", "false", "no" or
             // a blank still set it.
             EXPECT_TRUE(p.deinterlace); EXPECT_TRUE(p.y); EXPECT_TRUE(p.mirror); EXPECT_TRUE(p.vn);
             EXPECT_TRUE(p.sameq); EXPECT_TRUE(p.pass2); EXPECT_TRUE(p.an); EXPECT_TRUE(p.disable_change_audio);
             // psp, async and fixAspect are not set by any of these flag elements.
             EXPECT_FALSE(p.psp); EXPECT_FALSE(p.async); EXPECT_FALSE(p.fixAspect);
         }},
        {"no flag element, no flag", "<exec>e</exec>",
         [](const ProfileItem& p) {
             EXPECT_FALSE(p.deinterlace); EXPECT_FALSE(p.y); EXPECT_FALSE(p.mirror); EXPECT_FALSE(p.vn);
             EXPECT_FALSE(p.sameq); EXPECT_FALSE(p.pass2); EXPECT_FALSE(p.an); EXPECT_FALSE(p.disable_change_audio);
         }},
        {"f psp sets psp", "<f>psp</f>", [](const ProfileItem& p) { EXPECT_EQ(p.f, "psp"); EXPECT_TRUE(p.psp); }},
        {"f PSP does not", "<f>PSP</f>", [](const ProfileItem& p) { EXPECT_EQ(p.f, "PSP"); EXPECT_FALSE(p.psp); }},
        {"f blank-psp does not", "<f> psp</f>",
         [](const ProfileItem& p) { EXPECT_EQ(p.f, " psp"); EXPECT_FALSE(p.psp); }},
        {"f psp, later f mp4: psp stays", "<f>psp</f><f>mp4</f>",
         [](const ProfileItem& p) { EXPECT_EQ(p.f, "mp4"); EXPECT_TRUE(p.psp); }},
        {"vol empty", "<vol/>", [](const ProfileItem& p) { EXPECT_EQ(p.vol, "256"); }},
        {"vol blanks only", "<vol>  \n\t </vol>", [](const ProfileItem& p) { EXPECT_EQ(p.vol, "256"); }},
        {"vol 128", "<vol>128</vol>", [](const ProfileItem& p) { EXPECT_EQ(p.vol, "128"); }},
        {"no vol", "<exec>e</exec>", [](const ProfileItem& p) { EXPECT_TRUE(p.vol.empty()); }},
        {"names in other letter case skipped", "<Exec>e</Exec><VCODEC>mpeg4</VCODEC><Y/>",
         [](const ProfileItem& p) { EXPECT_TRUE(p.exec.empty()); EXPECT_TRUE(p.vcodec.empty()); EXPECT_FALSE(p.y); }},
        {"unknown names and fields without element skipped",
         "<async/><t>5</t><ss>3</ss><fs>9</fs><psp/><fixAspect/><sourceVideoSize>1x1</sourceVideoSize><title>X</title>",
         [](const ProfileItem& p) {
             // None of these names is read from a command, so the fields keep their defaults, and
             // the title comes only from the item's own title element.
             EXPECT_FALSE(p.async); EXPECT_TRUE(p.t.empty()); EXPECT_TRUE(p.ss.empty()); EXPECT_TRUE(p.fs.empty());
             EXPECT_FALSE(p.psp); EXPECT_FALSE(p.fixAspect); EXPECT_TRUE(p.sourceVideoSize.empty());
             EXPECT_EQ(p.title, "T");
         }},
        {"blanks around other characters kept", "<vcodec> libx264 </vcodec><b>\t512k</b>",
         [](const ProfileItem& p) { EXPECT_EQ(p.vcodec, " libx264 "); EXPECT_EQ(p.b, "\t512k"); }},
        {"later text wins", "<exec>a</exec><exec>b</exec>", [](const ProfileItem& p) { EXPECT_EQ(p.exec, "b"); }},
        {"empty later text unsets", "<exec>a</exec><exec/>", [](const ProfileItem& p) { EXPECT_TRUE(p.exec.empty()); }},
        {"placeholders stored as text", "<i>$ARG[1]</i><output>$ARG[3]</output><b>$ARG[2]</b>",
         [](const ProfileItem& p) { EXPECT_EQ(p.i, "$ARG[1]"); EXPECT_EQ(p.output, "$ARG[3]"); EXPECT_EQ(p.b, "$ARG[2]"); }},
        {"character data", "<exec><![CDATA[a<b>&c]]></exec>", [](const ProfileItem& p) { EXPECT_EQ(p.exec, "a<b>&c"); }},
        {"entities", "<exec>a&amp;b&lt;&quot;</exec>", [](const ProfileItem& p) { EXPECT_EQ(p.exec, "a&b<\""); }},
        {"non-ASCII text", "<exec>caf\xc3\xa9</exec>", [](const ProfileItem& p) { EXPECT_EQ(p.exec, wxString::FromUTF8("caf\xc3\xa9")); }},
        {"comment before the text", "<exec><!-- tool -->e</exec>", [](const ProfileItem& p) { EXPECT_EQ(p.exec, "e"); }},
        {"first text only", "<exec>a<x/>b</exec>", [](const ProfileItem& p) { EXPECT_EQ(p.exec, "a"); }},
        {"element child without text", "<exec><x>inner</x></exec>",
         [](const ProfileItem& p) { EXPECT_TRUE(p.exec.empty()); }},
        // As the library's XML reader makes its text nodes: a line end
        // alone before the text makes no node, a character-data section
        // always makes one, and markup ends a node.
        {"a line end before the text", "<exec>\n  e\n</exec>",
         [](const ProfileItem& p) { EXPECT_EQ(p.exec, "  e\n"); }},
        {"white space before character data", "<exec>\n <![CDATA[c]]>t</exec>",
         [](const ProfileItem& p) { EXPECT_EQ(p.exec, "c"); }},
        {"character data of blanks only", "<vol><![CDATA[ ]]>128</vol>",
         [](const ProfileItem& p) { EXPECT_EQ(p.vol, "256"); }},
        {"text around entities and character references", "<exec>a&amp;b&#65;&#x20;c</exec>",
         [](const ProfileItem& p) { EXPECT_EQ(p.exec, "a&bA c"); }},
        {"text split by a comment", "<exec>a<!-- c -->b</exec>", [](const ProfileItem& p) { EXPECT_EQ(p.exec, "a"); }},
        {"text split by an instruction", "<exec>a<?pi x?>b</exec>", [](const ProfileItem& p) { EXPECT_EQ(p.exec, "a"); }},
    };
    // Among the cases: psp is set only by an f text that is exactly "psp" and stays set when a
    // later f replaces that text; an empty vol, or one of blanks only, becomes "256"; only the
    // first text node of an element counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileItem* p = LoadOne(Doc(Item(c.command)));
        ASSERT_NE(p, nullptr);
        c.check(*p);
    }
}

TEST_F(LoaderTest, ItemStructure)
{
    TranscodingProfile list;
    // From left to right: an empty item, text and a comment, a non-item element, an item with two
    // titles and two commands, an item in the wrong letter case, and an item with no title.
    const std::string xml = Doc(
        "<item/>"
        "text between <!-- a comment -->"
        "<other><title>not an item</title></other>"
        "<item type=\"system\"><title>first</title><command><exec>a</exec><y/></command>"
        "<exec>outside command</exec><title>second</title><command><exec>b</exec></command></item>"
        "<Item><title>wrong case</title></Item>"
        "<item><command><vcodec>mpeg4</vcodec></command></item>");
    ASSERT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_OTHER, Write("items.xml", xml)));
    // Three records: <item/>, the typed item and the last item; <other> and <Item> make none.
    ASSERT_EQ(list.GetCount(), 3u);

    const ProfileItem* empty = list.GetProfileItem(0);
    EXPECT_TRUE(empty->title.empty());
    EXPECT_TRUE(empty->exec.empty());
    // With no type attribute, the record is other.
    EXPECT_EQ(empty->profile_type, ProfileItem::PROFILE_TYPE_OTHER);

    // The later title wins. Both command elements are read into the one record: exec comes from
    // the second, while y from the first stays set. An exec outside any command element is
    // ignored.
    const ProfileItem* twice = list.GetProfileItem(1);
    EXPECT_EQ(twice->title, "second");
    EXPECT_EQ(twice->exec, "b");
    EXPECT_TRUE(twice->y);
    // The attribute decides the type even though this load was asked for the other type.
    EXPECT_EQ(twice->profile_type, ProfileItem::PROFILE_TYPE_SYSTEM);

    const ProfileItem* untitled = list.GetProfileItem(2);
    EXPECT_TRUE(untitled->title.empty());
    EXPECT_EQ(untitled->vcodec, "mpeg4");

    // The wx list walk gives the same records in the same order.
    int index = 0;
    // Each node of the list walk must hold the same pointer as the indexed access.
    for (auto node = list.GetFirst(); node; node = node->GetNext(), ++index)
        EXPECT_EQ(node->GetData(), list.GetProfileItem(index));
    EXPECT_EQ(index, 3);
}

// Loading the same file twice appends a second, separate record with the same contents, instead of
// replacing or merging the first.
TEST_F(LoaderTest, SecondLoadAppends)
{
    TranscodingProfile list;
    const wxString path = Write("a.xml", Doc("<item><title>A</title></item>"));
    ASSERT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, path));
    ASSERT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, path));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_NE(list.GetProfileItem(0), list.GetProfileItem(1));
    EXPECT_EQ(list.GetProfileItem(1)->title, "A");
}

// A UTF-8 byte order mark before the declaration is accepted and skipped.
TEST_F(LoaderTest, FileWithByteOrderMarkAndOtherEncodingDeclaration)
{
    ProfileItem* p = LoadOne("\xef\xbb\xbf" + Doc(Item("<exec>bom</exec>")));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->exec, "bom");

    p = LoadOne("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><QuillfernProfile>"
                "<item><title>caf\xe9</title></item></QuillfernProfile>");
    ASSERT_NE(p, nullptr);
    // The byte E9 of the ISO-8859-1 file is stored as decoded text, so the expected title is
    // written here in UTF-8.
    EXPECT_EQ(p->title, wxString::FromUTF8("caf\xc3\xa9"));

    // An encoding that the XML library does not know itself is read
    // through the library's converters.
    p = LoadOne("<?xml version=\"1.0\" encoding=\"windows-1252\"?><QuillfernProfile>"
                "<item><title>\x80 caf\xe9</title></item></QuillfernProfile>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->title, wxString::FromUTF8("\xe2\x82\xac caf\xc3\xa9"));
}

// The document's own entity declarations are not expanded in texts (their
// references are left out), as by the library's XML reader.
TEST_F(LoaderTest, DeclaredEntitiesAreLeftOutOfTexts)
{
    // The internal subset declares an entity, but its reference inside the text is dropped, so
    // "a&tool;b" is read as "ab".
    ProfileItem* p = LoadOne(kHead + "<!DOCTYPE QuillfernProfile [<!ENTITY tool \"cores/ffmpegzr\">]>"
                                     "<QuillfernProfile><item><title>T</title><command><exec>a&tool;b</exec>"
                                     "</command></item></QuillfernProfile>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->exec, "ab");
}

namespace {

// The processor time this thread has used, in seconds: what other programs
// on a loaded machine do adds nothing to it.
double ThreadSeconds()
{
    timespec now{};
    // The thread's own processor clock leaves out time spent waiting or spent by other processes.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// While it lives, the memory that the process asks for comes from what it
// already has: nothing is handed back to the system, and no block is mapped
// anew. A large text costs its reader many times its size in memory, each
// page of which the system would otherwise map afresh (zeroing it) at every
// load: on a loaded machine that takes far longer, and varies far more, than
// the reading itself, and a small file's blocks, which are reused, never pay
// it.
class MemoryKeptInProcess
{
public:
    MemoryKeptInProcess()
    {
        // With no mmap allowed, large requests come from the heap; with the trim threshold at its
        // largest, freed memory at the top of the heap is kept.
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
    }
    ~MemoryKeptInProcess()
    {
        // The library's defaults.
        mallopt(M_MMAP_MAX, 65536);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        // Gives back the free heap memory that was kept while the object lived.
        malloc_trim(0);
    }
    // Copying is deleted, so the settings are restored only once.
    MemoryKeptInProcess(const MemoryKeptInProcess&) = delete;
    MemoryKeptInProcess& operator=(const MemoryKeptInProcess&) = delete;
};

}  // namespace

// The time a file takes grows with its size alone, whatever makes it large:
// a long comment, a long text or a long character-data section. The reading
// of a file 16 times as large may take up to 4 times more than 16 times as
// long; a cost that grows with the square of the size takes 256 times as
// long. Each size is read several times, in turns, and its shortest time
// counts: the first reading of a size also gets the memory that the later
// ones reuse. The file near the limit keeps its profiles.
TEST_F(LoaderTest, LoadingTimeGrowsWithTheSizeAlone)
{
    // The comment kind adds no record, so 4 profiles come from the two pairs of items around it.
    // The text kinds add a long item between the pairs, which becomes record 2 of 5.
    const struct {
        const char* what;
        std::string before;
        std::string after;
        size_t profiles;
    } kinds[] = {
        {"a comment", "<!-- ", " -->", 4},
        {"a text", "<item><title>long</title><command><exec>", "</exec></command></item>", 5},
        {"a character-data section", "<item><title>long</title><command><exec><![CDATA[", "]]></exec></command></item>",
         5},
    };
    const std::string items = Item("<exec>a</exec><vcodec>mpeg4</vcodec>") + Item("<exec>b</exec>");
    // The padding is 1048576 bytes for the small file and 16773120 for the large one, a ratio just
    // under 16.
    const size_t small = 1024 * 1024;
    const size_t large = 16 * small - 4096;
    // Kept for the whole loop, so later loads reuse the memory of earlier ones.
    const MemoryKeptInProcess keep;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        const wxString smallFile = Write("small.xml", Doc(items + k.before + std::string(small, 'x') + k.after + items));
        const wxString largeFile = Write("large.xml", Doc(items + k.before + std::string(large, 'x') + k.after + items));
        const auto seconds = [&](const wxString& path, size_t padding) {
            TranscodingProfile list;
            const double start = ThreadSeconds();
            EXPECT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, path));
            const double taken = ThreadSeconds() - start;
            EXPECT_EQ(list.GetCount(), k.profiles);
            // The count check guards the indexed access, so record 2 is never read from a shorter
            // list. The length check shows that the long text is kept whole.
            if (k.profiles == 5 && list.GetCount() == 5) {
                EXPECT_EQ(list.GetProfileItem(2)->exec.length(), padding);
            }
            return taken;
        };
        // Starting far above any real time lets the first measurement become the minimum.
        double smallSeconds = 1e9;
        double largeSeconds = 1e9;
        // Small and large loads take turns four times, so both sizes see the same machine
        // conditions. Taking the minimum drops the first load's extra memory cost.
        for (int run = 0; run < 4; ++run) {
            smallSeconds = std::min(smallSeconds, seconds(smallFile, small));
            largeSeconds = std::min(largeSeconds, seconds(largeFile, large));
        }
        // The bound is 64 times the small time plus 0.1 s. For example, with a small time of 0.01
        // s the large file may take up to 0.74 s, while a cost growing with the square of the size
        // would take about 2.56 s.
        EXPECT_LE(largeSeconds, 16 * 4 * smallSeconds + 0.1) << "small " << smallSeconds << " s";
    }
}

// A file of the largest size is read; one byte more, and it is refused
// unread, as too large.
TEST_F(LoaderTest, AFileOverTheLimitIsRefusedAsTooLarge)
{
    const std::string doc = Doc(Item("<exec>x</exec>"));
    // The 9 characters of an empty comment with its two blanks, counted against the padding so
    // that the file comes out at exactly the limit.
    const std::string comment = "<!--  -->";
    // The document loses its final line end, and the comment with its padding is put in its place,
    // ending in a new line end: (size − 1) + 5 + padding + 5 equals MAX_FILE_SIZE.
    const std::string atLimit =
        doc.substr(0, doc.size() - 1) + "<!-- " +
        std::string(TranscodingProfile::MAX_FILE_SIZE - doc.size() - comment.size(), 'x') + " -->\n";
    ASSERT_EQ(atLimit.size(), TranscodingProfile::MAX_FILE_SIZE);
    const wxString path = Write("limit.xml", atLimit);
    // IsTooLarge judges the file by its size alone, without reading it.
    EXPECT_FALSE(TranscodingProfile::IsTooLarge(path));
    TranscodingProfile list;
    EXPECT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, path));
    EXPECT_EQ(list.GetCount(), 1u);

    // One byte over the limit.
    const wxString over = Write("over.xml", atLimit + "\n");
    EXPECT_TRUE(TranscodingProfile::IsTooLarge(over));
    EXPECT_FALSE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, over));
    // The refused load leaves the record of the earlier load in place.
    EXPECT_EQ(list.GetCount(), 1u);
    // Nothing at all, a folder, a small file: none of them is too large.
    for (const wxString& other : {env.Work() + "/absent.xml", env.Work(), Write("small.xml", doc), wxString()})
        EXPECT_FALSE(TranscodingProfile::IsTooLarge(other)) << other;
}
