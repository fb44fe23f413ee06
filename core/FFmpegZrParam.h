// Picture filters of the extended ffmpeg build.
#pragma once

class wxConfigBase;

class FFmpegZrParam
{
public:
    void SetMirror(bool value) { mirror = value; }
    void SetRotate(int value) { rotate = value; }
    void SetSharp(int value) { sharp = value; }
    void SetContrast(int value) { contrast = value; }
    void SetGamma(int value) { gamma = value; }

    bool GetMirror() const { return mirror; }
    int GetRotate() const { return rotate; }
    int GetSharp() const { return sharp; }
    int GetContrast() const { return contrast; }
    int GetGamma() const { return gamma; }

    // Defined with the other settings records: a missing Sharp, Contrast or Gamma loads as 30, 128
    // and 128, and any Rotate text other than 1, 2 or 3 loads as 0.
    void LoadFFmpegZrSetting(wxConfigBase* store);
    void SaveFFmpegZrSetting(wxConfigBase* store);

    // Public, and copied straight into a profile by ProfileItem::SetFFmpegZrParam, which turns
    // each number into decimal text.
    bool mirror = false;
    int rotate = 0;   // 0 none, 1 = 90, 2 = 180, 3 = 270 degrees
    int sharp = 0;
    int contrast = 0;
    int gamma = 0;
};
