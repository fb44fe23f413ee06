// The objects that the main window hands to the settings window: the two
// profiles, the quality and the five settings records. The main window
// creates and owns every one of them; the settings window edits them in
// place through these pointers and frees nothing.
#pragma once

class ProfileItem;
class QualityParam;
class FFmpegZrParam;
class DigestPhotoParam;
class ExtSettingParam;
class FileNameParam;
class AspectFixResizeParam;

struct frmConfigParam
{
    ProfileItem* workingProfile = nullptr;
    ProfileItem* selectedProfile = nullptr;  // the pristine copy of the chosen profile
    QualityParam* qualityParam = nullptr;
    FFmpegZrParam* ffmpegZrParam = nullptr;
    DigestPhotoParam* digestPhotoParam = nullptr;
    ExtSettingParam* extSettingParam = nullptr;
    FileNameParam* fileNameParam = nullptr;
    AspectFixResizeParam* aspectFixResizeParam = nullptr;
};
